#!/bin/bash
# Rendering a song into a WAV file: `vorn-s3m --wav` against
# `openmpt123 --render` (its default settings) on the same S3M file, run in
# turns, CPU time (user + system) as the median of RUNS runs, and how many
# times less CPU vorn-s3m takes. With a second build directory its vorn-s3m
# runs in the same turns and is compared too.
#
#   scripts/bench-s3m.sh [BUILD [OTHER_BUILD]]     (RUNS=5, SONG=BUILD/song1.s3m)
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
first=$(cd "${1:-$root/build}" && pwd)
second=${2:+$(cd "$2" && pwd)}
runs=${RUNS:-5}
song=${SONG:-$first/song1.s3m}
[ -f "$song" ] || { echo "bench-s3m: no song $song" >&2; exit 1; }
command -v openmpt123 >/dev/null || { echo "bench-s3m: openmpt123 is not installed (scripts/deps.sh)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$song" "$work/song.s3m"  # openmpt123 writes song.s3m.wav beside it

# CPU seconds of one command.
cpu() {
    local TIMEFORMAT='%3U %3S' t
    t=$( { time ("$@" >/dev/null 2>&1); } 2>&1 )
    awk '{ printf "%.3f", $1 + $2 }' <<<"$t"
}
median() { tr ' ' '\n' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Each run writes a new file (removing the last one's is not timed).
a="" b="" o=""
for ((r = 0; r < runs; r++)); do
    rm -f "$work"/*.wav
    a="$a $(cpu "$first/vorn-s3m" --wav "$work/vorn.wav" "$work/song.s3m")"
    [ -z "$second" ] || b="$b $(cpu "$second/vorn-s3m" --wav "$work/other.wav" "$work/song.s3m")"
    o="$o $(cpu openmpt123 --quiet --force --render "$work/song.s3m")"
done
ma=$(median <<<"${a# }")
mo=$(median <<<"${o# }")
echo "song: $song; CPU seconds, median of $runs runs"
echo "vorn-s3m    $ma s   (runs:$a)"
if [ -n "$second" ]; then
    mb=$(median <<<"${b# }")
    echo "other       $mb s   (runs:$b)"
    cmp -s "$work/vorn.wav" "$work/other.wav" && echo "the two WAV files are identical" || echo "the two WAV files differ"
fi
echo "openmpt123  $mo s   (runs:$o)"
awk -v a="$ma" -v o="$mo" 'BEGIN { printf "openmpt123 / vorn-s3m: %.2fx\n", o / a }'
[ -z "$second" ] || awk -v a="$ma" -v b="$mb" 'BEGIN { printf "other / vorn-s3m: %.2fx\n", b / a }'
