#!/bin/sh
# Formats the tracked C++ sources with clang-format.
#   tools/format.sh          rewrite the files in place
#   tools/format.sh --check  change nothing; fail and list what is not formatted
set -eu
cd "$(dirname "$0")/.."
FORMAT=$(command -v clang-format-14 || command -v clang-format || true)
[ -n "$FORMAT" ] || { echo "clang-format not found (Debian package clang-format)" >&2; exit 2; }
files=$(git ls-files '*.cpp' '*.h')
case "${1:-}" in
  --check) echo "$files" | xargs "$FORMAT" --dry-run -Werror ;;
  "") echo "$files" | xargs "$FORMAT" -i ;;
  *) echo "unknown option: $1 (try --check)" >&2; exit 2 ;;
esac
