// The layer loop and the cascade shared by Effect1, Effect2 and Effect3.
#include "effects/rotozoom.h"

#include "effects/tables.h"

void rotozoom_init(rotostate& state, const rotosetup& setup) {
    for (int n = 0; n < ROTO_LAYERS; n++) {
        state.angle[n] = setup.angle0[n];
        state.zoom[n] = setup.zoom0[n];
    }
    state.cascade = setup.cascade0;
}

// A table entry times the zoom, shifted right by 8 (arithmetically) and cut
// to 16 bits.
static word zoomstep(sdword entry, sword zoom) {
    return static_cast<word>((entry * zoom) >> 8);
}

void rotozoom_layer(const byte* texture, byte* frame, byte angle, sword zoom,
                    byte threshold, bool opaque, const rotosetup& setup) {
    const word du = zoomstep(stepcos[angle], zoom);
    const word dv = zoomstep(stepsin[angle], zoom);
    const word dur = zoomstep(rowsin[angle], zoom);
    const word dvr = zoomstep(rowcos[angle], zoom);

    word us = static_cast<word>(32768 - setup.cu_du * du - setup.cu_dur * dur);
    word vs = static_cast<word>(setup.v0 - setup.cv_dv * dv - setup.cv_dvr * dvr);

    for (int j = 0; j < ROTO_ROWS; j++) {
        word u = us;
        word v = vs;
        byte* out = frame + j * 320;
        for (int i = 0; i < ROTO_TEXELS; i++, out += 2) {
            u = static_cast<word>(u + du);
            v = static_cast<word>(v + dv);
            const byte t = texture[(v & 0xFF00u) | (u >> 8)];
            if (!opaque && t == 0) continue;
            const byte c = t > threshold ? static_cast<byte>(t - threshold) : 0;
            out[0] = c;
            out[1] = c;
        }
        us = static_cast<word>(us + dur);
        vs = static_cast<word>(vs + dvr);
    }
}

void rotozoom_frame(rotostate& state, const rotosetup& setup, const byte* texture, byte* frame) {
    for (int n = 0; n < ROTO_LAYERS; n++)
        rotozoom_layer(texture, frame, state.angle[n], state.zoom[n], setup.threshold[n], n == 0, setup);

    for (int n = 0; n < ROTO_LAYERS; n++)
        state.angle[n] = static_cast<byte>(state.angle[n] + setup.anglestep);

    state.cascade = static_cast<word>(state.cascade - 1);
    if (state.cascade == 0) {
        // Each layer takes the angle of the layer above it, so the echoes
        // fall in line one by one.
        for (int n = ROTO_LAYERS - 1; n > 0; n--) state.angle[n] = state.angle[n - 1];
        for (int n = 0; n < ROTO_LAYERS; n++) state.zoom[n] = setup.zoom0[n];
        state.cascade = 3;
    }
}
