#!/bin/sh
# The browser build's tests: builds the page (tools/web.sh --build), serves it on a free
# loopback port and plays it in headless Chromium with a phone's touch screen, then checks it
# as an app on a fast and a slow line (web/test/browser_test.mjs, through puppeteer-core
# installed into build-web/node), after comparing the labels' pixels with the native ones
# (tools/web_text_check.sh).
#   tools/test_web.sh                  the native title screenshot comes from build/spotdiff
#   tools/test_web.sh --native DIR     ... from DIR/spotdiff (built there when missing)
# Screenshots and the measurements go to build-web/test/.
set -eu
cd "$(dirname "$0")/.."
NATIVE=build
while [ $# -gt 0 ]; do
  case "$1" in
    --native) NATIVE="${2:?--native takes a build folder}"; shift 2 ;;
    -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
    *) echo "unknown option: $1 (try --help)" >&2; exit 2 ;;
  esac
done
OUT=build-web/test
SPOTDIFF_WERROR=ON tools/web.sh --build
mkdir -p "$OUT" build-web/node
if ! command -v npm >/dev/null; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends npm
fi
if [ ! -d build-web/node/node_modules/puppeteer-core ]; then
  (cd build-web/node && npm install --no-audit --no-fund --silent --prefix . puppeteer-core)
fi

# The title as the native build draws it headless, the same moment after start.
if [ ! -x "$NATIVE/spotdiff" ]; then
  cmake -S . -B "$NATIVE" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$NATIVE" -j "$(nproc 2>/dev/null || echo 2)" --target spotdiff
fi
rm -rf "$OUT/native-save"
printf 'wait 0.5\nshot %s\n' "$PWD/$OUT/title_native.png" > "$OUT/title.txt"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$NATIVE/spotdiff" --headless --offline --res-dir res \
  --save-dir "$OUT/native-save" --script "$OUT/title.txt" >/dev/null 2>&1

# The labels as the page's font and libraries draw them: the native pixels.
tools/web_text_check.sh "$NATIVE"

# The native game prints a day's puzzle for the browser's to be compared with.
NATIVE_GAME="$(cd "$NATIVE" && pwd)/spotdiff"

# The same build under another version, for the check that a new build replaces the old.
rm -rf "$OUT/site-next"
/usr/bin/python3 tools/web_bundle.py --build build-web/cmake/page --web web --res res \
  --out "$OUT/site-next" --label next >/dev/null

# The test starts and stops the server itself (tools/web_server.py, on a free port).
cd build-web/node
node ../../web/test/browser_test.mjs ../../tools/web_server.py ../site "../../$OUT/site-next" \
  "../../$OUT/title_native.png" "../../$OUT" "$NATIVE_GAME" | tee "../../$OUT/result.txt"
! grep -q '^FAIL' "../../$OUT/result.txt"
