// The second 8-bit picture (files 15 and 16), the last image of the show: a moonlit
// landscape of hazy mountain ridges over a lake that mirrors the moon, with pines
// in the foreground, reduced to 256 colours. Pixels are 1.2 times as tall as wide.
#include <algorithm>

#include "content/generators.h"
#include "content/quantise.h"

namespace {

constexpr int W = 320, H = 200;
constexpr float aspect = 1.2f;               // pixel height over width on screen
constexpr float mx = 222, my = 52, mr = 21;  // the moon: centre and radius (columns)
constexpr float shore = 138;                 // row of the far shore line

// Height of ridge k (0 far .. 3 near) above which there is sky, as a row.
float ridge(int k, float x) {
    const float base[] = {112, 122, 130, 136};
    const float amp[] = {38, 30, 22, 12};
    const float n = fbm(x * (0.006f + 0.004f * k) + k * 13.0f, k * 7.0f, 80u + static_cast<std::uint32_t>(k), 6);
    const float peak = std::pow(clamp01(n * 1.25f - 0.15f), 1.6f);
    return base[k] - amp[k] * peak * 2.0f;
}

Rgb sky_at(float x, float y) {
    const float t = y / shore;
    Rgb c =
        ramp({{0.0f, rgb(4, 6, 28)}, {0.5f, rgb(16, 30, 80)}, {0.85f, rgb(40, 70, 130)}, {1.0f, rgb(80, 110, 160)}}, t);
    const float dx = x - mx, dy = (y - my) * aspect;
    const float d = std::sqrt(dx * dx + dy * dy);
    // The halo, full strength right up to the moon's rim (and under its soft edge).
    const float out = std::max(d - mr, 0.0f);
    c = c + rgb(150, 170, 220) * (std::exp(-out / 30.0f) * 0.55f) + rgb(200, 210, 255) * (std::exp(-out / 8.0f) * 0.4f);
    // Thin clouds catching the moonlight.
    const float cloud = smoothstepf(0.55f, 0.8f, fbm(x * 0.012f, y * 0.05f, 90, 5));
    c = mix(c, rgb(110, 120, 170) * (0.5f + 0.6f * std::exp(-d / 90.0f)), cloud * 0.5f * (1.0f - t * 0.6f));
    // Stars, fewer near the moon and the horizon.
    const float h = hash01(static_cast<int>(x), static_cast<int>(y), 91);
    if (h > 0.992f) c = c + rgb(200, 210, 255) * ((h - 0.992f) / 0.008f * clamp01((d - 40) / 60) * (1.0f - t));
    if (d <= mr + 0.5f) {
        // The moon's face, lit full: soft grey seas of slow noise, no pits or specks.
        const float nx = dx / mr, ny = dy / mr;
        const float z = std::sqrt(std::max(0.0f, 1.0f - nx * nx - ny * ny));
        const float maria = smoothstepf(0.45f, 0.7f, fbm(nx * 1.8f + 3, ny * 1.8f, 92, 3));
        Rgb face = mix(rgb(250, 248, 238), rgb(190, 195, 210), maria * 0.8f) * (0.82f + 0.18f * z);
        blend(c, face, clamp01(mr + 0.5f - d));
    }
    return c;
}

Rgb land_at(float x, float y, bool& solid) {
    solid = true;
    const Rgb haze = rgb(70, 95, 150);
    int front = -1;
    for (int k = 0; k < 4; ++k)
        if (y >= ridge(k, x)) front = k;  // the nearest ridge whose top is above y wins
    if (front < 0) {
        solid = false;
        return {};
    }
    const float top = ridge(front, x), below = y - top;
    // Shading in both directions. A peak's faces spread out below it, so the slope that
    // lights a point is the crest's slope averaged over a width that grows with the depth
    // below the crest: lit faces (towards the moon, to the right) and shadowed ones form
    // facets running down from each peak. Ridged noise adds gullies and spurs.
    const float w = 1.0f + below * 0.8f;
    const float slope =
        (ridge(front, x + w) - ridge(front, x - w)) / (2.0f * w);  // positive where it falls to the right
    const float rough =
        1.0f -
        std::fabs(2.0f * fbm(x * 0.07f + front * 9.0f, y * 0.09f, 97u + static_cast<std::uint32_t>(front), 4) - 1.0f);
    const float lit = clamp01(0.5f - 1.6f * slope + 0.5f * (rough - 0.6f));
    // Light falls off down the slope, into the valley mist.
    const float fall = std::exp(-below / 26.0f);
    Rgb rock = mix(rgb(12, 16, 38), rgb(75, 92, 145), lit * (0.3f + 0.7f * fall));
    // Snow caps on the high crests, reaching further down the lit gullies.
    const float high = smoothstepf(105.0f, 70.0f, top);
    const float snow = high * smoothstepf(3.0f + 7.0f * high * rough, 0.5f, below) *
                       smoothstepf(0.35f, 0.55f, fbm(x * 0.1f, y * 0.15f, 94, 3));
    rock = mix(rock, rgb(175, 190, 230) * (0.4f + 0.75f * lit), snow);
    const float rim = std::exp(-below / 1.2f) * clamp01(0.5f - slope * 2.0f);
    rock = rock + rgb(120, 140, 200) * (rim * 0.5f);
    // Haze: the far ridges fade into it, and mist gathers at the foot of each ridge.
    const float depth = 1.0f - front / 3.0f;  // 1 far .. 0 near
    const float mist = smoothstepf(6.0f, 40.0f, below) * 0.45f;
    return mix(rock, haze, clamp01(depth * 0.45f + mist));
}

Rgb scene_above(float x, float y) {
    bool solid;
    Rgb land = land_at(x, y, solid);
    return solid ? land : sky_at(x, y);
}

const IndexedPicture& picture() {
    static const IndexedPicture pic = [] {
        Image img(W, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const float fx = static_cast<float>(x), fy = static_cast<float>(y);
                Rgb c;
                if (fy < shore) {
                    c = scene_above(fx, fy);
                } else {
                    // The lake mirrors everything above the shore, rippled, with a glitter path under the moon.
                    const float depth = (fy - shore) / (H - shore);
                    const float wave = std::sin(fy * 1.7f + fbm(fx * 0.04f, fy * 0.4f, 95, 3) * 8.0f);
                    const float mirror = 2 * shore - fy - 1;
                    c = scene_above(fx + wave * (0.5f + depth * 3.0f), std::max(0.0f, mirror)) * (0.6f - 0.2f * depth) +
                        rgb(5, 10, 30) * 0.5f;
                    const float path = std::exp(-std::pow((fx - mx) / (6.0f + depth * 30.0f), 2.0f));
                    const float glint =
                        smoothstepf(0.55f, 0.9f, 0.5f + 0.5f * std::sin(fy * 2.3f + fx * 0.7f + wave * 2.0f));
                    c = c + rgb(230, 235, 255) * (path * glint * 0.8f);
                }
                img.at(x, y) = c;
            }
        // Pines in the foreground on the left and right, black against the lake.
        Rng rng(777);
        for (int t = 0; t < 16; ++t) {
            const bool left = t < 10;
            const float px = left ? rng.range(-10, 95) : rng.range(255, 330);
            const float base = H + rng.range(-4, 10), height = rng.range(55, 100);
            for (int y = static_cast<int>(base - height); y < H; ++y)
                for (int x = static_cast<int>(px - 20); x <= static_cast<int>(px + 20); ++x) {
                    if (x < 0 || x >= W || y < 0) continue;
                    const float u = (y - (base - height)) / height;  // 0 at the tip
                    const float tiers = 0.6f + 0.4f * std::fmod(u * 7.0f, 1.0f);
                    const float half = u * 16.0f * tiers * (0.9f + 0.2f * hash01(y, t, 96));
                    const float e = std::fabs(x - px);
                    if (e > half + 0.5f && !(e < 1.2f)) continue;
                    const float cover = e < 1.2f ? 1.0f : clamp01(half + 0.5f - e);
                    const float rim = (x > px && e > half - 1.5f) ? 0.25f : 0.0f;  // moonlit edge
                    blend(img.at(x, y), rgb(6, 10, 20) + rgb(90, 110, 160) * rim, cover);
                }
        }
        return quantise(img, 0.5f);
    }();
    return pic;
}

}  // namespace

Bytes make_landscape_picture() { return picture().indices; }
Bytes make_landscape_palette() { return picture().palette; }
