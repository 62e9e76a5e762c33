// The tunnel texture (file 3), 256 x 256, tiling seamlessly both ways: riveted metal
// brass panels parted by grooves, with glowing circuit traces. The red channel is the
// relief (the show relights the tunnel using red as height); green and blue carry
// the lit metal and the glow, in mid-bright values that take the tunnels' colour
// waves well.
#include <algorithm>

#include "content/generators.h"
#include "content/raster.h"

namespace {

constexpr int S = 256;
constexpr int panel = 64;

int wrap(int v) { return (v % S + S) % S; }

// Gaussian blur with wrap-around, so the glow tiles as well.
Mask blur_wrapped(const Mask& m, int radius) {
    std::vector<float> k(2 * radius + 1);
    float sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += k[i + radius] = std::exp(-(i * i) / (0.5f * radius * radius));
    for (float& v : k) v /= sum;
    Mask a(S, S), b(S, S);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            float s = 0;
            for (int i = -radius; i <= radius; ++i) s += m.at(wrap(x + i), y) * k[i + radius];
            a.at(x, y) = s;
        }
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            float s = 0;
            for (int i = -radius; i <= radius; ++i) s += a.at(x, wrap(y + i)) * k[i + radius];
            b.at(x, y) = s;
        }
    return b;
}

void stamp_disc(Mask& m, float cx, float cy, float radius, float value) {
    for (int y = static_cast<int>(cy - radius - 2); y <= static_cast<int>(cy + radius + 2); ++y)
        for (int x = static_cast<int>(cx - radius - 2); x <= static_cast<int>(cx + radius + 2); ++x) {
            const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
            const float cover = clamp01(radius + 0.5f - d);
            float& v = m.at(wrap(x), wrap(y));
            v = std::max(v, cover * value);
        }
}

// A trace drawn with round pens along straight segments (coordinates may run past the edge).
void stamp_line(Mask& m, float x0, float y0, float x1, float y1, float radius) {
    const float len = std::max(std::fabs(x1 - x0), std::fabs(y1 - y0));
    const int steps = static_cast<int>(len * 2) + 1;
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        stamp_disc(m, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, radius, 1.0f);
    }
}

}  // namespace

Bytes make_tunnel_texture() {
    Mask height(S, S), rivets(S, S), traces(S, S), pads(S, S);
    // Panel faces with bevelled edges down into the grooves.
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            const int px = x % panel, py = y % panel;
            const float edge = std::min(std::min(px + 0.5f, panel - px - 0.5f), std::min(py + 0.5f, panel - py - 0.5f));
            const int id = (x / panel) + 4 * (y / panel);
            // Alternate panels: brushed along, brushed across, or chequer plate.
            float detail;
            if (id % 3 == 0)
                detail = fbm(x * 0.5f, y * 0.03125f, 3, 3, 8) * 0.14f;
            else if (id % 3 == 1)
                detail = fbm(x * 0.03125f, y * 0.5f, 4, 3, 8) * 0.14f;
            else
                detail = 0.12f * smoothstepf(0.55f, 0.8f, std::fabs(std::sin((px + py) * 0.39f) * std::sin((px - py) * 0.39f)));
            const float raised = 0.3f + 0.5f * hash01(x / panel, y / panel, 5);  // panels at different heights
            height.at(x, y) = 0.05f + raised * smoothstepf(2.0f, 7.0f, edge) + detail;
        }
    // Rivets along the panel edges.
    for (int py = 0; py < S; py += panel)
        for (int px = 0; px < S; px += panel)
            for (int i = 0; i < 4; ++i) {
                const float a = 9.0f + i * 15.33f;
                stamp_disc(rivets, px + a, py + 9.0f, 3.2f, 1.0f);
                stamp_disc(rivets, px + a, py + panel - 9.0f, 3.2f, 1.0f);
            }
    // Circuit traces: right-angled runs on a grid of 8, with pads at their ends.
    Rng rng(2024);
    for (int t = 0; t < 16; ++t) {
        float x = 8.0f * (rng.next() % 32), y = 8.0f * (rng.next() % 32);
        stamp_disc(pads, x, y, 3.0f, 1.0f);
        const int legs = 2 + static_cast<int>(rng.next() % 3);
        for (int l = 0; l < legs; ++l) {
            const float run = 8.0f * (2 + rng.next() % 6);
            const int dir = static_cast<int>(rng.next() % 4);
            float nx = x + (dir == 0 ? run : dir == 1 ? -run : 0), ny = y + (dir == 2 ? run : dir == 3 ? -run : 0);
            stamp_line(traces, x, y, nx, ny, 1.0f);
            x = nx, y = ny;
        }
        stamp_disc(pads, x, y, 3.0f, 1.0f);
    }
    for (int i = 0; i < S * S; ++i) {
        const float dome = rivets.v[i] > 0 ? std::sqrt(rivets.v[i]) : 0.0f;
        height.v[i] = std::max(height.v[i], 0.55f + 0.4f * dome * (rivets.v[i] > 0.05f));
        height.v[i] += 0.08f * std::max(traces.v[i], pads.v[i]);
    }
    Mask glow = blur_wrapped([&] {
        Mask g(S, S);
        for (int i = 0; i < S * S; ++i) g.v[i] = std::max(traces.v[i], pads.v[i]);
        return g;
    }(), 4);

    Bytes out(static_cast<std::size_t>(S) * S * 3);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            const float h = height.at(x, y);
            const float dx = (height.at(wrap(x + 1), y) - height.at(wrap(x - 1), y)) * 6.0f;
            const float dy = (height.at(x, wrap(y + 1)) - height.at(x, wrap(y - 1))) * 6.0f;
            const float len = std::sqrt(dx * dx + dy * dy + 1);
            const float light = clamp01((dx * 0.5f + dy * 0.55f + 0.67f) / len);  // light from the top left
            const float grime = fbm(x * 0.03125f, y * 0.03125f, 9, 4, 8);
            const float trace = std::max(traces.at(x, y), pads.at(x, y));
            // Brass: red follows the relief, green and blue the light on it.
            const float r = 30 + 190 * h + 20 * (light - 0.5f);
            float g = r * (0.38f + 0.42f * light) + 22 * grime;
            float b = r * (0.16f + 0.30f * light) + 12 * grime;
            g += 110 * glow.at(x, y) + 70 * trace;
            b += 120 * glow.at(x, y) + 80 * trace;
            const std::size_t o = (static_cast<std::size_t>(y) * S + x) * 3;
            out[o] = static_cast<std::uint8_t>(std::lround(clampf(r, 0, 255)));
            out[o + 1] = static_cast<std::uint8_t>(std::lround(clampf(g, 0, 255)));
            out[o + 2] = static_cast<std::uint8_t>(std::lround(clampf(b, 0, 255)));
        }
    return out;
}
