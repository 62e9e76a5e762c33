// Small helpers for tests that look at work buffers (320 x 100, RGB).
#pragma once
#include <array>
#include <vector>

#include "platform/types.h"

using Rgb = std::array<int, 3>;

// Rows are 320 pixels of 3 bytes, hence the stride of 960; pixel (319, 99) starts at byte 95,997.
inline Rgb pixel_at(const byte* buffer, int xp, int yp) {
    const byte* p = buffer + 960 * yp + 3 * xp;
    return {p[0], p[1], p[2]};
}

inline void set_pixel(byte* buffer, int xp, int yp, Rgb c) {
    byte* p = buffer + 960 * yp + 3 * xp;
    p[0] = static_cast<byte>(c[0]);
    p[1] = static_cast<byte>(c[1]);
    p[2] = static_cast<byte>(c[2]);
}

// Row 0 with x past 319 runs on into row 1, since 960 = 320 x 3.
inline void fill_rgb(byte* buffer, int pixels, Rgb c) {
    for (int i = 0; i < pixels; ++i) set_pixel(buffer, i, 0, c);
}
