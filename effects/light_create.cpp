// The sprite generators. For each sprite pixel the distance d from the
// centre (column 20, row 10, rows counted double so the glow looks round
// on screen) is held in single precision; each profile turns d and one
// channel's rim and core arguments into that channel's value, which is
// truncated toward zero and stored, values above 255 as 255.
#include <cmath>

#include "effects/light_s.h"

namespace {

template <typename Profile>
void create_sprite(int slot, const byte rim[3], const byte core[3], Profile profile) {
    if (slot < 0 || slot >= SPRITE_SLOTS) return;
    byte* out = kisfenykey + SPRITE_BYTES * slot;
    for (int b = 0; b < SPRITE_H; ++b) {
        for (int a = 0; a < SPRITE_W; ++a) {
            const int da = a - 20;
            const int db = 2 * b - 20;
            const float d = std::sqrt(static_cast<float>(da * da + db * db));
            for (int ch = 0; ch < 3; ++ch) {
                const double value = profile(d, static_cast<int>(rim[ch]), static_cast<int>(core[ch]));
                const long v = static_cast<long>(value);
                *out++ = static_cast<byte>(v > 255 ? 255 : (v < 0 ? 0 : v));
            }
        }
    }
}

}  // namespace

// Glow: core colour at the centre fading to the rim colour at d = 10, then
// to black at d = 19.
void kisfeny_create(int slot, byte r1, byte g1, byte b1, byte r2, byte g2, byte b2) {
    const byte rim[3] = {r1, g1, b1}, core[3] = {r2, g2, b2};
    create_sprite(slot, rim, core, [](float d, int c1, int c2) -> double {
        if (d > 19) return 0;
        if (d >= 10) return c1 * (20 - d) / 10;
        return c1 + (c2 - c1) * (10 - d) / 10;
    });
}

// Flat disc of the core colour, radius 9, with a soft edge to 11.
void kisfeny1_create(int slot, byte r1, byte g1, byte b1, byte r2, byte g2, byte b2) {
    const byte rim[3] = {r1, g1, b1}, core[3] = {r2, g2, b2};
    create_sprite(slot, rim, core, [](float d, int, int c2) -> double {
        if (d > 11) return 0;
        if (d >= 9) return c2 * (11 - d) / 2;
        return c2;
    });
}

// Flat disc of the core colour, radius 13, with a soft edge to 15.
void kisfeny2_create(int slot, byte r1, byte g1, byte b1, byte r2, byte g2, byte b2) {
    const byte rim[3] = {r1, g1, b1}, core[3] = {r2, g2, b2};
    create_sprite(slot, rim, core, [](float d, int, int c2) -> double {
        if (d > 15) return 0;
        if (d >= 13) return c2 * (15 - d) / 2;
        return c2;
    });
}

// Small glow: core to rim within d = 4, rim to black at d = 8.
void kisfeny3_create(int slot, byte r1, byte g1, byte b1, byte r2, byte g2, byte b2) {
    const byte rim[3] = {r1, g1, b1}, core[3] = {r2, g2, b2};
    create_sprite(slot, rim, core, [](float d, int c1, int c2) -> double {
        if (d > 8) return 0;
        if (d >= 4) return c1 * 0.25 * (8 - d);
        return c1 + (c2 - c1) * 0.25 * (4 - d);
    });
}

// Glow: core to rim within d = 7; the outer zone starts at 7/6 of the rim
// colour and fades to black at d = 14.
void kisfeny4_create(int slot, byte r1, byte g1, byte b1, byte r2, byte g2, byte b2) {
    const byte rim[3] = {r1, g1, b1}, core[3] = {r2, g2, b2};
    create_sprite(slot, rim, core, [](float d, int c1, int c2) -> double {
        if (d > 14) return 0;
        if (d >= 7) return c1 * (14 - d) / 6;
        return c1 + (c2 - c1) * (7 - d) / 7;
    });
}

// Ring of the core colour (13 <= d < 17) with a soft outer edge, a
// three-quarter border and a half-bright core.
void kisfeny5_create(int slot, byte r1, byte g1, byte b1, byte r2, byte g2, byte b2) {
    const byte rim[3] = {r1, g1, b1}, core[3] = {r2, g2, b2};
    create_sprite(slot, rim, core, [](float d, int, int c2) -> double {
        if (d > 19) return 0;
        if (d >= 17) return c2 * (19 - d) / 2;
        if (d >= 13) return c2;
        if (d >= 12) return (c2 / 4) * 3;
        return c2 / 2;
    });
}
