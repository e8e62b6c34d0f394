#!/usr/bin/env python3
"""Serves the browser build (tools/web.sh) and is its time server.

Every answer carries a Date header, which the game's network clock reads. An answer to a
request whose query says time=fail (the page opened as index.html?time=fail) has none, so
that the game shows its network error dialog."""
import argparse
import functools
import http.server
import sys
import urllib.parse


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
    }
    quiet = False

    def time_fails(self):
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
        return "fail" in query.get("time", [])

    def send_response(self, code, message=None):
        if not self.time_fails():
            super().send_response(code, message)  # with Server and Date
            return
        self.log_request(code)
        self.send_response_only(code, message)
        self.send_header("Server", self.version_string())

    def end_headers(self):
        # A page reloaded by a test must not come from the cache, and neither may a Date.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, format, *args):
        if not self.quiet:
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--dir", required=True, help="the page's folder")
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    args = parser.parse_args()
    PageHandler.quiet = args.quiet
    handler = functools.partial(PageHandler, directory=args.dir)
    with http.server.ThreadingHTTPServer((args.bind, args.port), handler) as server:
        host = "127.0.0.1" if args.bind in ("0.0.0.0", "") else args.bind
        print(f"serving {args.dir} on http://{host}:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
