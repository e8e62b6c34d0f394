#!/usr/bin/env python3
"""Serves the browser build (tools/web.sh) and is its time server.

Every answer carries a Date header, which the game's network clock reads. An answer to a
request whose query says time=fail (the page opened as index.html?time=fail) has none, so
that the game shows its network error dialog.

A file with a Brotli (.br) or gzip (.gz) copy beside it is sent as that copy to a browser
that accepts it. Files with a content hash in their names never change: a browser keeps
them for a year. index.html, sw.js and the rest are revalidated on every visit (ETag)."""
import argparse
import email.utils
import functools
import http.server
import os
import re
import sys
import urllib.parse

# spotdiff.0123456789ab.wasm: tools/web_bundle.py names the files it hashes so.
HASHED_NAME = re.compile(r"\.[0-9a-f]{12}\.[a-z]+$")
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".webmanifest": "application/manifest+json",
        ".html": "text/html; charset=utf-8",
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

    def accepted_encodings(self):
        header = self.headers.get("Accept-Encoding", "")
        accepted = set()
        for part in header.split(","):
            name, _, params = part.strip().partition(";")
            if params.strip().replace(" ", "") not in ("q=0", "q=0.0", "q=0.00", "q=0.000"):
                accepted.add(name.strip().lower())
        return accepted

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # the redirect to the folder's own address
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404, "File not found")
            return None
        sent, encoding = path, None
        accepted = self.accepted_encodings()
        for name, suffix in ENCODINGS:
            if name in accepted and os.path.isfile(path + suffix):
                sent, encoding = path + suffix, name
                break
        stat = os.stat(sent)
        etag = f'"{stat.st_mtime_ns:x}-{stat.st_size:x}{"-" + encoding if encoding else ""}"'
        hashed = HASHED_NAME.search(os.path.basename(path)) is not None
        headers = [
            ("ETag", etag),
            ("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True)),
            ("Vary", "Accept-Encoding"),
            ("Cache-Control", "public, max-age=31536000, immutable" if hashed else "no-cache"),
        ]
        if etag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
            self.send_response(304)
            for header in headers:
                self.send_header(*header)
            self.end_headers()
            return None
        file = open(sent, "rb")
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(stat.st_size))
        for header in headers:
            self.send_header(*header)
        self.end_headers()
        return file

    def log_message(self, format, *args):
        if not self.quiet:
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--dir", required=True, help="the page's folder (build-web/site)")
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    args = parser.parse_args()
    PageHandler.quiet = args.quiet
    handler = functools.partial(PageHandler, directory=args.dir)
    http.server.ThreadingHTTPServer.allow_reuse_address = True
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
