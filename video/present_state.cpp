// The presentation's state: the blur and source depth of the frames, the
// Mode X page, and fakebuffer, which the frames are blended into.
#include <cstring>

#include "video/drav20.h"

namespace {
constexpr sdword SOURCEDEPTH_START = 24;
}

byte motionblur = 0;
sdword sourcedepth = SOURCEDEPTH_START;
sdword pageoffset = 0;
byte fakebuffer[FAKEBUFFER_SIZE];

void present_reset() {
    motionblur = 0;
    sourcedepth = SOURCEDEPTH_START;
    pageoffset = 0;
    std::memset(fakebuffer, 0, sizeof fakebuffer);
}
