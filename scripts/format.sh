#!/bin/sh
# Formats the C++ sources with clang-format (.clang-format holds the style).
#   scripts/format.sh           rewrites the files in place
#   scripts/format.sh --check   changes nothing; lists unformatted files, exit 1 if any
set -e
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || scripts/deps.sh clang-format
files=$(git ls-files '*.cpp' '*.h')
if [ "$1" = "--check" ]; then
    bad=0
    for f in $files; do
        clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || { echo "not formatted: $f"; bad=1; }
    done
    exit $bad
fi
echo "$files" | xargs clang-format -i
