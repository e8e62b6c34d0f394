#!/bin/sh
# Installs what is missing, builds and starts the game in a window.
# Extra arguments go to the game, e.g. tools/play.sh --offline
set -eu
cd "$(dirname "$0")/.."
tools/setup-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target spotdiff
exec build/spotdiff --res-dir res "$@"
