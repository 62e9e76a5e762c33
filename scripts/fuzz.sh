#!/bin/sh
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs them.
#
#   scripts/fuzz.sh [TARGET] [SECONDS]
#
# TARGET is archive, s3m, object, options, deflate or all (the default); each runs for
# SECONDS (default 60). The seeds come from fuzz/corpus/TARGET (and the test
# modules for s3m); what a run finds new is kept in build-fuzz/corpus/TARGET
# for the next run. A crash, leak, timeout or sanitizer report stops the run
# with its input in build-fuzz/findings/ and this script fails.
# RUNS=N stops each target after N runs instead (SECONDS is then a limit).
set -e
cd "$(dirname "$0")/.."
target=${1:-all}
seconds=${2:-60}
case "$target" in
    all) targets="archive s3m object options deflate" ;;
    archive | s3m | object | options | deflate) targets=$target ;;
    *) echo "fuzz.sh: unknown target '$target' (archive, s3m, object, options, deflate or all)" >&2; exit 2 ;;
esac

scripts/deps.sh clang libclang-rt-14-dev
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_FUZZ=ON >/dev/null
build_targets=""
for t in $targets; do build_targets="$build_targets fuzz_$t"; done
cmake --build build-fuzz -j"$(nproc)" --target $build_targets

mkdir -p build-fuzz/findings
for t in $targets; do
    seeds="fuzz/corpus/$t"
    case "$t" in
        archive) max_len=4096 ;;
        s3m) max_len=8192; seeds="$seeds tests/data/s3m" ;;
        object) max_len=8192 ;;
        options) max_len=512 ;;
        deflate) max_len=16384 ;;
    esac
    mkdir -p "build-fuzz/corpus/$t"
    echo "fuzz.sh: $t for $seconds s"
    build-fuzz/fuzz_$t -max_total_time="$seconds" -runs="${RUNS:--1}" -max_len=$max_len -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$t-" \
        "build-fuzz/corpus/$t" $seeds
done
