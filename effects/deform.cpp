// The hullam family: one table read and a 3-byte copy per pixel. hullam5
// moves every entry of its table one source column right per call and tints
// red with the moved U; hullam7 tints red with U.
#include "effects/deform.h"

#include "effects/tables.h"

namespace {

// Copies through the table; Tint returns what to add to red, given U.
template <typename Tint>
void deform(const sdword* table, const byte* source, byte* destination, Tint tint) {
    for (int i = 0; i < SCREEN_PIXELS; ++i) {
        const sdword U = table[2 * i];
        const sdword V = table[2 * i + 1];
        const byte* s = source + (320 * V + U);
        byte* o = destination + 3 * i;
        o[0] = static_cast<byte>(s[0] + tint(U));
        o[1] = s[1];
        o[2] = s[2];
    }
}

}  // namespace

void hullam(const byte* source, byte* destination) {
    deform(pregen, source, destination, [](sdword) { return 0; });
}

void hullam4(const byte* source, byte* destination) {
    deform(pregen2, source, destination, [](sdword) { return 0; });
}

void hullam5(const byte* source, byte* destination) {
    sdword* table = pregen2;
    for (int i = 0; i < SCREEN_PIXELS; ++i) {
        const sdword U = table[2 * i];
        const sdword V = table[2 * i + 1];
        const byte* s = source + (320 * V + U);  // from the old U
        const sdword moved = U + 3;
        table[2 * i] = moved;
        byte* o = destination + 3 * i;
        o[0] = static_cast<byte>(s[0] + (moved & 255));
        o[1] = s[1];
        o[2] = s[2];
    }
}

void hullam6(const byte* source, byte* destination) {
    deform(pregen3, source, destination, [](sdword) { return 0; });
}

void hullam7(const byte* source, byte* destination) {
    deform(pregen3, source, destination, [](sdword U) { return U & 255; });
}
