// The tall picture (file 4), 320 x 300, seen whole as the show circles over it:
// a starfield with a nebula at the top, a ringed planet, and at the bottom a
// horizon of glowing crystal spires mirrored in still water. Two scenes change its
// colours: one relights it with red as height and keeps only what green and blue
// exceed red by (so the city's windows are cyan-white, low in red, and stay lit), the
// other adds red stripes over it (so the picture is drawn mainly in green and blue,
// bright enough to read through them).
#include <algorithm>

#include "content/generators.h"
#include "content/screen_space.h"

namespace {

constexpr int W = 320, SH = 600;
constexpr float horizon = 470.0f;
constexpr float pcx = 196, pcy = 250, pr = 84;  // planet centre and radius, screen pixels
constexpr float ring_tilt = -0.28f, ring_squash = 0.24f;

Rgb sky_at(float x, float y) {
    Rgb c = ramp({{0.0f, rgb(4, 10, 36)},
                  {0.45f, rgb(10, 24, 70)},
                  {0.75f, rgb(36, 30, 100)},
                  {0.95f, rgb(130, 60, 150)},
                  {1.0f, rgb(220, 130, 180)}},
                 y / horizon);
    // Nebula: two tinted clouds of folded noise.
    const float n1 = fbm(x * 0.008f, y * 0.012f, 61, 6), n2 = fbm(x * 0.01f + 5, y * 0.008f, 62, 6);
    const float upper = 1.0f - smoothstepf(120.0f, 380.0f, y);
    c = c + rgb(130, 70, 210) * (std::pow(smoothstepf(0.4f, 0.8f, n1), 1.5f) * 1.0f * upper);
    c = c + rgb(40, 180, 235) * (std::pow(smoothstepf(0.45f, 0.85f, n2), 1.5f) * 1.0f * upper);
    // Stars: about one 6 x 6 cell in 30 holds one. Most are faint specks; one in twenty
    // or so is a bright star with a soft halo and a four-pointed glint.
    const int cx = static_cast<int>(x) / 6, cy = static_cast<int>(y) / 6;
    for (int j = -2; j <= 2; ++j)
        for (int i = -2; i <= 2; ++i) {
            const float h = hash01(cx + i, cy + j, 63);
            if (h < 0.967f) continue;
            const float sx = (cx + i) * 6 + 6 * hash01(cx + i, cy + j, 64),
                        sy = (cy + j) * 6 + 6 * hash01(cx + i, cy + j, 65);
            const float dx = x - sx, dy = y - sy;
            const float d2 = dx * dx + dy * dy;
            const float bright = (h - 0.967f) / 0.033f;
            const bool big = bright > 0.95f;
            float v = std::exp(-d2 / (big ? 2.2f : 0.9f));
            if (big) {
                v += 0.35f * std::exp(-d2 / 14.0f);  // halo
                v += 0.7f * (std::exp(-std::fabs(dx) * 0.45f) * std::exp(-dy * dy * 0.6f) +
                             std::exp(-std::fabs(dy) * 0.4f) * std::exp(-dx * dx * 0.9f));
            }
            const float level = big ? 1.3f : 0.45f + 0.8f * bright * bright;
            c = c + mix(rgb(255, 230, 200), rgb(190, 210, 255), hash01(cx + i, cy + j, 66)) * (v * level);
        }
    return c;
}

// Ring colour and opacity at ring radius rho (in planet radii).
bool ring_at(float rho, Rgb& colour, float& alpha) {
    if (rho < 1.35f || rho > 2.25f) return false;
    const float bands = 0.5f + 0.5f * std::sin(rho * 60.0f) * std::sin(rho * 23.0f);
    const float gap = smoothstepf(0.0f, 0.03f, std::fabs(rho - 1.8f));
    alpha = (0.35f + 0.5f * bands) * gap * smoothstepf(1.35f, 1.42f, rho) * smoothstepf(2.25f, 2.15f, rho);
    colour = mix(rgb(230, 190, 150), rgb(170, 120, 160), clamp01((rho - 1.35f) / 0.9f));
    return true;
}

Rgb planet_at(float x, float y, float& alpha) {
    const float dx = (x - pcx) / pr, dy = (y - pcy) / pr;
    const float d2 = dx * dx + dy * dy;
    alpha = clamp01((1.0f - std::sqrt(d2)) * pr + 0.5f);
    if (alpha <= 0) return {};
    const float z = std::sqrt(std::max(0.0f, 1.0f - d2));
    // Bands follow the ring's tilt.
    const float lat = -std::sin(ring_tilt) * dx + std::cos(ring_tilt) * dy;
    const float turb = fbm(dx * 3 + 10, lat * 14, 67, 4);
    const float band = 0.5f + 0.5f * std::sin(lat * 16.0f + turb * 4.0f);
    Rgb base = mix(rgb(200, 150, 100), rgb(245, 230, 190), band);
    base = mix(base, rgb(160, 90, 90), smoothstepf(0.6f, 0.8f, turb) * 0.6f);
    const float light = clamp01(-dx * 0.55f - dy * 0.45f + z * 0.7f);
    const float rim = std::pow(1.0f - z, 3.0f);
    return base * (0.08f + 1.0f * light) + rgb(120, 80, 200) * rim * 0.8f;
}

struct Spire {
    float x, half_width, top;
    Rgb glow;
};

}  // namespace

Bytes make_tall_picture() {
    // Crystal spires along the horizon.
    std::vector<Spire> spires;
    Rng rng(404);
    for (float x = -10; x < W + 10;) {
        const float hw = rng.range(4, 13);
        const float centre = 1.0f - std::fabs(x - 150) / 220.0f;
        spires.push_back({x, hw, horizon - rng.range(30, 60) - 130 * centre * rng.uniform(),
                          rng.uniform() < 0.5f ? rgb(80, 220, 255) : rgb(220, 110, 255)});
        x += hw * rng.range(1.2f, 2.4f);
    }
    // Sort by height so the taller spires stand behind.
    std::sort(spires.begin(), spires.end(), [](const Spire& a, const Spire& b) { return a.top < b.top; });

    auto scene = [&](float x, float y) -> Rgb {
        Rgb c = sky_at(x, y);
        // Planet with its ring: the far half of the ring behind, the near half in front.
        const float dx = (x - pcx) / pr, dy = (y - pcy) / pr;
        const float u = std::cos(ring_tilt) * dx + std::sin(ring_tilt) * dy;
        const float v = (-std::sin(ring_tilt) * dx + std::cos(ring_tilt) * dy) / ring_squash;
        const float rho = std::sqrt(u * u + v * v);
        Rgb rc;
        float ra = 0;
        const bool ring = ring_at(rho, rc, ra);
        if (ring && v < 0) blend(c, rc, ra);
        float pa;
        Rgb pc = planet_at(x, y, pa);
        if (pa > 0) blend(c, pc, pa);
        if (ring && v >= 0) {
            // The planet's shadow falls on the near ring to the lower right: the part of the
            // ring plane within one planet radius of the shadow's axis, with a soft edge.
            const float across = smoothstepf(0.9f, 1.05f, std::fabs(v)), along = smoothstepf(-0.1f, 0.2f, u);
            const float shade = 1.0f - 0.65f * along * (1.0f - across);
            blend(c, rc * shade, ra);
        }
        // Glow above the horizon.
        c = c + rgb(255, 120, 170) * (std::exp(-(horizon - y) / 25.0f) * 0.5f);
        // Spires: faceted crystals, lit on the left, glowing at their edges.
        for (const Spire& s : spires) {
            if (y < s.top) continue;
            const float t = (y - s.top) / (horizon - s.top);                   // 0 at the tip
            const float hw = s.half_width * std::min(1.0f, 0.15f + t * 3.0f);  // pointed tip
            const float ex = x - s.x;
            if (std::fabs(ex) > hw + 0.5f) continue;
            const float cover = clamp01(hw + 0.5f - std::fabs(ex));
            const float facet = ex < 0 ? 0.55f + 0.3f * (1.0f + ex / hw) : 0.18f;
            Rgb col = mix(rgb(10, 10, 30), s.glow * 0.5f, facet * (0.4f + 0.6f * (1.0f - t)));
            col = col + s.glow * (std::pow(std::fabs(ex) / std::max(hw, 0.5f), 6.0f) * 0.7f);
            // Lit windows, cyan-white: far more green and blue than red.
            if (hash01(static_cast<int>(x) / 2, static_cast<int>(y) / 5, static_cast<std::uint32_t>(s.x * 7)) > 0.9f &&
                t > 0.15f && std::fabs(ex) < hw - 1.5f)
                col = col + rgb(90, 235, 255) * 0.85f;
            blend(c, col, cover);
        }
        return c;
    };

    Image screen(W, SH);
    for (int y = 0; y < SH; ++y)
        for (int x = 0; x < W; ++x) {
            const float fy = static_cast<float>(y), fx = static_cast<float>(x);
            if (fy < horizon) {
                screen.at(x, y) = scene(fx, fy);
            } else {
                // Water: the scene mirrored in the horizon, rippled and darkened with depth.
                const float depth = (fy - horizon) / (SH - horizon);
                const float ripple =
                    std::sin(fy * 0.9f + fbm(fx * 0.05f, fy * 0.2f, 68, 3) * 6.0f) * (1.0f + depth * 4.0f);
                Rgb m = scene(fx + ripple, 2 * horizon - fy - 1);
                screen.at(x, y) = m * (0.55f - 0.35f * depth) + rgb(10, 10, 40) * 0.5f;
            }
        }
    return to_rgb_bytes(fold_rows(screen));
}
