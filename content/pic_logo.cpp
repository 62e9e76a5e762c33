// The logo picture (file 7), 640 x 100: KELVO in chrome on the left half, the title
// VORN glowing on the right half, over one continuous night sky with a horizon and
// a grid floor, so that the scroll from one half to the other runs seamlessly.
// Shapes are worked out at screen proportions (rows doubled, 640 x 200 here) and
// then pairs of rows averaged.
#include <algorithm>

#include "content/generators.h"
#include "content/text_render.h"

namespace {

constexpr int W = 640, H = 100, SH = 200;  // SH: screen-proportioned height
constexpr float horizon = 172.0f;          // screen row of the horizon

Rgb sky(int x, float sy) {
    Rgb c = ramp({{0.0f, rgb(2, 2, 14)}, {0.55f, rgb(14, 8, 44)}, {0.86f, rgb(70, 16, 86)}, {1.0f, rgb(150, 40, 110)}},
                 sy / horizon);
    // Sparse stars, fewer towards the horizon.
    const int cx = x / 3, cy = static_cast<int>(sy) / 6;
    const float h = hash01(cx, cy, 77);
    if (h > 0.965f && sy < horizon - 40) {
        const float sx = cx * 3 + 1.0f, syc = cy * 6 + 3.0f;
        const float d = std::fabs(x - sx) + std::fabs(sy - syc) * 0.5f;
        c = c + rgb(200, 210, 255) * ((h - 0.965f) / 0.035f * clamp01(1.2f - d));
    }
    return c;
}

Rgb floor_colour(int x, float sy) {
    const float depth = (sy - horizon) / (SH - horizon);  // 0 at the horizon, 1 at the bottom
    Rgb c = mix(rgb(60, 10, 70), rgb(10, 2, 20), clamp01(depth * 1.4f));
    // Grid: lines across at perspective depths, lines along converging on the centre of each half.
    const float z = 1.0f / std::max(depth, 0.02f);
    const float across = std::fabs(std::fmod(z * 2.0f, 1.0f) - 0.5f);
    const float vanish = (x % 320) - 160.0f;
    const float along = std::fabs(std::fmod(vanish / std::max(depth, 0.02f) / 40.0f + 100.5f, 1.0f) - 0.5f);
    const float line =
        std::max(clamp01(1.0f - (0.5f - across) * 6.0f / z * 4.0f), clamp01(1.0f - (0.5f - along) * 40.0f * depth));
    return c + rgb(220, 60, 200) * (line * clamp01(depth * 3.0f));
}

// The chrome environment: sky above the horizon line, dark ground then warm light below.
Rgb chrome_env(float t) {
    if (t < 0)
        return ramp({{-1.2f, rgb(20, 40, 120)},
                     {-0.6f, rgb(70, 130, 230)},
                     {-0.12f, rgb(200, 235, 255)},
                     {0.0f, rgb(255, 255, 255)}},
                    t);
    return ramp({{0.0f, rgb(40, 20, 10)},
                 {0.08f, rgb(70, 30, 20)},
                 {0.45f, rgb(210, 110, 50)},
                 {0.85f, rgb(255, 220, 150)},
                 {1.2f, rgb(255, 250, 230)}},
                t);
}

void chrome_logo(Image& img) {
    const TextStyle style = fit_width({fonts::gothic_demi, 112, 150, 4}, "KELVO", 292);
    Mask cov = text_coverage(style, "KELVO", 320, SH, 160, 88);
    const float top = 42, bottom = 134;  // ink extent of the capitals, screen rows
    Mask inside = distance_field(cov, false);
    Mask outside = distance_field(cov, true);
    const float bevel = 9.0f;
    Mask height(320, SH);
    for (std::size_t k = 0; k < height.v.size(); ++k) {
        float t = clamp01((inside.v[k] - 0.5f) / bevel);
        height.v[k] = cov.v[k] >= 0.5f ? std::sqrt(1.0f - (1.0f - t) * (1.0f - t)) * bevel : 0.0f;
    }
    height = blur(height, 1.5f);
    Mask glow = blur(cov, 14.0f);
    for (int y = 0; y < SH; ++y)
        for (int x = 0; x < 320; ++x) {
            Rgb& p = img.at(x, y);
            // Dark rim and a cold glow around the letters.
            add(p, rgb(60, 120, 255), glow.at(x, y) * 0.7f);
            blend(p, rgb(0, 0, 8), clamp01(3.5f - outside.at(x, y)));
            const float c = cov.at(x, y);
            if (c <= 0) continue;
            float nx, ny, nz;
            height_normal(height, x, y, 1.0f, nx, ny, nz);
            const float ry = 2 * nz * ny, rx = 2 * nz * nx;
            const float pos = (y - (top + bottom) / 2) / ((bottom - top) / 2);  // -1 top .. 1 bottom
            Rgb col = chrome_env(pos * 0.75f + ry * 0.9f + 0.05f);
            // Specular glint from the top left.
            const float spec = std::pow(clamp01(-rx * 0.5f - ry * 0.6f + nz * 0.62f), 24.0f);
            col = col + rgb(255, 255, 255) * spec;
            blend(p, col, c);
        }
}

void glowing_title(Image& img) {
    const TextStyle style = fit_width({fonts::century_bold, 118, 132, 14}, "VORN", 280);
    Mask cov = text_coverage(style, "VORN", 320, SH, 160, 92);
    Mask inside = distance_field(cov, false);
    // Neon: a tight hot halo hugging the letters and a faint wider bloom, so the dark sky
    // still shows between them.
    Mask near = blur(cov, 3.0f), far = blur(cov, 12.0f);
    const float top = 48, bottom = 136;
    for (int y = 0; y < SH; ++y)
        for (int x = 0; x < 320; ++x) {
            Rgb& p = img.at(320 + x, y);
            const float t = clamp01((y - top) / (bottom - top));
            add(p, rgb(255, 30, 160), far.at(x, y) * 0.55f);
            add(p, mix(rgb(255, 110, 40), rgb(255, 40, 140), t), near.at(x, y) * 0.95f);
            const float c = cov.at(x, y);
            if (c <= 0) continue;
            // Deep saturated colour at the rim, running from gold at the top to magenta at
            // the foot, brightening inwards to a white-hot core along the middle of the strokes.
            const float d = inside.at(x, y);
            Rgb rim = ramp({{0.0f, rgb(255, 150, 20)}, {0.5f, rgb(255, 60, 30)}, {1.0f, rgb(220, 10, 120)}}, t);
            Rgb hot = ramp({{0.0f, rgb(255, 240, 120)}, {0.5f, rgb(255, 170, 90)}, {1.0f, rgb(255, 120, 190)}}, t);
            Rgb col = mix(rim, hot, smoothstepf(0.8f, 3.0f, d));
            col = mix(col, rgb(255, 252, 240), smoothstepf(3.0f, 6.5f, d));
            blend(p, col, c);
        }
    // A thin flare line through the title.
    for (int x = 0; x < 320; ++x) {
        const float fall = std::exp(-std::pow((x - 160) / 120.0f, 2.0f));
        for (int y = 86; y <= 98; ++y)
            add(img.at(320 + x, y), rgb(255, 200, 255), fall * std::exp(-std::pow((y - 92) / 2.0f, 2.0f)) * 0.8f);
    }
}

}  // namespace

Bytes make_logo_picture() {
    Image screen(W, SH);
    for (int y = 0; y < SH; ++y)
        for (int x = 0; x < W; ++x) {
            const float sy = static_cast<float>(y);
            screen.at(x, y) = sy < horizon ? sky(x, sy) : floor_colour(x, sy);
            const float line = std::exp(-std::pow((sy - horizon) / 1.6f, 2.0f));
            add(screen.at(x, y), rgb(255, 140, 230), line);
        }
    chrome_logo(screen);
    glowing_title(screen);
    Image img(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) img.at(x, y) = mix(screen.at(x, 2 * y), screen.at(x, 2 * y + 1), 0.5f);
    return to_rgb_bytes(img);
}
