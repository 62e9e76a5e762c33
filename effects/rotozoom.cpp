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
static word zoomstep(sdword entry, sword zoom) { return static_cast<word>((entry * zoom) >> 8); }

namespace {

// The texture address of each texel of a row: texel i is at u = us + (i + 1)
// du, v = vs + (i + 1) dv (16-bit), address = v's high byte, u's high byte.
void texel_addresses(word* __restrict address, word us, word vs, word du, word dv) {
    for (int i = 0; i < ROTO_TEXELS; i++) {
        const word u = static_cast<word>(us + (i + 1) * du);
        const word v = static_cast<word>(vs + (i + 1) * dv);
        address[i] = static_cast<word>((v & 0xFF00u) | (u >> 8));
    }
}

// Texels at or below the threshold turn black; above it they lose it. Each
// covers two pixels. A see-through layer leaves the pixels of texel 0 alone.
template <bool OPAQUE>
void put_texels(byte* __restrict out, const byte* __restrict texel, byte threshold) {
    for (int i = 0; i < ROTO_TEXELS; i++) {
        const byte t = texel[i];
        const byte c = t > threshold ? static_cast<byte>(t - threshold) : 0;  // 0 for texel 0
        const byte keep = OPAQUE ? 0 : static_cast<byte>(-(t == 0));          // all ones: leave alone
        out[2 * i] = static_cast<byte>((out[2 * i] & keep) | c);
        out[2 * i + 1] = static_cast<byte>((out[2 * i + 1] & keep) | c);
    }
}

}  // namespace

void rotozoom_layer(const byte* texture, byte* frame, byte angle, sword zoom, byte threshold, bool opaque,
                    const rotosetup& setup) {
    const word du = zoomstep(stepcos[angle], zoom);
    const word dv = zoomstep(stepsin[angle], zoom);
    const word dur = zoomstep(rowsin[angle], zoom);
    const word dvr = zoomstep(rowcos[angle], zoom);

    word us = static_cast<word>(32768 - setup.cu_du * du - setup.cu_dur * dur);
    word vs = static_cast<word>(setup.v0 - setup.cv_dv * dv - setup.cv_dvr * dvr);

    // A row at a time: the texel addresses in one vector pass, the texels
    // fetched, then thresholded and written (each texel covers two pixels)
    // in another.
    for (int j = 0; j < ROTO_ROWS; j++) {
        word address[ROTO_TEXELS];
        texel_addresses(address, us, vs, du, dv);
        byte texel[ROTO_TEXELS];
        for (int i = 0; i < ROTO_TEXELS; i++) texel[i] = texture[address[i]];
        if (opaque)
            put_texels<true>(frame + j * 320, texel, threshold);
        else
            put_texels<false>(frame + j * 320, texel, threshold);
        us = static_cast<word>(us + dur);
        vs = static_cast<word>(vs + dvr);
    }
}

void rotozoom_frame(rotostate& state, const rotosetup& setup, const byte* texture, byte* frame) {
    for (int n = 0; n < ROTO_LAYERS; n++)
        rotozoom_layer(texture, frame, state.angle[n], state.zoom[n], setup.threshold[n], n == 0, setup);

    for (int n = 0; n < ROTO_LAYERS; n++) state.angle[n] = static_cast<byte>(state.angle[n] + setup.anglestep);

    state.cascade = static_cast<word>(state.cascade - 1);
    if (state.cascade == 0) {
        // Each layer takes the angle of the layer above it, so the echoes
        // fall in line one by one.
        for (int n = ROTO_LAYERS - 1; n > 0; n--) state.angle[n] = state.angle[n - 1];
        for (int n = 0; n < ROTO_LAYERS; n++) state.zoom[n] = setup.zoom0[n];
        state.cascade = 3;
    }
}
