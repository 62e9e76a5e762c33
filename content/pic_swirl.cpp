// The swirl picture (file 5): marbled colour bands spiralling into the centre,
// mid-dark so that white lines and lights read over it.
#include "content/generators.h"
#include "content/screen_space.h"

Bytes make_swirl_picture() {
    constexpr int W = 320, SH = 200;
    constexpr float pi = 3.14159265f;
    const std::vector<Stop> bands = {
        {0.00f, rgb(30, 8, 60)},   {0.18f, rgb(110, 30, 140)}, {0.30f, rgb(20, 90, 120)}, {0.45f, rgb(10, 40, 70)},
        {0.60f, rgb(160, 70, 40)}, {0.70f, rgb(60, 15, 40)},   {0.85f, rgb(120, 20, 90)}, {1.00f, rgb(30, 8, 60)},
    };
    Image screen(W, SH);
    for (int y = 0; y < SH; ++y)
        for (int x = 0; x < W; ++x) {
            const float dx = x - 160.0f, dy = y - 100.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = std::atan2(dy, dx);
            // Marble: the spiral coordinate disturbed by folded noise.
            const float warp = fbm(x * 0.012f, y * 0.012f, 11, 5);
            const float warp2 = fbm(x * 0.03f + warp * 3, y * 0.03f, 12, 4);
            float s = a / (2 * pi) * 3.0f + std::log(r + 8.0f) * 1.6f + warp * 1.8f + warp2 * 0.5f;
            s -= std::floor(s);
            Rgb c = ramp(bands, s);
            // Fine veins along the bands and a sheen at their crests.
            const float vein = std::pow(std::fabs(std::sin((s * 6 + warp2 * 2) * pi)), 18.0f);
            const float sheen = std::pow(0.5f + 0.5f * std::sin(s * 2 * pi * 2 + warp * 4), 6.0f);
            c = c * (0.75f + 0.35f * sheen) + rgb(200, 170, 255) * (vein * 0.18f);
            // Darker towards the middle, where the sphere and lights sit.
            const float dim = 0.55f + 0.45f * smoothstepf(20.0f, 150.0f, r);
            screen.at(x, y) = c * dim;
        }
    return to_rgb_bytes(fold_rows(screen));
}
