#!/bin/sh
# The window host under a virtual X display: the menu answers the arrow keys
# and Enter, the window shows it, Esc ends the show, a key closes the final
# screen, and the program exits with status 0.
set -u
VORN="$1"
WORK=$(mktemp -d)
trap 'kill $XVFB 2>/dev/null; rm -rf "$WORK"' EXIT
DISPLAY_NUMBER=$((90 + $$ % 9))
Xvfb ":$DISPLAY_NUMBER" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
export DISPLAY=":$DISPLAY_NUMBER" SDL_AUDIODRIVER=dummy
for i in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

cd "$(dirname "$VORN")"
"$VORN" >"$WORK/out.txt" 2>"$WORK/err.txt" &
PID=$!
WIN=""
for i in $(seq 100); do
    WIN=$(xdotool search --name '^VORN$' 2>/dev/null | head -n 1)
    [ -n "$WIN" ] && break
    sleep 0.1
done
[ -n "$WIN" ] || { echo "no window appeared"; cat "$WORK/err.txt"; exit 1; }
xdotool windowfocus --sync "$WIN" 2>/dev/null || true
sleep 0.5
xdotool key --window "$WIN" --delay 150 Down Down Down
sleep 0.5
import -window root "$WORK/menu.png"
# The highlight bar (magenta, 170/0/170) must be on the fourth menu line:
# 4 + 3 = row 7 of 25. The window is 960 x 720 by default, centred.
ROW_Y=$(( (768 - 720) / 2 + 720 * 7 / 25 + 720 / 50 ))
BAR=$(convert "$WORK/menu.png" -crop "600x1+200+$ROW_Y" -fill black +opaque "rgb(170,0,170)" -fill white -opaque "rgb(170,0,170)" -format "%[fx:mean]" info:)
OTHER_Y=$(( (768 - 720) / 2 + 720 * 5 / 25 + 720 / 50 ))
NOBAR=$(convert "$WORK/menu.png" -crop "600x1+200+$OTHER_Y" -fill black +opaque "rgb(170,0,170)" -fill white -opaque "rgb(170,0,170)" -format "%[fx:mean]" info:)
xdotool key --window "$WIN" Return
sleep 1
xdotool key --window "$WIN" Escape
sleep 1
# The end screen stays until a key: press one until the program is gone.
STATUS=1
for i in $(seq 40); do
    xdotool key --window "$WIN" space 2>/dev/null
    sleep 0.5
    if ! kill -0 $PID 2>/dev/null; then wait $PID; STATUS=$?; break; fi
done
kill $PID 2>/dev/null
echo "bar row coverage $BAR, other row coverage $NOBAR, exit status $STATUS"
grep -q "SV_INIT: LINEAR FRAMEBUFFER AT 3584 MB" "$WORK/out.txt" || { echo "start-up lines missing"; cat "$WORK/out.txt"; exit 1; }
awk "BEGIN { exit !($BAR > 0.3 && $NOBAR < 0.05) }" || { echo "the bar is not where the keys put it"; exit 1; }
[ "$STATUS" -eq 0 ] || { echo "exit status $STATUS"; cat "$WORK/err.txt"; exit 1; }
echo ok
