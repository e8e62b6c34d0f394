#!/bin/sh
# Builds the fuzz targets with clang's libFuzzer and runs them all at once.
#   tools/fuzz.sh SECONDS [NAME...]   each target (or only those named) for SECONDS
# The build goes to $FUZZ_BUILD (default build-fuzz). New inputs gather in
# $FUZZ_BUILD/corpus/NAME, crashes in $FUZZ_BUILD/crashes/NAME; the committed
# seeds in tests/fuzz/corpus are only read. A summary line per target at the end.
# $FUZZ_FLAGS adds libFuzzer flags to every run (FUZZ_FLAGS=-max_len=1048576).
set -eu
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:?usage: tools/fuzz.sh SECONDS [NAME...]}"
shift
NAMES="${*:-resource save_record bests_record config_table panel_table ntp_answer qa_script}"
BUILD="${FUZZ_BUILD:-build-fuzz}"
JOBS=$(nproc 2>/dev/null || echo 2)

cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DSPOTDIFF_FUZZ=ON >/dev/null
TARGETS=""
for name in $NAMES; do TARGETS="$TARGETS fuzz_$name"; done
# shellcheck disable=SC2086
cmake --build "$BUILD" -j "$JOBS" --target $TARGETS

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
for name in $NAMES; do
  mkdir -p "$BUILD/corpus/$name" "$BUILD/crashes/$name"
  # shellcheck disable=SC2086
  "$BUILD/tests/fuzz/fuzz_$name" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$BUILD/crashes/$name/" ${FUZZ_FLAGS:-} \
    "$BUILD/corpus/$name" "tests/fuzz/corpus/$name" >"$BUILD/fuzz-$name.log" 2>&1 &
done
status=0
wait || status=$?

for name in $NAMES; do
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$BUILD/fuzz-$name.log" | tail -n 1)
  crashes=$(find "$BUILD/crashes/$name" -type f | wc -l)
  echo "$name: ${runs:-?} executions, $crashes crash files (log $BUILD/fuzz-$name.log)"
  [ "$crashes" -eq 0 ] || status=1
done
exit "$status"
