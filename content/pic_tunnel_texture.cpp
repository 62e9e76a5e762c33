// The tunnel texture (file 3), 256 x 256, tiling seamlessly both ways: heavy metal
// plates of 32 to 96 pixels parted by deep dark seams, a few big rivets, vent slots
// and two round lamps. The shapes are large on purpose: the tunnel stretches the
// texture towards the rim and squeezes it towards the centre, so anything of one or
// two pixels turns into speckle.
//
// The red channel is the relief (the show relights the tunnel using red as height) and
// stays within 96..127: the tunnels add a wave of up to 63 to red, and two of them
// double it, which must not wrap past 255. Green and blue carry the lit metal: dark in
// the seams, bright on the plate faces, brightest on the bevels that face the light.
#include <algorithm>
#include <array>

#include "content/generators.h"
#include "content/raster.h"

namespace {

constexpr int S = 256;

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

// Rows of plates: each band has its height, its plate widths (summing to 256) and a
// horizontal offset, so the seams of neighbouring bands do not line up.
struct Band {
    int height;
    int offset;
    std::array<int, 4> widths;
};
constexpr std::array<Band, 4> bands = {{
    {64, 0, {64, 32, 96, 64}},
    {48, 24, {48, 80, 64, 64}},
    {80, 40, {96, 64, 32, 64}},
    {64, 8, {64, 64, 48, 80}},
}};

struct Plate {
    int w, h, id;
};

// The plate under (x, y) and the pixel's position inside it.
Plate plate_at(int x, int y, int& px, int& py) {
    int top = 0, id = 0;
    for (const Band& b : bands) {
        if (y < top + b.height) {
            int left = b.offset;
            for (int w : b.widths) {
                const int rel = wrap(x - left);
                if (rel < w) {
                    px = rel, py = y - top;
                    return {w, b.height, id};
                }
                left += w, ++id;
            }
        }
        top += b.height;
        id = (id / 4 + 1) * 4;
    }
    px = py = 0;
    return {S, S, 0};
}

// A dome of the given radius: 1 at the centre, 0 at the rim and outside.
float dome(float dx, float dy, float radius) {
    const float d2 = (dx * dx + dy * dy) / (radius * radius);
    return d2 >= 1.0f ? 0.0f : std::sqrt(1.0f - d2);
}

}  // namespace

Bytes make_tunnel_texture() {
    Mask height(S, S), lamp(S, S), tint(S, S), sheen(S, S);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            int px, py;
            const Plate p = plate_at(wrap(x + 20), wrap(y + 24), px, py);  // no seam on the tile's edge
            // Distance to the plate's edge; the seam is the 3 pixels either side of it.
            const float edge = std::min(std::min(px + 0.5f, p.w - px - 0.5f), std::min(py + 0.5f, p.h - py - 0.5f));
            const float face = 0.72f + 0.2f * hash01(p.id, 3, 11);  // plates at slightly different heights
            // Slow dents in the faces (the noise tiles with the texture).
            const float dent = fbm(x / 32.0f, y / 32.0f, 21, 2, 8) - 0.5f;
            float h = face * smoothstepf(2.5f, 8.0f, edge) + 0.08f * dent * smoothstepf(4.0f, 12.0f, edge);
            const float cx = p.w * 0.5f, cy = p.h * 0.5f;
            if (p.w >= 64 && p.h >= 64 && p.id % 3 != 1) {
                // Big rivets near the four corners.
                for (float ry : {11.0f, p.h - 11.0f})
                    for (float rx : {11.0f, p.w - 11.0f}) h = std::max(h, face + 0.22f * dome(px - rx, py - ry, 5.5f));
            }
            if (p.w >= 80 && p.h >= 64) {
                // A round lamp in a raised collar.
                const float d = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy));
                const float collar = smoothstepf(13.0f, 16.0f, d) * (1.0f - smoothstepf(21.0f, 24.0f, d));
                h = std::max(h, face + 0.25f * collar);
                if (d < 14.0f) h = face - 0.25f + 0.1f * (1.0f - d / 14.0f);
                lamp.at(x, y) = 1.0f - smoothstepf(9.0f, 14.0f, d);
            } else if (p.w <= 48) {
                // Narrow plates carry three vent slots across them.
                for (int s = 0; s < 3; ++s) {
                    const float sy = p.h * (s + 1) / 4.0f;
                    const float dy = std::fabs(py - sy), dx = std::max(0.0f, std::fabs(px - cx) - (p.w * 0.5f - 12.0f));
                    const float slot = 1.0f - smoothstepf(2.0f, 4.0f, std::sqrt(dx * dx + dy * dy));
                    h -= 0.45f * face * slot;
                }
            }
            height.at(x, y) = clamp01(h);
            tint.at(x, y) = hash01(p.id, 7, 5);
            // Each plate is slightly pillowed: it catches the light at its top left and
            // falls into shadow towards the bottom right.
            sheen.at(x, y) = clamp01(1.15f - 0.8f * px / p.w - 0.6f * py / p.h);
        }
    Mask glow = blur_wrapped(lamp, 6);

    Bytes out(static_cast<std::size_t>(S) * S * 3);
    const float lx = -0.55f, ly = -0.6f, lz = 0.58f;  // light from the top left
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            const float h = height.at(x, y);
            const float dx = (height.at(wrap(x + 1), y) - height.at(wrap(x - 1), y)) * 9.0f;
            const float dy = (height.at(x, wrap(y + 1)) - height.at(x, wrap(y - 1))) * 9.0f;
            const float len = std::sqrt(dx * dx + dy * dy + 1);
            const float nx = -dx / len, ny = -dy / len, nz = 1 / len;
            const float diffuse = clamp01(nx * lx + ny * ly + nz * lz);
            const float spec = std::pow(clamp01(nx * 0.3f * lx + ny * 0.3f * ly + nz * (1 + lz) * 0.5f), 24.0f);
            const float depth = smoothstepf(0.2f, 0.65f, h);  // seams fall to black
            // Plate metals: blued steel, brass and gunmetal.
            const float t = tint.at(x, y);
            const Rgb metal = t < 0.4f ? rgb(0, 0.80f, 1.0f) : t < 0.7f ? rgb(0, 1.0f, 0.55f) : rgb(0, 0.85f, 0.78f);
            const float lit = depth * sheen.at(x, y) * (0.2f + 0.8f * diffuse / lz);
            float g = 255 * lit * metal.g + 120 * spec * depth;
            float b = 255 * lit * metal.b + 120 * spec * depth;
            const float l = glow.at(x, y), core = lamp.at(x, y);
            g = g * (1 - core) + core * 200 + 60 * l;
            b = b * (1 - core) + core * 210 + 70 * l;
            const float r = 96 + 31 * h;
            const std::size_t o = (static_cast<std::size_t>(y) * S + x) * 3;
            out[o] = static_cast<std::uint8_t>(std::lround(clampf(r, 96, 127)));
            out[o + 1] = static_cast<std::uint8_t>(std::lround(clampf(g, 0, 255)));
            out[o + 2] = static_cast<std::uint8_t>(std::lround(clampf(b, 0, 255)));
        }
    return out;
}
