#!/bin/bash
# The whole show headless (no recording), every mode 0-6: CPU time (user +
# system, median of RUNS runs) and how many times faster than real time.
# With a second build directory the two run in turns, side by side, and the
# last column is how many times less CPU the first build takes.
#
#   scripts/bench-show.sh [BUILD [OTHER_BUILD]]     (RUNS=3 by default)
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
first=$(cd "${1:-$root/build}" && pwd)
second=${2:+$(cd "$2" && pwd)}
runs=${RUNS:-3}

# The show's length, from the first build's trace.
retraces=$(cd "$first" && ./vorn --headless --mode 6 --trace 2>&1 >/dev/null | sed -n 's/^end retrace \([0-9]*\)$/\1/p')
[ -n "$retraces" ] || { echo "bench-show: no 'end retrace' in the trace of $first/vorn" >&2; exit 1; }
show_seconds=$(awk -v r="$retraces" 'BEGIN { printf "%.1f", r / 70.086 }')
echo "show: $retraces retraces = $show_seconds s; CPU seconds, median of $runs runs"

# CPU seconds of one whole headless run of `vorn` in DIR, mode M.
cpu() {
    local TIMEFORMAT='%3U %3S' t
    t=$( { time (cd "$1" && nice ./vorn --headless --mode "$2" >/dev/null 2>&1); } 2>&1 )
    awk '{ printf "%.3f", $1 + $2 }' <<<"$t"
}
median() { tr ' ' '\n' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for mode in 0 1 2 3 4 5 6; do
    a="" b=""
    for ((r = 0; r < runs; r++)); do
        a="$a $(cpu "$first" $mode)"
        [ -z "$second" ] || b="$b $(cpu "$second" $mode)"
    done
    ma=$(median <<<"${a# }")
    line=$(awk -v m=$mode -v t="$ma" -v s="$show_seconds" 'BEGIN { printf "mode %d  %6.2f s  %6.1fx real time", m, t, s / t }')
    if [ -n "$second" ]; then
        mb=$(median <<<"${b# }")
        line="$line   | other: $(awk -v t="$mb" -v s="$show_seconds" -v a="$ma" 'BEGIN { printf "%6.2f s  %6.1fx real time  | %.2fx less CPU", t, s / t, t / a }')"
    fi
    echo "$line"
done
