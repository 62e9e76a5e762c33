# Shared by the window tests (sourced): a virtual X display of its own and
# patient waiting, so that the tests hold on a busy machine.

# start_xvfb DIR: starts Xvfb on a display number it picks itself, exports
# DISPLAY. Kill $XVFB when done.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$1/display" >/dev/null 2>&1 &
    XVFB=$!
    for _ in $(seq 600); do
        [ -s "$1/display" ] && break
        sleep 0.1
    done
    [ -s "$1/display" ] || { echo "Xvfb did not start"; exit 1; }
    DISPLAY=":$(head -n 1 "$1/display")"
    export DISPLAY
}

# wait_until SECONDS COMMAND...: runs COMMAND every 0.2 s until it succeeds;
# fails after SECONDS.
wait_until() {
    limit=$(( $1 * 5 ))
    shift
    for _ in $(seq "$limit"); do
        "$@" && return 0
        sleep 0.2
    done
    return 1
}

# find_window: sets WIN to the program's window (its title starts with VORN).
find_window() {
    WIN=$(xdotool search --name '^VORN' 2>/dev/null | head -n 1)
    [ -n "$WIN" ]
}

# title: the window's title now.
title() { xdotool getwindowname "$WIN" 2>/dev/null; }
