/*
 * Builds 768-byte palettes of three 6-bit channels per entry from colour ramps sampled at 256
 * points.
 */
#include "content/palette.h"

void put_palette_entry(Bytes& pal, int index, Rgb c) {
    const float ch[3] = {c.r, c.g, c.b};
    // Each channel is clamped to 0..255, then scaled by 63/255 and rounded: 128 becomes 32.
    for (int k = 0; k < 3; ++k)
        pal[static_cast<std::size_t>(index) * 3 + k] =
            static_cast<std::uint8_t>(std::lround(clampf(ch[k], 0, 255) * 63.0f / 255.0f));
}

Bytes palette_from_ramp(const std::vector<Stop>& stops) {
    Bytes pal(768);
    for (int i = 0; i < 256; ++i) put_palette_entry(pal, i, ramp(stops, i / 255.0f));
    return pal;
}
