// Effect3: the plasma rotozoomer, five fixed angles at growing zoom.
#include "driver/buffers.h"
#include "effects/rotozoom.h"

const rotosetup effect3setup = {
    {0, 16, 32, 48, 64},
    {-260, -290, -320, -350, -380},
    {35, 25, 15, 5, 0},
    0,      // the angles stand still
    0,      // no cascade within a scene
    32768,  // centre at texel row 128
    80,
    50,  // column centring
    80,
    25,  // row centring
};

rotostate effect3state;

void Effect3Init() { rotozoom_init(effect3state, effect3setup); }

void Effect3() { rotozoom_frame(effect3state, effect3setup, pic1, pic2); }
