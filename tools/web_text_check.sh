#!/bin/sh
# The page's labels against the native build's: every text of the game's panels (res/), at
# its own size and weight and at each size from 10 to 40 in both weights, drawn by SDL_ttf
# with the page's font and libraries (WebAssembly, run by node) must have the same pixels as
# with the font the page's is cut from and Debian's libraries (tools/label_sheet.cpp).
# Needs a native build and build-web/ from tools/web.sh (run it once first).
#     tools/web_text_check.sh [NATIVE_BUILD_FOLDER]
set -eu
cd "$(dirname "$0")/.."
NATIVE=${1:-build}
OUT=$NATIVE/web_text_check
FONT=$(sed -n 's/^FONT=//p' tools/web.sh)
export EM_CONFIG=$PWD/build-web/deps/emscripten.config NODE_PATH=/usr/share/nodejs
cmake --build "$NATIVE" --target label_sheet >/dev/null
cmake build-web/cmake >/dev/null  # knows the target once configured again
cmake --build build-web/cmake --target label_sheet >/dev/null
rm -rf "$OUT" && mkdir -p "$OUT"
/usr/bin/python3 - res "$OUT/labels.txt" <<'PY'
import json, pathlib, re, sys
labels = []
def visit(item):
    if isinstance(item, dict):
        if item.get("type") in ("Text", "RichText") and isinstance(item.get("text"), str):
            # Markup is drawn as runs of plain text.
            for line in re.sub(r"</?(b|color[^>]*)>", "", item["text"]).split("\n"):
                if line.strip():
                    labels.append((int(item.get("fontSize", 40)), int(bool(item.get("bold"))), line))
        for value in item.values():
            visit(value)
    elif isinstance(item, list):
        for value in item:
            visit(value)
for path in sorted(pathlib.Path(sys.argv[1]).rglob("*.json")):
    visit(json.loads(path.read_text(encoding="utf-8")))
texts = sorted({text for _, _, text in labels})
lines = {f"{size} {bold} {text}" for size, bold, text in labels}
lines |= {f"{size} {bold} {text}" for text in texts for size in range(10, 41) for bold in (0, 1)}
pathlib.Path(sys.argv[2]).write_text("".join(line + "\n" for line in sorted(lines)),
                                     encoding="utf-8")
PY
"$NATIVE/label_sheet" "$FONT" "$OUT/labels.txt" > "$OUT/native.txt"
node build-web/cmake/label_sheet.js build-web/font/wqy-microhei.ttf "$OUT/labels.txt" \
  > "$OUT/web.txt"
count=$(wc -l < "$OUT/native.txt")
if ! cmp -s "$OUT/native.txt" "$OUT/web.txt"; then
  diff "$OUT/native.txt" "$OUT/web.txt" | head -n 20 >&2 || true
  echo "FAIL $(diff "$OUT/native.txt" "$OUT/web.txt" | grep -c '^>') of $count labels are" \
    "drawn otherwise in the browser (all: $OUT)" >&2
  exit 1
fi
echo "ok the page draws all $count labels with the native pixels"
