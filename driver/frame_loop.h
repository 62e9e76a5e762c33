// The frame loop that most scenes share.
#pragma once
#include "driver/demo.h"

// Runs frames until the song's order index is `advance` past oldpos. The
// frame body draws and presents; the end test uses the position sampled at
// the frame's start.
template <typename Frame>
void run_until_advance(sdword advance, Frame frame) {
    do {
        frame_begin();
        frame();
    } while (position != oldpos + advance);
}
