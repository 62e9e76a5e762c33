// Adding a small light sprite onto a work buffer.
#include "effects/light_s.h"

byte kisfenykey[SPRITE_SLOTS * SPRITE_BYTES];

void kisfeny_put(int slot, sdword x, sdword y, byte* destination) {
    if (x < 20 || x > 300 || y < 10 || y > 90) return;
    if (slot < 0 || slot >= SPRITE_SLOTS) return;
    const byte* sprite = kisfenykey + SPRITE_BYTES * slot;
    byte* row = destination + 960 * (y - 10) + 3 * (x - 20);
    for (int b = 0; b < SPRITE_H; ++b) {
        for (int i = 0; i < SPRITE_W * 3; ++i) {
            const int sum = row[i] + sprite[i];
            row[i] = static_cast<byte>(sum > 255 ? 255 : sum);
        }
        row += 960;
        sprite += SPRITE_W * 3;
    }
}
