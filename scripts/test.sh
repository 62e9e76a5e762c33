#!/bin/sh
# Sets up what is missing, builds, and runs every test.
set -e
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
cd build && ctest --output-on-failure -j"$(nproc)"
