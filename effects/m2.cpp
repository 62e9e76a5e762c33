// Effect2: the stripe rotozoomer, five equal zooms turning fast.
#include "driver/buffers.h"
#include "effects/rotozoom.h"

// The stripe textures are constant along each column, so only u shapes the
// picture; the rows are centred as in Effect1, about texel row 128.
const rotosetup effect2setup = {
    {0, 20, 40, 60, 80},
    {-260, -260, -260, -260, -260},
    {35, 25, 15, 5, 0},
    3,      // angle step
    0,      // the counter wraps at once: no cascade within a scene
    32768,  // centre at texel row 128
    80,
    25,  // column centring
    80,
    50,  // row centring
};

rotostate effect2state;

void Effect2Init() { rotozoom_init(effect2state, effect2setup); }

void Effect2() { rotozoom_frame(effect2state, effect2setup, pic1, pic2); }
