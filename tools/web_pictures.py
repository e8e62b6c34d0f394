#!/usr/bin/env python3
"""Copies the resources for the browser build, its pictures recompressed (tools/web.sh).

optipng packs each PNG anew. A fully opaque picture may also change its colour type (RGB,
a palette): the renderer turns every opaque picture into the canvas's own format as it
loads it, so it draws the same pixels. A picture with any transparency keeps its colour
type, bit depth and palette, as blended pictures are drawn in the format they load in.
Every picture is decoded again and compared with the original, pixel by pixel."""
import argparse
import concurrent.futures
import os
import pathlib
import shutil
import subprocess
import sys

from PIL import Image


def rgba(path):
    with Image.open(path) as image:
        return image.mode, image.size, image.convert("RGBA").tobytes()


def opaque(path):
    with Image.open(path) as image:
        if "transparency" in image.info:
            return False
        if image.mode in ("RGBA", "LA", "PA"):
            return image.getchannel("A").getextrema() == (255, 255)
        return image.mode in ("RGB", "L", "P")


def recompress(path):
    """Returns a reason when the packed picture differs from the original, else None."""
    before = rgba(path)
    keep_format = [] if opaque(path) else ["-nb", "-nc", "-np"]
    subprocess.run(["optipng", "-quiet", "-o2", *keep_format, str(path)], check=True)
    after = rgba(path)
    if after[1:] != before[1:]:
        return f"{path}: the recompressed picture has other pixels"
    if keep_format and after[0] != before[0]:
        return f"{path}: the recompressed picture is {after[0]}, not {before[0]}"
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("source", help="the game's resources (res/)")
    parser.add_argument("target", help="where the copy goes (replaced)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--leave-out", action="append", default=[],
                        help="a folder of the resources the page never loads")
    args = parser.parse_args()
    target = pathlib.Path(args.target)
    if target.exists():
        shutil.rmtree(target)
    left_out = {pathlib.Path(args.source, folder).resolve() for folder in args.leave_out}
    shutil.copytree(args.source, target, ignore=lambda folder, names: [
        n for n in names if pathlib.Path(folder, n).resolve() in left_out])
    pictures = sorted(target.rglob("*.png"))
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        problems = [p for p in pool.map(recompress, pictures) if p]
    if problems:
        shutil.rmtree(target)
        sys.exit("web_pictures: " + "; ".join(problems))
    before = sum(p.stat().st_size for p in pathlib.Path(args.source).rglob("*.png")
                 if not any(p.resolve().is_relative_to(f) for f in left_out))
    after = sum(p.stat().st_size for p in pictures)
    print(f"web_pictures: {len(pictures)} pictures, {before} bytes -> {after}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
