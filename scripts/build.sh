#!/bin/sh
# Configures and builds everything into build/ (the program, the data file,
# the tools, the tests and the benchmarks).
set -e
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVORN_WERROR="${VORN_WERROR:-OFF}" >/dev/null
cmake --build build -j"$(nproc)"
