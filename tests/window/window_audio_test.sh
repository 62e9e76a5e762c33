#!/bin/sh
# The window host plays the song: with SDL's file-writing audio driver the
# sound that reaches the device is kept and must not be silence.
set -u
VORN="$1"
WORK=$(mktemp -d)
XVFB=""
PID=""
trap 'kill $PID $XVFB 2>/dev/null; rm -rf "$WORK"' EXIT
. "$(dirname "$0")/lib.sh"
start_xvfb "$WORK"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/sound.raw"
cd "$(dirname "$VORN")"
# Esc at retrace 500 (about 7 s), then any key closes the end screen.
"$VORN" --mode 4 --keys 500:esc,520:space >"$WORK/out.txt" 2>"$WORK/err.txt" &
PID=$!
STATUS=1
for _ in $(seq 1200); do
    if ! kill -0 $PID 2>/dev/null; then wait $PID; STATUS=$?; break; fi
    sleep 0.1
done
[ "$STATUS" -eq 0 ] || { echo "exit status $STATUS"; cat "$WORK/err.txt"; exit 1; }
[ -s "$WORK/sound.raw" ] || { echo "no sound reached the device"; exit 1; }
PEAK=$(sox -t raw -r 48000 -e signed -b 16 -c 2 "$WORK/sound.raw" -n stat 2>&1 | awk '/Maximum amplitude/ { print $3 }')
echo "peak amplitude $PEAK"
awk "BEGIN { exit !($PEAK > 0.05) }" || { echo "the song is silent in the window"; exit 1; }
echo ok
