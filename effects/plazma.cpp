// Every term depends on either the column or the row alone, so each call
// sums the column terms once per column and the row terms once per row;
// the per-pixel work is the byte additions and the XOR of the formulas.
// The truecolour plasmas count c = 320 - x and r = 100 - y, the textures
// c = 256 - x and r = 256 - y, so the patterns run from the bottom right.
#include "effects/plazma.h"

#include <cstring>

#include "effects/tables.h"

namespace {
constexpr dword PHASE_START = 178;
}

dword plazmaphase = PHASE_START;
dword plazmaphase3 = PHASE_START;
dword plazmaphase4 = PHASE_START;
dword plazmaphase5 = PHASE_START;

void plazma_reset() { plazmaphase = plazmaphase3 = plazmaphase4 = plazmaphase5 = PHASE_START; }

namespace {

inline byte w(dword i) { return plazmawave[i]; }

// Advances a phase; returns the wave value at the new phase, taken before
// the wrap from 360 back to 1.
byte step_phase(dword& phase) {
    ++phase;
    const byte base = w(phase);
    if (phase > 359) phase = 1;
    return base;
}

inline byte keep(byte v) { return v > 150 ? v : 0; }

}  // namespace

void plazmabug(byte* destination) {
    const byte base = step_phase(plazmaphase);
    const dword p = plazmaphase;
    byte colsum[SCREEN_W];   // w(c + 1) + w(c + p + 1)
    byte coltail[SCREEN_W];  // w(c + p)
    for (int x = 0; x < SCREEN_W; ++x) {
        const dword c = SCREEN_W - x;
        colsum[x] = static_cast<byte>(w(c + 1) + w(c + p + 1));
        coltail[x] = w(c + p);
    }
    for (int y = 0; y < SCREEN_H; ++y) {
        const dword r = SCREEN_H - y;
        const byte rowred = static_cast<byte>(w(r + 2) - base);
        const byte rowgreen = w(r);
        byte* o = destination + 960 * y;
        for (int x = 0; x < SCREEN_W; ++x) {
            const byte red = static_cast<byte>(colsum[x] + rowred);
            const byte green = static_cast<byte>(red + rowgreen);
            o[0] = red;
            o[1] = green;
            o[2] = static_cast<byte>(green + coltail[x]);
            o += 3;
        }
    }
}

void plazmabug2(byte* destination) {
    const byte base = step_phase(plazmaphase);
    const dword p = plazmaphase;
    byte colsum[SCREEN_W];  // w(c + 1) + w(c + p + 1)
    for (int x = 0; x < SCREEN_W; ++x) {
        const dword c = SCREEN_W - x;
        colsum[x] = static_cast<byte>(w(c + 1) + w(c + p + 1));
    }
    for (int y = 0; y < SCREEN_H; ++y) {
        const dword r = SCREEN_H - y;
        const byte rowsum = w(r + 2);
        const byte rowxor = w(r + p + 2);
        const byte rowgreen = w(r);
        byte* o = destination + 960 * y;
        for (int x = 0; x < SCREEN_W; ++x) {
            const byte sum = static_cast<byte>(colsum[x] + rowsum);
            const byte red = static_cast<byte>((sum ^ rowxor) - base);
            const byte green = static_cast<byte>(red + rowgreen);
            o[0] = red;
            o[1] = green;
            o[2] = green;
            o += 3;
        }
    }
}

void plazmabug3(byte* destination) {
    step_phase(plazmaphase3);
    const dword p = plazmaphase3;
    byte colsum[256];
    for (int x = 0; x < 256; ++x) {
        const dword c = 256 - x;
        colsum[x] = static_cast<byte>(w(c + 1) + w(c + p + 1));
    }
    for (int y = 0; y < 256; ++y) {
        const dword r = 256 - y;
        const byte rowsum = w(r + 2);
        const byte rowxor = w(r + p + 2);
        byte* o = destination + 256 * y;
        for (int x = 0; x < 256; ++x) o[x] = keep(static_cast<byte>(static_cast<byte>(colsum[x] + rowsum) ^ rowxor));
    }
}

void plazmabug4(byte* destination) {
    step_phase(plazmaphase4);
    const dword p = plazmaphase4;
    // Vertical stripes: every row is the same.
    byte* row0 = destination;
    for (int x = 0; x < 256; ++x) {
        const dword c = 256 - x;
        row0[x] = keep(static_cast<byte>(w(c + 1) + w(c + p + 1) + (c & 255)));
    }
    for (int y = 1; y < 256; ++y) std::memcpy(destination + 256 * y, row0, 256);
}

void plazmabug5(byte* destination) {
    step_phase(plazmaphase5);
    const dword p = plazmaphase5;
    // Vertical stripes: every row is the same.
    byte* row0 = destination;
    for (int x = 0; x < 256; ++x) {
        const dword c = 256 - x;
        const byte sum = static_cast<byte>(w(c + 1) + w(c + p + 1));
        row0[x] = keep(static_cast<byte>((sum ^ ((c + p) & 255)) + (c & 255)));
    }
    for (int y = 1; y < 256; ++y) std::memcpy(destination + 256 * y, row0, 256);
}
