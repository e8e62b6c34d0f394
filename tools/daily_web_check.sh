#!/bin/sh
# The puzzle of the day, native and as the browser build compiles it (WebAssembly, run by
# node): the same days must give the same themes, redraws and spot rectangles, and pictures
# that match exactly or within one level per channel. Prints both builds' timings.
# Needs build/ (native) and build-web/ from tools/web.sh (run it once first).
#     tools/daily_web_check.sh [YYYY-MM-DD [DAYS]]
set -eu
cd "$(dirname "$0")/.."
DAY=${1:-2027-01-04}
DAYS=${2:-7}
OUT=build/daily_web_check
export EM_CONFIG=$PWD/build-web/deps/emscripten.config NODE_PATH=/usr/share/nodejs
cmake --build build --target daily_sheet >/dev/null
cmake build-web/cmake >/dev/null  # knows the target once configured again
cmake --build build-web/cmake --target daily_sheet >/dev/null
rm -rf "$OUT" && mkdir -p "$OUT/native" "$OUT/web"
build/daily_sheet --copies "$OUT/native" "$DAY" "$DAYS" > "$OUT/native.txt"
node build-web/cmake/daily_sheet.js --copies "$OUT/web" "$DAY" "$DAYS" > "$OUT/web.txt"
tail -n 1 "$OUT/native.txt" | sed 's/^/native:  /'
tail -n 1 "$OUT/web.txt" | sed 's/^/browser: /'
# Themes, redraws, refusals and spots, without the checksums and times.
layout() { sed -e 's/, top [0-9a-f]* bottom [0-9a-f]*, [0-9.]* ms,/,/' -e '/^[0-9]* days:/d' "$1"; }
layout "$OUT/native.txt" > "$OUT/native.layout"
layout "$OUT/web.txt" > "$OUT/web.layout"
if ! cmp -s "$OUT/native.layout" "$OUT/web.layout"; then
  diff "$OUT/native.layout" "$OUT/web.layout" >&2 || true
  echo "the browser build's puzzles are laid out differently" >&2
  exit 1
fi
echo "the same $DAYS puzzles from $DAY: themes, redraws and spots"
/usr/bin/python3 - "$OUT" <<'PY'
import pathlib, sys
from PIL import Image, ImageChops
out = pathlib.Path(sys.argv[1])
worst, differing, same = 0, 0, 0
for native in sorted((out / "native").glob("*.png")):
    a = Image.open(native).convert("RGBA")
    b = Image.open(out / "web" / native.name).convert("RGBA")
    diff = ImageChops.difference(a, b)
    most = max(high for _, high in diff.getextrema())
    if most == 0:
        same += 1
        continue
    count = sum(1 for p in diff.getdata() if max(p) > 0)
    differing += count
    worst = max(worst, most)
    print(f"  {native.name}: {count} pixels differ, by at most {most}")
print(f"pictures: {same} of {same + len(list((out / 'native').glob('*.png'))) - same} the same "
      f"to the byte; {differing} pixels differ in the others, by at most {worst}")
sys.exit(0 if worst <= 1 else 1)
PY
