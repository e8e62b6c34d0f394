#!/bin/sh
# Installs what is missing, builds and runs every test.
#   tools/test.sh                      plain build (build/)
#   tools/test.sh --sanitize address   address + undefined-behaviour sanitizers (build-asan/)
#   tools/test.sh --sanitize thread    thread sanitizer, built with clang (build-tsan/)
#   tools/test.sh --filter REGEX       only the tests whose names match
#   tools/test.sh --web                the browser build in headless Chromium (tools/test_web.sh)
set -eu
cd "$(dirname "$0")/.."
SANITIZE=""
FILTER=""
while [ $# -gt 0 ]; do
  case "$1" in
    --sanitize) SANITIZE="${2:?--sanitize takes address or thread}"; shift 2 ;;
    --filter) FILTER="${2:?--filter takes a regular expression}"; shift 2 ;;
    --web) shift; tools/setup-deps.sh; exec tools/test_web.sh "$@" ;;
    -h|--help) sed -n '2,7p' "$0"; exit 0 ;;
    *) echo "unknown option: $1 (try --help)" >&2; exit 2 ;;
  esac
done
case "$SANITIZE" in
  "") BUILD=build ;;
  address) BUILD=build-asan ;;
  thread) BUILD=build-tsan ;;
  *) echo "--sanitize takes address or thread, not '$SANITIZE'" >&2; exit 2 ;;
esac

# The thread build is clang's, so that every test also runs under a second compiler.
if [ "$SANITIZE" = thread ]; then
  tools/setup-deps.sh clang
  export CC=clang CXX=clang++
else
  tools/setup-deps.sh
fi
JOBS=$(nproc 2>/dev/null || echo 2)
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPOTDIFF_SANITIZE="$SANITIZE" \
  -DSPOTDIFF_WERROR=ON >/dev/null
if [ -z "$SANITIZE" ]; then
  cmake --build "$BUILD" -j "$JOBS"
else
  # Sanitizer builds need only what the tests run; the tools and benchmarks are
  # built by the plain build.
  cmake --build "$BUILD" -j "$JOBS" --target spotdiff_tests
fi

# Tests draw off-screen; they need no display and no sound.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
if [ -n "$FILTER" ]; then
  ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" -R "$FILTER"
else
  ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS"
fi
