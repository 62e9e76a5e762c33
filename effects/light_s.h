// Small light sprites: soft circular glows of 40 x 20 pixels, generated once
// into a store of six slots and added onto work buffers with saturation.
#pragma once
#include "platform/types.h"

constexpr int SPRITE_W = 40;
constexpr int SPRITE_H = 20;
constexpr int SPRITE_BYTES = SPRITE_W * SPRITE_H * 3;  // 2,400
constexpr int SPRITE_SLOTS = 6;

// Slot n starts at byte 2,400 * n; rows of 120 bytes, red, green, blue.
extern byte kisfenykey[SPRITE_SLOTS * SPRITE_BYTES];

// Sprite generators: fill one slot completely. (r1, g1, b1) is the rim
// colour, (r2, g2, b2) the core colour; each routine has its own profile.
void kisfeny_create(int slot, byte r1, byte g1, byte b1, byte r2, byte g2, byte b2);
void kisfeny1_create(int slot, byte r1, byte g1, byte b1, byte r2, byte g2, byte b2);
void kisfeny2_create(int slot, byte r1, byte g1, byte b1, byte r2, byte g2, byte b2);
void kisfeny3_create(int slot, byte r1, byte g1, byte b1, byte r2, byte g2, byte b2);
void kisfeny4_create(int slot, byte r1, byte g1, byte b1, byte r2, byte g2, byte b2);
void kisfeny5_create(int slot, byte r1, byte g1, byte b1, byte r2, byte g2, byte b2);

// Adds sprite `slot` centred at (x, y) onto a work buffer, saturating at
// 255. Only sprites wholly inside the frame are drawn (20 <= x <= 300,
// 10 <= y <= 90); any other position draws nothing.
void kisfeny_put(int slot, sdword x, sdword y, byte* destination);
