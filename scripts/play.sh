#!/bin/sh
# Sets up what is missing, builds, and plays the show in a window.
# Extra arguments go to vorn (try --help).
set -e
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
cd build && exec ./vorn "$@"
