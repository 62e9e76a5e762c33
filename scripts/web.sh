#!/bin/sh
# Builds the web version into build-web/ (index.html, vorn.js, vorn.wasm,
# VORN.EXE) and serves it on http://127.0.0.1:8070/ (PORT=N to change).
#   scripts/web.sh --build-only   builds without serving
# Installs Debian's emscripten when missing. The native build in build/ bakes
# the data file and the generated sources the web build uses.
set -e
cd "$(dirname "$0")/.."
scripts/deps.sh emscripten
# Emscripten's tools run under node; a node not from Debian does not look in
# Debian's module directory by itself.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
jobs="$(nproc)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs" --target vorn data
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DVORN_NATIVE_BUILD_DIR="$PWD/build" >/dev/null
cmake --build build-web -j"$jobs"
[ "$1" = "--build-only" ] && exit 0
port="${PORT:-8070}"
echo "Serving the show on http://127.0.0.1:$port/ (Ctrl+C stops)"
cd build-web && exec python3 -m http.server --bind 127.0.0.1 "$port"
