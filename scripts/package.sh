#!/bin/sh
# Builds the show and makes a Debian package of it with CPack:
#   scripts/package.sh [BUILD_DIR [OUT_DIR]]   (default: build and build/package)
# The package installs vorn and vorn-s3m into /usr/bin, the data file into
# /usr/share/vorn, the manual pages, the menu entry and the icon.
set -e
cd "$(dirname "$0")/.."
BUILD=${1:-build}
OUT=${2:-$BUILD/package}
scripts/deps.sh
[ -f "$BUILD/CMakeCache.txt" ] || cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target vorn vorn-s3m data
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
(cd "$BUILD" && cpack -G DEB -B "$OUT" >/dev/null)
rm -rf "$OUT/_CPack_Packages"
ls "$OUT"/*.deb
