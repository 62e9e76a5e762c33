// Tables the effects look up every frame instead of computing per pixel:
// the three deformation tables built at start-up, the tunnel's angle/depth
// table loaded from the archive, and the small wave and step tables.
#pragma once
#include "platform/types.h"

constexpr int SCREEN_W = 320;
constexpr int SCREEN_H = 100;
constexpr int SCREEN_PIXELS = SCREEN_W * SCREEN_H;  // 32,000

// Deformation tables: one (U, V) pair per work-buffer pixel in row order,
// U = 3 * source column, V = 3 * source row; entry i is [2i], [2i + 1].
// A reader forms the source byte offset as 320 * V + U.
extern sdword pregen[2 * SCREEN_PIXELS];   // lens, later the zoom table
extern sdword pregen2[2 * SCREEN_PIXELS];  // stronger lens (drifts under hullam5)
extern sdword pregen3[2 * SCREEN_PIXELS];  // swirl

// Tunnel angle/depth table (per pixel the angle byte, then the depth
// byte), filled from the archive.
#include "effects/angrad.h"

void pregeneralo();   // swirl into pregen3
void pregeneralo2();  // lens into pregen
void pregeneralo3();  // stronger lens into pregen2
void pregeneralo4();  // zoom by 1/0.95 into pregen, replacing the lens

// Constant tables, filled before main runs.
extern byte tunnelwave1[256];
extern byte tunnelwave2[256];
extern byte tunnelwave3[256];
constexpr int PLAZMAWAVE_SIZE = 721;
extern byte plazmawave[PLAZMAWAVE_SIZE];

// Rotozoom steps; index = angle in 256ths of a turn.
extern sword stepsin[256];
extern sword stepcos[256];
extern sword rowcos[256];
extern sword rowsin[256];

// Wireframe rotation; index = angle in 256ths of a turn.
extern sdword vectsin[256];
extern sdword vectcos[256];
