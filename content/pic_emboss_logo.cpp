// The rendered logo (file 9): KELVO embossed in brushed copper, lit from the top
// left, on pure black. The red channel is the height of the relief (the show lights
// it with a moving lamp, and red 0 gets no light), green and blue carry the shading.
#include "content/generators.h"
#include "content/screen_space.h"
#include "content/text_render.h"

Bytes make_emboss_logo() {
    constexpr int W = 320, SH = 200;
    const TextStyle style = fit_width({fonts::sans_bold, 100, 150, 8}, "KELVO", 290);
    Mask cov = text_coverage(style, "KELVO", W, SH, 160, 100);
    Mask inside = distance_field(cov, false);
    const float bevel = 11.0f;
    Mask height(W, SH);
    for (int y = 0; y < SH; ++y)
        for (int x = 0; x < W; ++x) {
            if (cov.at(x, y) < 0.5f) continue;
            const float t = clamp01((inside.at(x, y) - 0.5f) / bevel);
            const float dome = std::sqrt(1.0f - (1.0f - t) * (1.0f - t));
            const float brushed = fbm(x * 0.6f, y * 0.04f, 31, 3) - 0.5f;   // streaks along the rows
            const float groove = t >= 1.0f ? 0.5f + 0.5f * std::cos((y - 100) * 0.9f) : 1.0f;
            height.at(x, y) = dome * (0.92f + 0.08f * groove) + brushed * 0.06f * t;
        }
    Mask smooth = blur(height, 1.2f);
    Image screen(W, SH);
    for (int y = 0; y < SH; ++y)
        for (int x = 0; x < W; ++x) {
            const float c = cov.at(x, y);
            if (c <= 0) continue;
            float nx, ny, nz;
            height_normal(smooth, x, y, bevel, nx, ny, nz);
            const float lx = -0.5f, ly = -0.6f, lz = 0.62f;  // light from the top left
            const float diffuse = clamp01(nx * lx + ny * ly + nz * lz);
            const float hz = 2 * nz * nz - 1;  // reflected view ray's z for the highlight
            const float spec = std::pow(clamp01((2 * nz * nx) * lx + (2 * nz * ny) * ly + hz * lz), 30.0f);
            const float h = height.at(x, y);
            Rgb col;
            col.r = 90 + 165 * h;  // copper: red rises with the relief
            col.g = 25 + 150 * std::pow(diffuse, 1.5f) + 100 * spec;
            col.b = 15 + 60 * diffuse + 120 * spec;
            screen.at(x, y) = col * clamp01(c);
        }
    Bytes out = to_rgb_bytes(fold_rows(screen));
    // Where the relief is 0 the show gives no light: keep such pixels (the faint edge of
    // the anti-aliasing) exactly black with the background.
    for (std::size_t i = 0; i < out.size(); i += 3)
        if (out[i] == 0) out[i + 1] = out[i + 2] = 0;
    return out;
}
