#!/bin/sh
# What a frame of the browser build costs, the browser's own drawing included: a still title,
# the same behind another tab, the chooser, a toast over it, a still level and the miss cross,
# in headless Chromium (tools/web_frames.mjs says what is measured). Builds the page first.
#   tools/web_frames.sh [--no-build] [--runs N] [--seconds S] [--dpr D]
# Prints the figures per run and their ranges; all of them go to build-web/frames/web_frames.json.
set -eu
cd "$(dirname "$0")/.."
BUILD=1
if [ "${1:-}" = "--no-build" ]; then BUILD=0; shift; fi
case "${1:-}" in -h|--help) sed -n '2,6p' "$0"; exit 0 ;; esac
[ "$BUILD" -eq 0 ] || tools/web.sh --build
mkdir -p build-web/frames build-web/node
if [ ! -d build-web/node/node_modules/puppeteer-core ]; then
  (cd build-web/node && npm install --no-audit --no-fund --silent --prefix . puppeteer-core)
fi
cd build-web/node
exec node ../../tools/web_frames.mjs ../../tools/web_server.py ../site ../frames "$@"
