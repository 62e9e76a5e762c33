// Adding a small light sprite onto a work buffer.
#include "effects/light_s.h"

byte kisfenykey[SPRITE_SLOTS * SPRITE_BYTES];

namespace {

// Bytes [from, to) of the sprite added onto the buffer, saturating at 255.
template <int FROM, int TO>
inline void add_bytes(byte* __restrict row, const byte* __restrict sprite) {
    for (int i = FROM; i < TO; ++i) {
        const int sum = row[i] + sprite[i];
        row[i] = static_cast<byte>(sum > 255 ? 255 : sum);
    }
}

// One row: the whole 16-byte groups in a loop the compiler turns into
// vector code, then the rest.
void add_row(byte* row, const byte* sprite) {
    constexpr int WHOLE = SPRITE_W * 3 / 16 * 16;
    add_bytes<0, WHOLE>(row, sprite);
    add_bytes<WHOLE, SPRITE_W * 3>(row, sprite);
}

}  // namespace

void kisfeny_put(int slot, sdword x, sdword y, byte* destination) {
    if (x < 20 || x > 300 || y < 10 || y > 90) return;
    if (slot < 0 || slot >= SPRITE_SLOTS) return;
    const byte* sprite = kisfenykey + SPRITE_BYTES * slot;
    byte* row = destination + 960 * (y - 10) + 3 * (x - 20);
    for (int b = 0; b < SPRITE_H; ++b) {
        add_row(row, sprite);
        row += 960;
        sprite += SPRITE_W * 3;
    }
}
