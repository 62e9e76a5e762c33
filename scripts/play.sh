#!/bin/sh
# Sets up what playing needs, builds only the program and its data file, and
# plays the show in a window. Extra arguments go to vorn (try --help); paths
# in them are taken from the directory you run this in.
set -e
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh" --play
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target vorn data
exec "$root/build/vorn" "$@"
