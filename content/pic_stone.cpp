// The stone picture (file 10): a dark slab of slate with a bevelled frame, a carved
// ring of notches, cracks, moss in the crevices and rust streaks. Every carving is a
// groove with sloping walls, lit from the top left: a bright lip on one side and a
// shadowed wall on the other, so it reads as cut into the stone. The slate is cool
// and dark, so the warm lights that the wireframe scene adds over it stand out.
#include "content/generators.h"
#include "content/screen_space.h"

Bytes make_stone_picture() {
    constexpr int W = 320, SH = 200;
    constexpr float pi = 3.14159265f;
    Mask height(W, SH);
    Mask crack(W, SH);
    for (int y = 0; y < SH; ++y)
        for (int x = 0; x < W; ++x) {
            float h = fbm(x * 0.03f, y * 0.03f, 41, 3) * 0.5f + fbm(x * 0.15f, y * 0.15f, 42, 3) * 0.05f;
            // Carved frame: a raised border stepping down to a sunken field.
            const float edge = std::min(std::min(x + 0.5f, W - x - 0.5f), std::min(y + 0.5f, SH - y - 0.5f));
            h += 0.5f * smoothstepf(10.0f, 14.0f, edge) - 0.7f * smoothstepf(20.0f, 24.0f, edge);
            // A carved ring with notches around the centre.
            const float dx = x - 160.0f, dy = y - 100.0f;
            const float r = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
            const float ring = smoothstepf(6.0f, 1.5f, std::fabs(r - 78.0f));
            const float across =
                std::fabs(std::remainder(a * 24 / (2 * pi), 1.0f)) * r * 2 * pi / 24;  // pixels from the notch's axis
            const float notch = smoothstepf(4.5f, 1.5f, across) * smoothstepf(9.0f, 5.0f, std::fabs(r - 89.0f));
            h -= 0.45f * ring + 0.35f * notch;
            // Cracks: the borders of stone cells.
            float f1, f2;
            cell_noise(x * 0.025f + fbm(x * 0.05f, y * 0.05f, 43, 2), y * 0.025f, 44, 0, f1, f2);
            const float c =
                smoothstepf(0.11f, 0.0f, f2 - f1) * smoothstepf(0.35f, 0.65f, fbm(x * 0.02f, y * 0.02f, 45, 2));
            h -= 0.45f * c;
            crack.at(x, y) = c;
            height.at(x, y) = h;
        }
    Image screen(W, SH);
    for (int y = 0; y < SH; ++y)
        for (int x = 0; x < W; ++x) {
            float nx, ny, nz;
            height_normal(height, x, y, 22.0f, nx, ny, nz);
            const float light = clamp01(nx * -0.5f + ny * -0.55f + nz * 0.67f);
            const float glint = std::pow(clamp01(nx * -0.45f + ny * -0.5f + nz * 0.74f), 20.0f);  // the lit lips
            const float grain = fbm(x * 0.4f, y * 0.4f, 46, 2);
            Rgb base = mix(rgb(40, 46, 60), rgb(62, 64, 70), fbm(x * 0.01f, y * 0.01f, 47, 3)) * (0.85f + 0.3f * grain);
            Rgb c = base * (0.2f + 1.1f * light) + rgb(150, 160, 175) * (0.5f * glint);
            // Moss where the stone lies low; rust running down from the cracks.
            const float low = smoothstepf(0.25f, -0.15f, height.at(x, y));
            const float moss = low * smoothstepf(0.45f, 0.7f, fbm(x * 0.06f, y * 0.06f, 48, 4));
            c = mix(c, rgb(50, 85, 30) * (0.5f + light), moss * 0.8f);
            float streak = 0;
            for (int k = 1; k < 26; k += 2) streak = std::max(streak, crack.get(x, y - k) * (1.0f - k / 26.0f));
            streak *= smoothstepf(0.4f, 0.7f, hash01(x / 2, 0, 49) * 0.5f + fbm(x * 0.3f, y * 0.02f, 50, 2));
            c = mix(c, rgb(120, 55, 25) * (0.6f + 0.6f * light), streak * 0.55f);
            c = c * (1.0f - 0.35f * crack.at(x, y));  // the bottom of a crack lies in shade
            screen.at(x, y) = c;
        }
    return to_rgb_bytes(fold_rows(screen));
}
