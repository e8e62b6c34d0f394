#!/bin/sh
# Builds the game for the browser and serves it: build-web/site/ is what a static host
# serves (docs/HOSTING.md).
#   tools/web.sh            build, then serve on http://127.0.0.1:8080
#   tools/web.sh --any      serve on every address (a phone on the same network can play)
#   tools/web.sh --build    build only
#   tools/web.sh --port N   serve on another port
# SPOTDIFF_JOBS=N: compile with N jobs (all cores by default).
# Installs what is missing first (Debian 12, as root or with sudo): emscripten, chromium,
# and the Debian sources of the libraries, built once into build-web/deps/.
set -eu
cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=$ROOT/build-web
DEPS=$OUT/deps
SERVE=1
BIND=127.0.0.1
PORT=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --build) SERVE=0; shift ;;
    --any) BIND=0.0.0.0; shift ;;
    --port) PORT="${2:?--port takes a number}"; shift 2 ;;
    -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
    *) echo "unknown option: $1 (try --help)" >&2; exit 2 ;;
  esac
done
JOBS=${SPOTDIFF_JOBS:-$(nproc 2>/dev/null || echo 2)}
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

# --- Debian packages ---------------------------------------------------------------
PACKAGES="emscripten chromium cmake make python3 python3-fonttools fonts-wqy-microhei
  nlohmann-json3-dev python3-pil python3-brotli optipng"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "installing:$missing"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi

# Debian's source packages: a deb-src twin of each deb entry, in a file of our own.
SRC_LIST=/etc/apt/sources.list.d/spotdiff-web-src.sources
if [ ! -f "$SRC_LIST" ]; then
  echo "adding deb-src entries: $SRC_LIST"
  sed -n 's/^Types: deb$/Types: deb-src/p; /^Types:/!p' /etc/apt/sources.list.d/debian.sources |
    $SUDO tee "$SRC_LIST" >/dev/null
  $SUDO apt-get update -qq
fi

# --- emscripten with a cache of our own --------------------------------------------
# Debian's configuration freezes the cache; a copy with a writable one lets the build add to it.
EM_SHARE=/usr/share/emscripten
export EM_CONFIG=$DEPS/emscripten.config
if [ ! -f "$EM_CONFIG" ]; then
  mkdir -p "$DEPS"
  rm -rf "$DEPS/emcache"
  # The package's prebuilt cache holds the sysroot (C and C++ libraries).
  cp -r $EM_SHARE/cache "$DEPS/emcache"
  { sed -e "s|^FROZEN_CACHE *=.*|FROZEN_CACHE = False|" -e "/^CACHE *=/d" $EM_SHARE/.emscripten
    echo; echo "CACHE = '$DEPS/emcache'"; } > "$EM_CONFIG.tmp"
  mv "$EM_CONFIG.tmp" "$EM_CONFIG"
fi
# emscripten's optimiser needs Debian's JavaScript modules (acorn) whichever node runs it.
export NODE_PATH=/usr/share/nodejs

# --- the libraries, from Debian's sources, built once ------------------------------
SRC=$DEPS/src
PREFIX=$DEPS/prefix
mkdir -p "$SRC" "$PREFIX/include/SDL2" "$PREFIX/lib"

# Unpacks the upstream tarball of a Debian source package into $SRC/NAME. A package
# whose newest version is a security update may be refused: its other versions are tried.
fetch() {
  name=$1
  [ -d "$SRC/$name" ] && return 0
  mkdir -p "$SRC/dl-$name"
  (cd "$SRC/dl-$name" &&
    { apt-get source -qq --download-only "$name" >/dev/null 2>&1 ||
      for v in $(apt-cache showsrc "$name" | sed -n 's/^Version: //p'); do
        apt-get source -qq --download-only "$name=$v" >/dev/null 2>&1 && break
      done; })
  tarball=$(ls "$SRC/dl-$name"/*.orig.tar.* 2>/dev/null | grep -v '\.asc$' | head -n 1)
  [ -n "$tarball" ] || { echo "no source package for $name" >&2; exit 1; }
  mkdir -p "$SRC/$name.tmp"
  tar -xf "$tarball" -C "$SRC/$name.tmp" --strip-components=1
  mv "$SRC/$name.tmp" "$SRC/$name"
}

# Configures and builds one CMake project; its output goes to a log shown when it fails.
cmake_dep() {
  name=$1; shift
  mkdir -p "$DEPS/build"
  log=$DEPS/build/$name.log
  echo "  $name"
  { emcmake cmake -S "$SRC/$name" -B "$DEPS/build/$name" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
      -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF "$@" &&
    cmake --build "$DEPS/build/$name" -j "$JOBS"; } > "$log" 2>&1 ||
    { tail -n 30 "$log" >&2; echo "building $name failed (all of it: $log)" >&2; exit 1; }
}

# Changes one line of a library's source (once); fails when that line is not there.
change_line() {
  /usr/bin/python3 - "$@" <<'PY'
import pathlib, sys
path, old, new = sys.argv[1:]
source = pathlib.Path(path)
lines = source.read_text(encoding="utf-8").split("\n")
if new not in lines:
    if lines.count(old) != 1:
        sys.exit(f"{path}: the line to change is not there: {old.strip()}")
    lines[lines.index(old)] = new
    changed = source.with_name(source.name + ".changed")
    changed.write_text("\n".join(lines), encoding="utf-8")
    changed.replace(source)
PY
}

# The text's libraries draw the page's labels with the native build's pixels, each with one
# line of its source changed:
# - freetype flattens curves in even steps on x86-64 and arm64 but by halving elsewhere,
#   which moves a few edge pixels by a level: WebAssembly takes the steps too;
# - SDL_ttf built without harfbuzz (as here) widens each bold glyph's advance by its
#   thickening; with harfbuzz (the desktop's) glyphs stand at the font's advances.
# A change here bumps TEXT_LIBS, and an existing deps folder builds the two again.
TEXT_LIBS=1
build_text_libs() {
  fetch freetype
  fetch libsdl2-ttf
  change_line "$SRC/freetype/src/smooth/ftgrays.c" \
    '    defined( __aarch64__ ) || \' '    defined( __aarch64__ ) || defined( __wasm__ ) || \'
  change_line "$SRC/libsdl2-ttf/SDL_ttf.c" '        prev_advance = glyph->advance;' \
    '        prev_advance = glyph->advance - (TTF_HANDLE_STYLE_BOLD(font) ? F26Dot6(font->glyph_overhang) : 0);'
  # freetype's own copy of zlib would clash with the one above.
  cmake_dep freetype -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
    -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a"
  cmake --install "$DEPS/build/freetype" >/dev/null
  # Its install step skips the library and the header under emscripten: copied by hand.
  cmake_dep libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF
  cp "$DEPS/build/libsdl2-ttf/libSDL2_ttf.a" "$PREFIX/lib/"
  cp "$SRC/libsdl2-ttf/SDL_ttf.h" "$PREFIX/include/SDL2/"
  echo "$TEXT_LIBS" > "$DEPS/text_libs.stamp"
}

# Builds sharing a deps folder take turns from here on.
exec 9>"$DEPS/build.lock"
flock 9

if [ ! -f "$DEPS/libs.stamp" ]; then
  echo "building the libraries for the browser (once) into $PREFIX"
  for p in zlib libpng1.6 freetype libsdl2 libsdl2-ttf libsdl2-image libsdl2-mixer; do
    fetch $p
  done

  # zlib's CMake gives its static and shared libraries one name; its sources are few.
  mkdir -p "$DEPS/build/zlib"
  (cd "$DEPS/build/zlib" &&
    for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast \
      inflate inftrees trees uncompr zutil; do
      emcc -O2 -DHAVE_UNISTD_H -DHAVE_STDARG_H -c "$SRC/zlib/$c.c" -o $c.o || exit 1
    done &&
    emar rcs "$PREFIX/lib/libz.a" ./*.o)
  cp "$SRC/zlib/zlib.h" "$SRC/zlib/zconf.h" "$PREFIX/include/"

  cmake_dep libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a"
  cmake --install "$DEPS/build/libpng1.6" >/dev/null

  # SDL's own CMake: emscripten's SDL port lists fewer files than SDL 2.26 has.
  cmake_dep libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  cmake --install "$DEPS/build/libsdl2" >/dev/null

  build_text_libs
  # Their install steps skip the library and the header under emscripten: copied by hand.
  cmake_dep libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JPG=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BACKEND_STB=OFF
  cp "$DEPS/build/libsdl2-image/libSDL2_image.a" "$PREFIX/lib/"
  cp "$SRC/libsdl2-image/SDL_image.h" "$PREFIX/include/SDL2/"

  cmake_dep libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON
  cp "$DEPS/build/libsdl2-mixer/libSDL2_mixer.a" "$PREFIX/lib/"
  cp "$SRC/libsdl2-mixer/include/SDL_mixer.h" "$PREFIX/include/SDL2/"

  # Header-only, from the native package.
  rm -rf "$PREFIX/include/nlohmann" && cp -r /usr/include/nlohmann "$PREFIX/include/"
  touch "$DEPS/libs.stamp"
fi
if [ "$(cat "$DEPS/text_libs.stamp" 2>/dev/null)" != "$TEXT_LIBS" ]; then
  echo "building the text's libraries for the browser again into $PREFIX"
  build_text_libs
fi
exec 9>&-

# Debian's python3 (fonttools), whichever python3 comes first on the PATH.
# --- the font: the glyphs the game can show, out of the font the native build uses --------
FONT=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
SUBSET=$OUT/font/wqy-microhei.ttf
if [ ! -f "$SUBSET" ] || [ -n "$(find res game ui app framework ads adsdk data platform tools/web.sh \
    -newer "$SUBSET" -type f | head -n 1)" ]; then
  mkdir -p "$OUT/font"
  /usr/bin/python3 - "$OUT/font/glyphs.txt" res game ui app framework ads adsdk data platform <<'PY'
import pathlib, sys
chars = {chr(c) for c in range(0x20, 0x7f)}
for folder in sys.argv[2:]:
    for f in pathlib.Path(folder).rglob("*"):
        if f.suffix in (".json", ".cpp", ".h", ".txt"):
            chars |= {c for c in f.read_text(encoding="utf-8", errors="ignore") if ord(c) > 0x7f}
pathlib.Path(sys.argv[1]).write_text("".join(sorted(chars)), encoding="utf-8")
PY
  # The hinting stays (about 7 KB on the wire): a font without it is drawn by FreeType's
  # auto-hinter, in other shapes than the native build's.
  /usr/bin/python3 -m fontTools.subset "$FONT" --font-number=0 --text-file="$OUT/font/glyphs.txt" \
    --output-file="$SUBSET.tmp" --desubroutinize
  mv "$SUBSET.tmp" "$SUBSET"
fi

# --- the pictures: recompressed, the same pixels --------------------------------------
RES=$OUT/res
if [ ! -f "$RES.stamp" ] || [ -n "$(find res tools/web_pictures.py -newer "$RES.stamp" | head -n 1)" ]; then
  # Test/: the tests' demo scene, which the page never opens.
  /usr/bin/python3 tools/web_pictures.py res "$RES" --jobs "$JOBS" --leave-out Test
  touch "$RES.stamp"
fi

# --- the game ------------------------------------------------------------------------
# The tests build with warnings as errors (SPOTDIFF_WERROR=ON), a player's build without.
emcmake cmake -S . -B "$OUT/cmake" -DCMAKE_BUILD_TYPE=Release -DSPOTDIFF_WEB_PREFIX="$PREFIX" \
  -DSPOTDIFF_WERROR="${SPOTDIFF_WERROR:-OFF}" \
  -DSPOTDIFF_WEB_OUT="$OUT/site" -DSPOTDIFF_WEB_FONT="$SUBSET" -DSPOTDIFF_WEB_RES="$RES" \
  > "$OUT/configure.log" 2>&1 || { cat "$OUT/configure.log" >&2; exit 1; }
cmake --build "$OUT/cmake" -j "$JOBS" --target spotdiff_site
rm -f "$OUT/index.html" "$OUT"/spotdiff.*  # where older builds put the page
echo "page: $OUT/site/index.html"

[ "$SERVE" -eq 1 ] || exit 0
exec /usr/bin/python3 tools/web_server.py --bind "$BIND" --port "$PORT" --dir "$OUT/site"
