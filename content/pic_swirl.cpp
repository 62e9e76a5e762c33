// The swirl picture (file 5): broad ribbons of saturated colour spiralling into the
// centre, each ribbon rounded by a soft sheen, their contours smooth (the marbling is
// slow, low-frequency noise). Mid-bright overall, darker towards the middle where the
// wireframe sphere and its lights sit, so white lines read over it.
#include "content/generators.h"
#include "content/screen_space.h"

Bytes make_swirl_picture() {
    constexpr int W = 320, SH = 200;
    constexpr float pi = 3.14159265f;
    // One turn of the spiral coordinate runs through the whole ramp; it ends where it starts.
    const std::vector<Stop> bands = {
        {0.00f, rgb(90, 30, 200)},  {0.16f, rgb(220, 50, 170)}, {0.30f, rgb(255, 120, 60)}, {0.42f, rgb(250, 200, 80)},
        {0.55f, rgb(40, 190, 170)}, {0.70f, rgb(30, 110, 230)}, {0.85f, rgb(60, 40, 170)},  {1.00f, rgb(90, 30, 200)},
    };
    Image screen(W, SH);
    for (int y = 0; y < SH; ++y)
        for (int x = 0; x < W; ++x) {
            const float dx = x - 160.0f, dy = y - 100.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = std::atan2(dy, dx);
            // Marbling: the spiral coordinate bent by slow noise only, so the contours stay smooth.
            const float warp = fbm(x * 0.008f, y * 0.008f, 11, 2) - 0.5f;
            float s = a / (2 * pi) * 2.0f + std::log(r + 10.0f) * 1.1f + warp * 0.9f;
            s -= std::floor(s);
            Rgb c = ramp(bands, s);
            // Each of the six ribbons a turn is rounded: bright along its crest, dark in the folds.
            const float crest = 0.5f + 0.5f * std::cos(s * 2 * pi * 6.0f);
            c = c * (0.5f + 0.5f * crest) + rgb(255, 240, 255) * (0.22f * std::pow(crest, 12.0f));
            // Darker towards the middle, where the sphere and lights sit.
            const float dim = 0.5f + 0.5f * smoothstepf(15.0f, 130.0f, r);
            screen.at(x, y) = c * dim;
        }
    return to_rgb_bytes(fold_rows(screen));
}
