#!/bin/sh
# The window's own keys under a virtual X display:
# - F12 in the menu writes a 4:3 PNG in the current directory, its path on
#   standard error, showing exactly the menu the monitor shows;
# - P pauses: two screenshots a second apart are the same, the sound device
#   receives silence, and after P again the show goes on in step with its
#   song (the next scene starts at the retrace it starts at without a pause);
# - PageDown moves to the next scene, Home back to scene 1: the title and
#   --trace agree.
set -u
VORN="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
WORK=$(mktemp -d)
XVFB=""
PID=""
trap 'kill $PID $XVFB 2>/dev/null; rm -rf "$WORK"' EXIT
. "$(dirname "$0")/lib.sh"
start_xvfb "$WORK"
fail() { echo "$1"; echo "--- stderr:"; cat "$WORK/err.txt" 2>/dev/null; exit 1; }

# The menu as the headless monitor shows it, at retraces 36..99 (every phase
# of the blinking text cursor and attributes).
"$VORN" --headless --data "$(dirname "$VORN")/VORN.EXE" --frames 100 --record "$WORK/menu" >/dev/null 2>&1
[ -f "$WORK/menu/frame-000099.png" ] || fail "no headless recording of the menu"

# --- F12 in the menu
mkdir "$WORK/shots"
cd "$WORK/shots"
SDL_AUDIODRIVER=dummy "$VORN" --data "$(dirname "$VORN")/VORN.EXE" >"$WORK/out.txt" 2>"$WORK/err.txt" &
PID=$!
wait_until 60 find_window || fail "no window appeared"
wait_until 60 grep -q "SV_INIT: LINEAR FRAMEBUFFER" "$WORK/out.txt" || fail "the start-up lines did not come"
# A busy machine may take a moment to draw the menu: a few tries.
MATCH=""
for try in 1 2 3 4 5 6 7 8 9 10; do
    sleep 1
    xdotool key --window "$WIN" F12
    wait_until 60 sh -c "[ \$(grep -c '^vorn: screenshot' '$WORK/err.txt') -ge $try ]" || fail "F12 wrote no screenshot"
    SHOT=$(sed -n 's/^vorn: screenshot //p' "$WORK/err.txt" | sed -n "${try}p")
    case "$(basename "$SHOT")" in
        vorn-[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]-[0-9][0-9][0-9][0-9][0-9][0-9].png) ;;
        vorn-[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]-[0-9][0-9][0-9][0-9][0-9][0-9]-[0-9].png) ;;
        *) fail "the screenshot is named $SHOT" ;;
    esac
    [ -f "$(pwd)/$(basename "$SHOT")" ] || fail "the screenshot is not in the current directory: $SHOT"
    SIZE=$(identify -format "%w %h" "$SHOT")
    [ "$SIZE" = "1280 960" ] || fail "the screenshot is $SIZE, not 4:3 at 1280 x 960"
    convert "$SHOT" -sample '640x400!' "$WORK/shot-640.png"
    for f in $(seq 36 99); do
        AE=$(compare -metric AE "$WORK/shot-640.png" "$WORK/menu/frame-0000$f.png" null: 2>&1)
        [ "$AE" = "0" ] && { MATCH=$f; break; }
    done
    [ -n "$MATCH" ] && break
done
[ -n "$MATCH" ] || fail "the screenshot does not show the menu the monitor shows"
echo "F12: $SHOT, 1280 x 960, the menu of retrace $MATCH"
kill $PID; wait $PID 2>/dev/null; PID=""

# --- Pause, then PageDown and Home, in a show that plays
rm -f "$WORK/err.txt"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/sound.raw" "$VORN" --data "$(dirname "$VORN")/VORN.EXE" --mode 4 --trace \
    >/dev/null 2>"$WORK/err.txt" &
PID=$!
wait_until 60 find_window || fail "no window appeared"
scene_line() { grep "^scene $1 " "$WORK/err.txt" | tail -n 1; }
wait_until 120 grep -q "^scene 2 " "$WORK/err.txt" || fail "scene 2 did not start"
sleep 1
xdotool key --window "$WIN" p
title_is() { [ "$(title)" = "$1" ]; }
wait_until 60 title_is "VORN - scene 2/29 (paused)" || fail "the title does not say paused: $(title)"
sleep 0.5
xdotool key --window "$WIN" F12
wait_until 30 sh -c "[ \$(grep -c '^vorn: screenshot' '$WORK/err.txt') -ge 1 ]" || fail "no first screenshot while paused"
BYTES1=$(stat -c %s "$WORK/sound.raw")
sleep 1.5
BYTES2=$(stat -c %s "$WORK/sound.raw")
xdotool key --window "$WIN" F12
wait_until 30 sh -c "[ \$(grep -c '^vorn: screenshot' '$WORK/err.txt') -ge 2 ]" || fail "no second screenshot while paused"
A=$(sed -n 's/^vorn: screenshot //p' "$WORK/err.txt" | sed -n 1p)
B=$(sed -n 's/^vorn: screenshot //p' "$WORK/err.txt" | sed -n 2p)
AE=$(compare -metric AE "$A" "$B" null: 2>&1)
[ "$AE" = "0" ] || fail "two screenshots a second apart while paused differ in $AE pixels"
[ "$BYTES2" -gt "$BYTES1" ] || fail "the sound device received nothing while paused"
PAUSED_PEAK=$(tail -c +$((BYTES1 + 1)) "$WORK/sound.raw" | head -c $((BYTES2 - BYTES1)) |
    sox -t raw -r 48000 -e signed -b 16 -c 2 - -n stat 2>&1 | awk '/Maximum amplitude/ { print $3 }')
awk "BEGIN { exit !($PAUSED_PEAK == 0) }" || fail "the sound device received $PAUSED_PEAK, not silence, while paused"
xdotool key --window "$WIN" p
wait_until 60 title_is "VORN - scene 2/29" || fail "the title after P again: $(title)"
wait_until 120 grep -q "^scene 3 " "$WORK/err.txt" || fail "the show did not go on after the pause"
S1=$(scene_line 1 | awk '{ print $4 }')
S2=$(scene_line 2 | awk '{ print $4 }')
S3=$(scene_line 3 | awk '{ print $4 }')
# The song sets when scenes start: headless, scenes 1, 2 and 3 at retraces
# 6, 276 and 554. The sound device keeps its own pace (SDL's file driver is
# not exactly the wall clock), measured here from scenes 1 to 2. Had the
# picture's clock run on through the pause, or the song, scene 3 would come
# some 140 retraces late or early.
EXPECTED=$(awk "BEGIN { printf \"%d\", $S2 + (554 - 276) * ($S2 - $S1) / (276 - 6) }")
awk "BEGIN { exit !($S3 > $EXPECTED - 35 && $S3 < $EXPECTED + 35) }" ||
    fail "after the pause scene 3 started at retrace $S3, not about $EXPECTED: picture and song out of step"
RESUMED=$S3
AFTER=$(stat -c %s "$WORK/sound.raw")
sleep 1
RESUMED_PEAK=$(tail -c +$((AFTER + 1)) "$WORK/sound.raw" | sox -t raw -r 48000 -e signed -b 16 -c 2 - -n stat 2>&1 | awk '/Maximum amplitude/ { print $3 }')
awk "BEGIN { exit !($RESUMED_PEAK > 0.01) }" || fail "the song is silent after the pause"
echo "P: paused picture identical, sound silent; resumed, scene 3 at retrace $RESUMED"

xdotool key --window "$WIN" Next
wait_until 60 title_is "VORN - scene 4/29" || fail "PageDown: the title is $(title), not scene 4"
LAST=$(grep "^scene " "$WORK/err.txt" | tail -n 1 | awk '{ print $2 }')
[ "$LAST" = "4" ] || fail "PageDown: the title says scene 4, --trace last says scene $LAST"
xdotool key --window "$WIN" Home
wait_until 60 title_is "VORN - scene 1/29" || fail "Home: the title is $(title), not scene 1"
LAST=$(grep "^scene " "$WORK/err.txt" | tail -n 1)
echo "$LAST" | grep -q "^scene 1 retrace 6 order 0 row 0" || fail "Home: --trace last says '$LAST'"
echo "PageDown and Home: title and --trace agree"
echo ok
