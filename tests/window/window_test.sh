#!/bin/sh
# The window host under a virtual X display: the menu answers the arrow keys
# and Enter, the window shows it, Esc ends the show, a key closes the final
# screen, and the program exits with status 0.
set -u
VORN="$1"
WORK=$(mktemp -d)
XVFB=""
trap 'kill $PID $XVFB 2>/dev/null; rm -rf "$WORK"' EXIT
PID=""
. "$(dirname "$0")/lib.sh"
start_xvfb "$WORK"
export SDL_AUDIODRIVER=dummy

cd "$(dirname "$VORN")"
"$VORN" >"$WORK/out.txt" 2>"$WORK/err.txt" &
PID=$!
wait_until 60 find_window || { echo "no window appeared"; cat "$WORK/err.txt"; exit 1; }
find_window
xdotool windowfocus --sync "$WIN" 2>/dev/null || true
wait_until 60 grep -q "SV_INIT: LINEAR FRAMEBUFFER AT 3584 MB" "$WORK/out.txt" || { echo "start-up lines missing"; cat "$WORK/out.txt"; exit 1; }

# The highlight bar (magenta, 170/0/170) on a menu line: rows 4.. of 25 of
# the 960 x 720 window, centred on the 1024 x 768 screen.
coverage() {
    y=$(( (768 - 720) / 2 + 720 * $1 / 25 + 720 / 50 ))
    import -window root "$WORK/menu.png" 2>/dev/null || return 1
    convert "$WORK/menu.png" -crop "600x1+200+$y" -fill black +opaque "rgb(170,0,170)" -fill white -opaque "rgb(170,0,170)" -format "%[fx:mean]" info:
}
bar_on() { awk "BEGIN { exit !($(coverage "$1") > 0.3) }"; }
wait_until 60 bar_on 4 || { echo "the menu's bar is not on its first line"; exit 1; }
xdotool key --window "$WIN" --delay 150 Down Down Down
wait_until 60 bar_on 7 || { echo "the bar is not where the keys put it"; exit 1; }
NOBAR=$(coverage 5)
awk "BEGIN { exit !($NOBAR < 0.05) }" || { echo "the bar is also on another line"; exit 1; }
xdotool key --window "$WIN" Return
wait_until 60 grep -q "DEMO_INIT: LOADING GRAPHICS" "$WORK/out.txt" || { echo "the show did not go on after Enter"; exit 1; }
sleep 1
xdotool key --window "$WIN" Escape
# The end screen stays until a key: press one until the program is gone.
STATUS=1
for _ in $(seq 120); do
    sleep 0.5
    if ! kill -0 $PID 2>/dev/null; then wait $PID; STATUS=$?; break; fi
    xdotool key --window "$WIN" space 2>/dev/null
done
echo "other row coverage $NOBAR, exit status $STATUS"
[ "$STATUS" -eq 0 ] || { echo "exit status $STATUS"; cat "$WORK/err.txt"; exit 1; }
echo ok
