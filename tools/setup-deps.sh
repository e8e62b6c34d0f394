#!/bin/sh
# Installs the Debian packages the game, its tests and its tools need.
# Safe to run again: apt-get skips what is already there. Arguments name more
# packages that one use needs (tools/test.sh --sanitize thread: clang).
set -eu
PACKAGES="cmake g++ make pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev \
  libsdl2-mixer-dev libpng-dev nlohmann-json3-dev libfontconfig-dev fonts-wqy-microhei libssl-dev \
  libgtest-dev libbenchmark-dev libtweeny-dev python3 clang-format $*"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "installing:$missing"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
fi
