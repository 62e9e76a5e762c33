// The large light (file 8), 128 x 128: a white-hot centre fading through gold and
// rose to black at the rim, a faint cyan halo ring and a few thin rays. The show
// draws only its even rows, added onto the frame, so everything reaches black
// before the picture's edge.
#include "content/generators.h"
#include "content/raster.h"

Bytes make_large_light() {
    constexpr int S = 128;
    constexpr float pi = 3.14159265f;
    Image img(S, S);
    const float ray_angles[] = {0.18f, 0.95f, 1.62f, 2.41f, 3.30f, 4.02f, 4.71f, 5.55f};
    const float ray_lengths[] = {1.0f, 0.7f, 0.9f, 0.6f, 1.0f, 0.75f, 0.85f, 0.65f};
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            const float dx = (x - 63.5f) / 64.0f, dy = (y - 63.5f) / 64.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float envelope = 1.0f - smoothstepf(0.72f, 0.98f, r);
            if (envelope <= 0) continue;
            const float core = std::exp(-r * r / 0.004f);
            const float glow = std::exp(-r * r / 0.045f);
            const float wide = std::exp(-r * r / 0.16f);
            const float halo = std::exp(-std::pow((r - 0.62f) / 0.05f, 2.0f));
            float rays = 0;
            const float a = std::atan2(dy, dx);
            for (int i = 0; i < 8; ++i) {
                float d = std::fabs(std::remainder(a - ray_angles[i], 2 * pi));
                const float width = 0.9f / (1.0f + r * 48.0f);  // thin, narrowing outwards
                rays += std::exp(-std::pow(d * r * 64.0f / 1.2f, 2.0f)) *
                        (1.0f - smoothstepf(0.0f, ray_lengths[i] * 0.9f, r)) * (0.5f + width);
            }
            Rgb c = rgb(255, 255, 255) * (core * 1.4f) + rgb(255, 215, 140) * (glow * 0.95f) +
                    rgb(210, 70, 90) * (wide * 0.55f) + rgb(80, 200, 255) * (halo * 0.22f) +
                    rgb(255, 230, 200) * (rays * 0.55f);
            img.at(x, y) = c * envelope;
        }
    return to_rgb_bytes(img);
}
