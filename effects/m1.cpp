// Effect1: the greetings rotozoomer. Its texture is the scroll buffer; the
// layers turn slowly about texel row 78 and fall in line by the cascade.
#include "driver/buffers.h"
#include "effects/rotozoom.h"

const rotosetup effect1setup = {
    {0, 16, 32, 48, 64},
    {500, 400, 300, 200, 100},
    {180, 140, 90, 50, 20},
    1,      // angle step
    3,      // cascade every third call
    20000,  // centre at texel row 78.125
    80,
    50,  // column centring
    80,
    50,  // row centring
};

rotostate effect1state;

void Effect1Init() { rotozoom_init(effect1state, effect1setup); }

void Effect1() { rotozoom_frame(effect1state, effect1setup, pic1, pic2); }
