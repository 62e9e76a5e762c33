// Layered rotozoomers (modules m1, m2, m3).
//
// Each effect draws five rotated and zoomed copies ("layers") of the
// 256 x 256 index texture at the start of pic1 into the indexed frame at the
// start of pic2 (100 rows of 320 bytes, one texel covering two bytes).
// Layer n has its own angle, zoom and brightness threshold; texels at or
// below the threshold turn black, and in layers 2 to 5 the texel value 0 is
// transparent.
#pragma once
#include "platform/types.h"

constexpr int ROTO_LAYERS = 5;
constexpr int ROTO_ROWS = 100;
constexpr int ROTO_TEXELS = 160;          // texels per output row
constexpr dword ROTO_FRAME_SIZE = 32000;  // 320 x 100 palette indices

// What makes one rotozoomer itself; never changes.
struct rotosetup {
    byte angle0[ROTO_LAYERS];  // initial angles (256 units a turn)
    sword zoom0[ROTO_LAYERS];  // zooms; restored at every cascade
    byte threshold[ROTO_LAYERS];
    byte anglestep;  // added to every angle after each frame
    word cascade0;   // cascade counter after Init
    word v0;         // texture row of the rotation centre, 8.8
    // Centring of the first texel: us = 32768 - cu_du*du - cu_dur*dur,
    // vs = v0 - cv_dv*dv - cv_dvr*dvr.
    sdword cu_du, cu_dur, cv_dv, cv_dvr;
};

// The state one rotozoomer keeps between calls.
struct rotostate {
    byte angle[ROTO_LAYERS];
    sword zoom[ROTO_LAYERS];
    word cascade;
};

extern const rotosetup effect1setup, effect2setup, effect3setup;
extern rotostate effect1state, effect2state, effect3state;

// Greetings (texture: the scroll buffer).
void Effect1Init();
void Effect1();
// Stripes of plazmabug4 / plazmabug5.
void Effect2Init();
void Effect2();
// Plasma of plazmabug3.
void Effect3Init();
void Effect3();

// The shared machinery of the three effects.
void rotozoom_init(rotostate& state, const rotosetup& setup);
// One layer over the whole frame. Layer 1 is opaque; the others leave the
// frame unchanged where the texel is 0.
void rotozoom_layer(const byte* texture, byte* frame, byte angle, sword zoom, byte threshold, bool opaque,
                    const rotosetup& setup);
// Draws all five layers, then advances the angles and the cascade.
void rotozoom_frame(rotostate& state, const rotosetup& setup, const byte* texture, byte* frame);
