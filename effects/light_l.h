// The large light and the lens flare built from it.
#pragma once
#include "platform/types.h"

constexpr int LIGHT_SIZE = 128;  // the light image is 128 x 128 pixels

// Adds the large light (every second row of a 128 x 128 image, so 128 x 64)
// centred at (x, y) onto a work buffer, saturating at 255. Rows outside
// 0..99 and columns outside 0..319 are left out.
void nagyfeny_out(sdword x, sdword y, const byte* light, byte* destination);

// Lens flare for a light at (x, y): the large light from pic3 and six small
// sprites (slots 0-4) along the line through the screen centre, into pic2.
void nagyfeny_put(sdword x, sdword y);
