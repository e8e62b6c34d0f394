#!/usr/bin/env python3
"""Makes the browser build's folder for a static host (tools/web.sh runs it).

From the linked page (spotdiff.js, .wasm, .data in BUILD) and web/: the script, the
program and the data under names with their content's hash; the icons and the manifest,
drawn and coloured from the title art; index.html and the service worker (sw.js) naming
exactly those files; and beside every file that shrinks, a Brotli (.br) and a gzip (.gz)
copy for servers that send them as they are. index.html and sw.js keep their names: a
host revalidates those two and keeps everything else for good."""
import argparse
import gzip
import hashlib
import io
import json
import pathlib
import re
import shutil
import sys

import brotli
from PIL import Image

NAME = "找不同"



def design_size():
    """The design canvas's size, read from its one home, platform/design.h."""
    header = (pathlib.Path(__file__).resolve().parent.parent / "platform" / "design.h").read_text()
    size = [re.search(rf"kDesign{side}\s*=\s*(\d+);", header) for side in ("Width", "Height")]
    if not all(size):
        sys.exit("web_bundle: no kDesignWidth/kDesignHeight in platform/design.h")
    return tuple(int(found.group(1)) for found in size)


DESIGN = design_size()
TITLE_ART = "Vantle/Sprites/StartBg.png"
TITLE_COLOR = "#21457f"  # the title's text colour in its panel (0.13, 0.27, 0.5)
BUILD_FILES = ("spotdiff.js", "spotdiff.wasm", "spotdiff.data")


def content_hash(data):
    return hashlib.sha256(data).hexdigest()[:12]


def hashed_name(name, data):
    stem, dot, ext = name.rpartition(".")
    return f"{stem}.{content_hash(data)}.{ext}"


def hex_color(rgb):
    return "#%02x%02x%02x" % tuple(rgb)


def row_color(art, y):
    """The mean colour of one row of the picture."""
    pixels = [art.getpixel((x, y)) for x in range(art.width)]
    return [sum(p[c] for p in pixels) // len(pixels) for c in range(3)]


def draw_icon(art, size, maskable):
    """The two framed pictures and the magnifier of the title art. A maskable icon keeps
    them inside the middle 80 % that every launcher's mask leaves, the art's own sky and
    grass continuing around them."""
    left, top, side = 30, 560, 1020  # the square of the art that holds them
    inner = round(size * 0.8) if maskable else size
    pad = (size - inner) // 2
    rows = art.crop((0, 0, 4, art.height)).resize((1, art.height), Image.BOX)  # the sky's edge
    icon = Image.new("RGB", (size, size))
    for j in range(size):
        y = min(art.height - 1, max(0, round(top + (j - pad) * side / inner)))
        icon.paste(rows.getpixel((0, y)), (0, j, size, j + 1))
    square = art.crop((left, top, left + side, top + side))
    icon.paste(square.resize((inner, inner), Image.LANCZOS), (pad, pad))
    return icon


def png_bytes(image):
    """256 colours, dithered: the favicon is part of the first visit, and half the bytes
    show no difference at an icon's size."""
    palette = image.quantize(256, method=Image.Quantize.FASTOCTREE)
    out = io.BytesIO()
    image.quantize(palette=palette, dither=Image.Dither.FLOYDSTEINBERG).save(out, "PNG",
                                                                           optimize=True)
    return out.getvalue()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="folder of the linked page")
    parser.add_argument("--web", required=True, help="the templates (web/)")
    parser.add_argument("--res", required=True, help="the game's resources (res/)")
    parser.add_argument("--out", required=True, help="the folder a host serves")
    parser.add_argument("--label", default="", help="a build label, part of the version")
    args = parser.parse_args()
    build, web, out = pathlib.Path(args.build), pathlib.Path(args.web), pathlib.Path(args.out)

    art = Image.open(pathlib.Path(args.res) / TITLE_ART).convert("RGB")
    sky, grass = row_color(art, 0), row_color(art, art.height - 1)

    files = {}  # name the program knows -> bytes, under its hashed name
    for name in BUILD_FILES:
        data = (build / name).read_bytes()
        if name.endswith(".js") and args.label:
            data += f"\n// build {args.label}\n".encode()
        files[name] = data
    icons = {
        "icon-192.png": png_bytes(draw_icon(art, 192, False)),
        "icon-512.png": png_bytes(draw_icon(art, 512, False)),
        "icon-maskable-512.png": png_bytes(draw_icon(art, 512, True)),
        "apple-touch-icon.png": png_bytes(draw_icon(art, 180, False)),
    }
    names = {name: hashed_name(name, data) for name, data in {**files, **icons}.items()}
    manifest = json.dumps({
        "name": NAME,
        "short_name": NAME,
        "id": "./",
        "start_url": "./",
        "scope": "./",
        "display": "standalone",
        "orientation": "portrait",
        "lang": "zh-CN",
        "theme_color": hex_color(sky),
        "background_color": hex_color(sky),
        "icons": [
            {"src": names["icon-192.png"], "sizes": "192x192", "type": "image/png"},
            {"src": names["icon-512.png"], "sizes": "512x512", "type": "image/png"},
            {"src": names["icon-maskable-512.png"], "sizes": "512x512", "type": "image/png",
             "purpose": "maskable"},
        ],
    }, ensure_ascii=False, indent=1).encode()
    names["manifest.webmanifest"] = hashed_name("manifest.webmanifest", manifest)
    templates = b"".join((web / t).read_bytes() for t in ("index.html", "service_worker.js"))
    version = content_hash("".join(sorted(names.values())).encode() + templates +
                           args.label.encode())

    def fill(template, values):
        text = (web / template).read_text(encoding="utf-8")
        for key, value in values.items():
            text = text.replace(f"@{key}@", value)
        if "@" in text.replace("@media", ""):
            leftover = text[text.index("@"):][:40]
            sys.exit(f"web_bundle: {template}: a placeholder is left: {leftover}")
        return text.encode()

    index = fill("index.html", {
        "PAGE": json.dumps({"version": version, "files": {n: names[n] for n in BUILD_FILES},
                            "sizes": {n: len(files[n]) for n in BUILD_FILES}}),
        "MANIFEST": names["manifest.webmanifest"],
        "ICON_192": names["icon-192.png"],
        "APPLE_TOUCH_ICON": names["apple-touch-icon.png"],
        "THEME_COLOR": hex_color(sky),
        "BACKGROUND": hex_color(sky),
        "BAND_TOP": hex_color(sky),
        "BAND_BOTTOM": hex_color(grass),
        "TITLE_COLOR": TITLE_COLOR,
        "DESIGN_W": str(DESIGN[0]),
        "DESIGN_H": str(DESIGN[1]),
    })
    worker = fill("service_worker.js", {
        "VERSION": version,
        # The installed icons are the browser's to keep; the page needs the rest offline.
        "PRECACHE": json.dumps(sorted(names[n] for n in (*BUILD_FILES, "manifest.webmanifest")),
                               indent=1),
    })

    if out.exists():
        shutil.rmtree(out)
    out.mkdir(parents=True)
    served = {names[n]: data for n, data in {**files, **icons}.items()}
    served[names["manifest.webmanifest"]] = manifest
    served["index.html"] = index
    served["sw.js"] = worker
    for name, data in served.items():
        (out / name).write_bytes(data)
        if name.endswith(".png"):
            continue  # already compressed
        packed = {".br": brotli.compress(data, quality=11),
                  ".gz": gzip.compress(data, compresslevel=9, mtime=0)}
        for suffix, smaller in packed.items():
            if len(smaller) < len(data):
                (out / (name + suffix)).write_bytes(smaller)
    print(f"web_bundle: version {version} in {out}")
    for name in sorted(served):
        sizes = [f"{s} {(out / (name + s)).stat().st_size}" for s in (".br", ".gz")
                 if (out / (name + s)).exists()]
        print(f"  {name} {len(served[name])}" + (f" ({', '.join(sizes)})" if sizes else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
