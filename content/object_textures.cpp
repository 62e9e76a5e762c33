// The maps of the two 3D objects, 256 x 256 texels of (red, green, blue):
// a swirled multicoloured pattern, machined metal with screw heads, a white
// lens-flare glow and a bumpy orange organic pattern. All tile seamlessly.
#include "content/object_textures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "content/hash.h"

namespace {

// Side of every map: to_map always writes N x N texels, and wrapd folds distances on this period.
constexpr int N = 256;

// A colour in 0..1 per channel; values may stray outside that range, since to_map clamps them.
struct rgb {
    double r, g, b;
};

// Hashes a lattice point and a seed to a value in [0, 1): the top 24 bits of the hash over 2^24,
// so the largest result is 16777215 / 16777216 and 1.0 is never reached.
double hash2(int x, int y, std::uint32_t seed) {
    const std::uint32_t h = hash32(static_cast<std::uint32_t>(x) * 0x9E3779B1U ^
                                   hash32(static_cast<std::uint32_t>(y) * 0x85EBCA77U ^ seed));
    return (h >> 8) / 16777216.0;
}

// The quintic fade 6t^5 - 15t^4 + 10t^3 runs from 0 at t = 0 to 1 at t = 1, with zero first and
// second derivatives at both ends, so the noise shows no creases at cell borders.
double smooth(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// Value noise on a lattice that repeats every `px` cells across and `py` down.
double vnoise(double x, double y, int px, int py, std::uint32_t seed) {
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const double tx = smooth(x - fx), ty = smooth(y - fy);
    // Wraps lattice indices into 0..px-1 and 0..py-1, negative ones too (-1 with px = 2 gives 1),
    // so the noise repeats exactly.
    auto at = [&](int i, int j) { return hash2(((i % px) + px) % px, ((j % py) + py) % py, seed); };
    const double a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
    // Bilinear blend of the four corners: at tx = ty = 0 it gives a, and at tx = ty = 1 it gives a
    // + b - a + c - a + a - b - c + d = d.
    return a + (b - a) * tx + (c - a) * ty + (a - b - c + d) * tx * ty;
}

// Fractal sum over `octaves`, in 0..1, repeating every `px` units across
// and `py` down.
double fbm2(double x, double y, int px, int py, int octaves, std::uint32_t seed) {
    // Each octave doubles the coordinates and the lattice periods together, so the sum still
    // repeats every px by py input units; the amplitudes add up in norm (0.5 + 0.25 + 0.125 =
    // 0.875 for three octaves), and dividing by it keeps the result in 0..1.
    double sum = 0, amp = 0.5, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // Each octave gets its own seed, so the layers do not line up.
        sum += amp * vnoise(x, y, px, py, seed + 101U * o);
        norm += amp;
        x *= 2;
        y *= 2;
        px *= 2;
        py *= 2;
        amp *= 0.5;
    }
    return sum / norm;
}

double fbm(double x, double y, int period, int octaves, std::uint32_t seed) {
    return fbm2(x, y, period, period, octaves, seed);
}

double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// A Hermite ramp from 0 at a to 1 at b; with a > b it falls instead, so smoothstep(1.0, 0.85, d)
// is 1 below 0.85 and 0 above 1.
double smoothstep(double a, double b, double v) {
    const double t = clamp01((v - a) / (b - a));
    return t * t * (3 - 2 * t);
}

// Every caller passes N*N texels, which fill the output exactly, three bytes per texel in row
// order; each channel is clamped, then rounded to 0..255.
Bytes to_map(const std::vector<rgb>& px) {
    Bytes out(static_cast<std::size_t>(N) * N * 3);
    for (std::size_t i = 0; i < px.size(); ++i) {
        out[3 * i] = static_cast<std::uint8_t>(std::lround(clamp01(px[i].r) * 255));
        out[3 * i + 1] = static_cast<std::uint8_t>(std::lround(clamp01(px[i].g) * 255));
        out[3 * i + 2] = static_cast<std::uint8_t>(std::lround(clamp01(px[i].b) * 255));
    }
    return out;
}

// Shortest periodic difference on the 256-texel torus.
double wrapd(double d) {
    while (d > N / 2) d -= N;
    while (d < -N / 2) d += N;
    // For example, 250 becomes -6 and -200 becomes 56, so a lentil near one edge of the map also
    // covers texels at the opposite edge.
    return d;
}

}  // namespace

// Every fbm call below has period 2 and u, v run over 0..2, and the warps are made from the same
// periodic noise, so the whole map tiles.
Bytes make_swirl_texture() {
    std::vector<rgb> px(N * N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const double u = x * 2.0 / N, v = y * 2.0 / N;
            // Two rounds of domain warping curl the bands into swirls.
            const double q1 = fbm(u, v, 2, 3, 11), q2 = fbm(u + 1.7, v + 9.2, 2, 3, 12);
            const double r1 = fbm(u + 3 * q1 + 1.3, v + 3 * q2 + 2.8, 2, 3, 13);
            const double r2 = fbm(u + 3 * q1 + 8.1, v + 3 * q2 + 5.4, 2, 3, 14);
            const double f = fbm(u + 3 * r1, v + 3 * r2, 2, 4, 15);
            // t is a hue phase: three cosines a third of a cycle apart give red, green and blue,
            // so t = 0 gives about (1.0, 0.26, 0.26).
            const double t = f * 2.4 + r1 * 0.8;
            rgb c{0.5 + 0.5 * std::cos(2 * M_PI * (t + 0.00)), 0.5 + 0.5 * std::cos(2 * M_PI * (t + 0.33)),
                  0.5 + 0.5 * std::cos(2 * M_PI * (t + 0.67))};
            // Deepen the colours and draw dark veins between the bands.
            const double vein = smoothstep(0.0, 0.12, std::fabs(std::fmod(t * 2.0, 1.0) - 0.5) - 0.03);
            const double light = 0.35 + 0.75 * clamp01(r2 * 1.4 - 0.1);
            // vein is 0 where the fractional part of 2t lies within 0.03 of 0.5; there k falls to
            // a quarter of light and a dark line is drawn.
            const double k = light * (0.25 + 0.75 * vein);
            // The power of 1.4 darkens the mid tones more than the bright ones, which deepens the
            // colours.
            c = {std::pow(c.r, 1.4) * k + 0.06 * vein, std::pow(c.g, 1.4) * k + 0.04 * vein,
                 std::pow(c.b, 1.4) * k + 0.08 * vein};
            px[y * N + x] = c;
        }
    return to_map(px);
}

// Sixteen 64-texel plates lie in a 4 x 4 grid; plate + plate / 4 equals column + 5 x row, whose
// parity is that of column + row, so brushed and turned plates alternate like a checkerboard.
Bytes make_metal_texture() {
    std::vector<rgb> px(N * N);
    constexpr int PLATE = 64;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const int px_ = x % PLATE, py_ = y % PLATE;
            const int plate = (x / PLATE) + 4 * (y / PLATE);
            // Offsets from the plate's centre, which falls between texels 31 and 32.
            const double cx = px_ - 31.5, cy = py_ - 31.5;
            double base;
            if ((plate + plate / 4) % 2 == 0) {
                // Brushed plate: long horizontal streaks.
                const double streak = fbm2(x / 64.0, y / 2.0, 4, 128, 3, 21 + plate);
                // The streak noise runs x / 64 over 0..4 and y / 2 over 0..128, which matches its
                // periods of 4 and 128, so the streaks wrap at the map's edges; the sine adds fine
                // regular lines.
                base = 0.55 + 0.28 * (streak - 0.5) + 0.08 * std::sin(y * 0.45 + plate);
            } else {
                // Turned plate: fine concentric grooves with an angular sheen.
                const double r = std::sqrt(cx * cx + cy * cy);
                const double a = std::atan2(cy, cx);
                // The rings lie about 2.6 texels apart (2π / 2.4), and noise wobbles their phase.
                const double groove = 0.5 + 0.5 * std::sin(r * 2.4 + 0.6 * fbm(x / 16.0, y / 16.0, 16, 2, 31));
                // cos(2a - 0.8) gives two bright lobes opposite each other, like the sheen on
                // turned metal.
                base = 0.48 + 0.22 * std::cos(2 * a - 0.8) + 0.12 * (groove - 0.5);
            }
            // Fine grain over all plates: x / 8 spans 0..32, matching the period of 32.
            base += 0.06 * (fbm(x / 8.0, y / 8.0, 32, 3, 41) - 0.5);
            // Bevelled seams between the plates: lit from the top left.
            const int ex = std::min(px_, PLATE - 1 - px_), ey = std::min(py_, PLATE - 1 - py_);
            // edge is the distance to the plate's nearest border; at 0 a texel is part of a dark
            // seam, and at 1 or 2 it is part of the bevel.
            const int edge = std::min(ex, ey);
            if (edge == 0)
                base = 0.08;
            else if (edge <= 2)
                base = (ex == edge ? px_ < PLATE / 2 : py_ < PLATE / 2) ? base + 0.25 : base - 0.25;
            rgb c{base * 0.92, base * 0.96, base * 1.06};

            // A screw near each corner: domed head, slot, shadow ring.
            for (int sx : {9, PLATE - 10})
                for (int sy : {9, PLATE - 10}) {
                    const double dx = px_ - sx, dy = py_ - sy;
                    const double d = std::sqrt(dx * dx + dy * dy);
                    const double R = 5.5;
                    // A shadow ring 1.6 texels wide around the head, shading from 0.35 at the rim
                    // to 0.35 + 0.25 x 1.6 = 0.75 at its outer edge.
                    if (d < R + 1.6 && d >= R) {
                        const double shade = 0.35 + 0.25 * (d - R);
                        c = {c.r * shade, c.g * shade, c.b * shade};
                    } else if (d < R) {
                        // The height of a unit hemisphere over the head, 1 at the centre and 0 at
                        // the rim, which lights the head as a dome.
                        const double nz = std::sqrt(1 - (d / R) * (d / R));
                        const double diffuse = clamp01((-dx / R * 0.6 - dy / R * 0.6) + nz * 0.55);
                        // The light comes from the top left (negative dx and dy), and the exponent
                        // of 18 keeps the highlight small.
                        const double specular = std::pow(clamp01(-dx / R * 0.5 - dy / R * 0.5 + nz * 0.7), 18);
                        double v = 0.25 + 0.6 * diffuse + 0.7 * specular;
                        // Slot turned a little differently on every screw.
                        const double ang = 0.7 * (plate + sx + sy);
                        // The distance from the line through the screw's centre at angle ang; a
                        // slot is 1.8 texels wide and stops 0.8 short of the rim.
                        const double across = std::fabs(dx * std::sin(ang) - dy * std::cos(ang));
                        if (across < 0.9 && d < R - 0.8) v *= 0.2;
                        c = {v * 0.95, v * 0.93, v * 0.88};
                    }
                }
            px[y * N + x] = c;
        }
    return to_map(px);
}

Bytes make_flare_glow() {
    std::vector<rgb> px(N * N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // Centred between texels 127 and 128; d reaches 1 at 128 texels from the centre, the
            // middle of each edge.
            const double dx = (x - 127.5) / 128.0, dy = (y - 127.5) / 128.0;
            const double d = std::sqrt(dx * dx + dy * dy);
            const double a = std::atan2(dy, dx);
            // White-hot core, soft body and a wide faint halo.
            const double core = std::exp(-d * d * 220.0);
            const double glow = std::exp(-d * d * 30.0) * 0.5 + std::exp(-d * 5.0) * 0.18;
            // Thin rays: four long ones and four shorter diagonals.
            const double along = std::fabs(std::cos(2 * a));
            // cos(2a) is ±1 at 0, 90, 180 and 270 degrees, so its 260th power leaves four thin
            // rays along the axes; the sin(2a) term peaks on the diagonals, and its higher power
            // and faster falloff make those rays thinner and shorter.
            const double rays = std::pow(along, 260.0) * std::exp(-d * 2.6) * 0.7 +
                                std::pow(std::fabs(std::sin(2 * a)), 400.0) * std::exp(-d * 5.0) * 0.4;
            // A faint coloured ring, as a camera lens would add.
            const double ring = std::exp(-std::pow((d - 0.62) / 0.035, 2.0)) * 0.16;
            // Fade to pure black before the map's edge.
            const double window = std::pow(clamp01(1 - d * d), 2.0) * smoothstep(1.0, 0.85, d);
            // window is 1 at the centre and zero from d = 1 outwards, so the glow fades out before
            // the edges rather than being cut off.
            const double w = (core + glow + rays) * window;
            // The ring is tinted blue (0.35, 0.55, 1.0 of its strength) over the white glow.
            px[y * N + x] = {w + ring * 0.35 * window, w + ring * 0.55 * window, w + ring * 1.0 * window};
        }
    return to_map(px);
}

// Places one lentil in each 16-texel cell of a 16 x 16 grid, builds a height field from the
// tallest lentil over each texel, then shades that field from its slopes; cell indices and
// distances wrap, so the map tiles.
Bytes make_lentil_texture() {
    constexpr int CELL = 16, CELLS = N / CELL;
    struct lentil {
        double x, y, radius, squash, angle, lift;
        rgb colour;
    };
    std::vector<lentil> ls;
    for (int j = 0; j < CELLS; ++j)
        for (int i = 0; i < CELLS; ++i) {
            const std::uint32_t s = static_cast<std::uint32_t>(j * CELLS + i);
            const double hue = hash2(i, j, 505);
            lentil l;
            // The centre lies in the middle 60% of its cell, (i + 0.2) x 16 to (i + 0.8) x 16;
            // with a radius of at most 9.4 a lentil reaches at most 6.2 texels into the next cell,
            // so searching the 3 x 3 neighbouring cells finds every lentil over a texel.
            l.x = (i + 0.2 + 0.6 * hash2(i, j, 501)) * CELL;
            l.y = (j + 0.2 + 0.6 * hash2(i, j, 502)) * CELL;
            l.radius = 7.2 + 2.2 * hash2(i, j, 503);
            l.squash = 0.75 + 0.25 * hash2(i, j, 504);
            l.angle = M_PI * hash2(i, j, 506);
            // s % 3 picks one of three seeds for lift, a height added to the whole lentil.
            l.lift = hash2(i, j, 507 + s % 3);
            l.colour = {0.93 + 0.07 * hue, 0.38 + 0.2 * hue, 0.06 + 0.08 * hash2(i, j, 508)};
            ls.push_back(l);
        }

    // Height field: the highest lentil over each texel wins.
    std::vector<double> h(N * N, 0.0);
    std::vector<int> owner(N * N, -1);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const int ci = x / CELL, cj = y / CELL;
            for (int dj = -1; dj <= 1; ++dj)
                for (int di = -1; di <= 1; ++di) {
                    const int li = ((ci + di) % CELLS + CELLS) % CELLS;
                    const int lj = ((cj + dj) % CELLS + CELLS) % CELLS;
                    const lentil& l = ls[lj * CELLS + li];
                    const double dx = wrapd(x + 0.5 - l.x), dy = wrapd(y + 0.5 - l.y);
                    const double ca = std::cos(l.angle), sa = std::sin(l.angle);
                    // These rotate the offset into the ellipse's frame; q < 1 is inside the
                    // lentil, and its minor axis is 75..100% of the radius.
                    const double u = (dx * ca + dy * sa) / l.radius;
                    const double v = (-dx * sa + dy * ca) / (l.radius * l.squash);
                    const double q = u * u + v * v;
                    if (q >= 1) continue;
                    // Heights run from 3 to 5 at the rim, plus up to 4 at the centre; the power of
                    // 0.45 gives a flat top with steep sides, and since every height is at least
                    // 3, owner stays -1 only where no lentil reaches.
                    const double height = 3.0 + 2.0 * l.lift + 4.0 * std::pow(1 - q, 0.45);
                    if (height > h[y * N + x]) {
                        h[y * N + x] = height;
                        owner[y * N + x] = lj * CELLS + li;
                    }
                }
        }

    std::vector<rgb> px(N * N);
    const double lx = -0.55, ly = -0.6, lz = 0.58;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            auto H = [&](int xx, int yy) { return h[((yy + N) % N) * N + (xx + N) % N]; };
            // Central differences with wrapped neighbours, so the slopes at the map's edges use
            // texels from the opposite side.
            const double gx = (H(x + 1, y) - H(x - 1, y)) * 0.5, gy = (H(x, y + 1) - H(x, y - 1)) * 0.5;
            const double len = std::sqrt(gx * gx + gy * gy + 1);
            // The normal of the surface z = h, scaled to unit length.
            const double nx = -gx / len, ny = -gy / len, nz = 1 / len;
            const double diffuse = clamp01(nx * lx + ny * ly + nz * lz);
            const double specular = std::pow(clamp01(nx * lx * 0.5 + ny * ly * 0.5 + nz * 0.85), 24);
            const int o = owner[y * N + x];
            if (o < 0) {
                // Deep gaps between the lentils.
                const double g = 0.18 + 0.1 * fbm(x / 16.0, y / 16.0, 16, 2, 601);
                px[y * N + x] = {g * 0.9, g * 0.38, g * 0.1};
                continue;
            }
            const rgb& c = ls[o].colour;
            // Speckle scales the lentil's colour by 0.9..1.1.
            const double speck = 0.9 + 0.2 * fbm(x / 4.0, y / 4.0, 64, 2, 602);
            const double k = (0.35 + 0.85 * diffuse) * speck;
            px[y * N + x] = {c.r * k + 0.45 * specular, c.g * k + 0.38 * specular, c.b * k + 0.25 * specular};
        }
    return to_map(px);
}
