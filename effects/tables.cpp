// The per-pixel deformation tables. Each builder walks the screen row by row
// around the centre pixel (160, 50) and stores 3 * the truncated source
// position. Arithmetic is in double precision except the named factor a,
// which is rounded to single precision before use.
#include "effects/tables.h"

#include <cmath>

sdword pregen[2 * SCREEN_PIXELS];
sdword pregen2[2 * SCREEN_PIXELS];
sdword pregen3[2 * SCREEN_PIXELS];

namespace {

// Truncation toward zero, as the show converts reals to integers.
sdword trunc_int(double v) { return static_cast<sdword>(v); }

// A lens: a pixel at distance r takes its colour from r * (1 - r / radius).
void build_lens(sdword* table, double radius) {
    sdword* entry = table;
    for (int y = 0; y < SCREEN_H; ++y) {
        for (int x = 0; x < SCREEN_W; ++x) {
            const double X = x - 160;
            const double Y = y - 50;
            const double r = std::sqrt(X * X + Y * Y);
            const float a = static_cast<float>(1 - r / radius);
            entry[0] = 3 * trunc_int(X * a + 160);
            entry[1] = 3 * trunc_int(Y * a + 50);
            entry += 2;
        }
    }
}

}  // namespace

void pregeneralo() {
    sdword* entry = pregen3;
    for (int y = 0; y < SCREEN_H; ++y) {
        for (int x = 0; x < SCREEN_W; ++x) {
            const double X = x - 160;
            const double Y = y - 50;
            const double r = std::sqrt(X * X + Y * Y);
            // The ripple's constant is 3.14159 as written, not pi.
            const float a = static_cast<float>(std::sin(r / 334 * 3.14159 * 28) / 10);
            const double ca = std::cos(static_cast<double>(a));
            const double sa = std::sin(static_cast<double>(a));
            entry[0] = 3 * trunc_int(X * ca + Y * sa + 160);
            entry[1] = 3 * trunc_int(Y * ca - X * sa + 50);
            entry += 2;
        }
    }
}

void pregeneralo2() { build_lens(pregen, 300); }

void pregeneralo3() { build_lens(pregen2, 200); }

void pregeneralo4() {
    // 0.95 held in single precision (0.949999988...): exact products fall
    // just below the whole number and truncate one step toward zero.
    const float k = 0.95f;
    const double kd = k;
    sdword* entry = pregen;
    for (int y = 0; y < SCREEN_H; ++y) {
        for (int x = 0; x < SCREEN_W; ++x) {
            const double X = x - 160;
            const double Y = y - 50;
            entry[0] = 3 * (trunc_int(X * kd) + 160);
            entry[1] = 3 * (trunc_int(Y * kd) + 50);
            entry += 2;
        }
    }
}
