// Bump lighting: the source's red channel is read as a height field and lit
// by a point light at (lx, ly) of size R. Destination pixel (x - 1, y - 1)
// is written for every source pixel x = 1..318, y = 1..98; destination
// columns 318-319 and rows 98-99 keep their content.
#pragma once
#include "platform/types.h"

void bump(const byte* source, byte* destination, sdword lx, sdword ly, sdword R);
// As bump, but a source pixel with red 0 gives a black pixel (no light).
void bumpa(const byte* source, byte* destination, sdword lx, sdword ly, sdword R);
