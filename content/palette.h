// Palettes: 256 entries of red, green, blue, each 0..63.
#pragma once
#include <vector>

#include "content/raster.h"

// Samples a ramp (colours on the 0..255 scale) at 256 points; entry i takes ramp(i / 255).
Bytes palette_from_ramp(const std::vector<Stop>& stops);
// A colour on the 0..255 scale as a 6-bit palette value per channel.
void put_palette_entry(Bytes& pal, int index, Rgb c);
