#!/bin/sh
# Writes tests/video/scanout_crcs.txt anew from the scanout of the build in
# BUILD (default: build). Only for a deliberate change of the pictures.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cmake --build "$build" --target vorn_tests -j2
VORN_WRITE_SCANOUT_CRCS="$root/tests/video/scanout_crcs.txt" \
  "$build/vorn_tests" --gtest_filter='ScanoutCrcs.*'
wc -l "$root/tests/video/scanout_crcs.txt"
