#!/bin/sh
# The checked build: everything compiled by clang with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/, then the tests and a headless,
# recorded run of the first 3,000 retraces in modes 0 and 4 under them. Any
# report (memory error, leak, undefined behaviour) fails the run. Leaks inside
# system libraries are suppressed by scripts/lsan.supp, nothing else.
set -e
cd "$(dirname "$0")/.."
scripts/deps.sh clang libclang-rt-14-dev
root=$(pwd)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

CXX=clang++ cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_SANITIZE=ON \
    -DVORN_WERROR="${VORN_WERROR:-OFF}" >/dev/null
cmake --build build-asan -j"$(nproc)"
# Left to the plain build: the twenty whole shows of the Esc property
# (EscAtRandom), which alone would take some twenty minutes here, and the SDL
# window under Xvfb: SDL unloads the X11 libraries it loaded at its end, so
# what they keep can no longer be told apart from our own leaks; and the
# window tests hold the show to the wall clock, which the sanitizers slow.
(cd build-asan && ctest --output-on-failure -j"$(nproc)" -E 'EscAtRandom|^window\.')

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for mode in 0 4; do
    echo "sanitize.sh: mode $mode, 3000 retraces"
    build-asan/vorn --headless --mode "$mode" --frames 3000 --record "$out/mode$mode" >/dev/null
    test -f "$out/mode$mode/frame-003000.png"
done
echo "sanitize.sh: clean"
