/*
 * Holds the bodies of the drawing helpers: colour ramps, bilinear sampling, byte output, hashed
 * value and cellular noise, a separable Gaussian blur, a Euclidean distance transform and
 * height-field normals. All the noise functions draw their lattice values from hash01, and wrap
 * folds lattice coordinates when a period is given so the fields tile. The blur and the distance
 * transform each run two one-dimensional passes, one per axis.
 */
#include "content/raster.h"

#include <algorithm>
#include <limits>

// Needs at least one stop. It finds the first stop at or beyond t and mixes from the stop before
// it. With stops at 0 and 0.5 and t = 0.25 the result is halfway between them. Two stops at the
// same position give span 0 and jump to the second colour, which makes a hard edge.
Rgb ramp(const std::vector<Stop>& stops, float t) {
    if (t <= stops.front().at) return stops.front().colour;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].at) {
            const Stop& a = stops[i - 1];
            const Stop& b = stops[i];
            float span = b.at - a.at;
            return mix(a.colour, b.colour, span > 0 ? (t - a.at) / span : 1.0f);
        }
    }
    return stops.back().colour;
}

// Coordinates are clamped to [0, w-1] and x1/y1 to the last column/row, so the edges repeat. For x
// = 2.25: x0 = 2, x1 = 3, fx = 0.25.
Rgb Image::sample(float x, float y) const {
    x = clampf(x, 0.0f, static_cast<float>(w - 1));
    y = clampf(y, 0.0f, static_cast<float>(h - 1));
    int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    float fx = x - x0, fy = y - y0;
    Rgb top = mix(at(x0, y0), at(x1, y0), fx);
    Rgb bottom = mix(at(x0, y1), at(x1, y1), fx);
    return mix(top, bottom, fy);
}

// floor keeps negative coordinates in the right cell, and get reads outside texels as 0. So x =
// -0.5 averages 0 with column 0, and values fade out at the border.
float Mask::sample(float x, float y) const {
    float fx0 = std::floor(x), fy0 = std::floor(y);
    int x0 = static_cast<int>(fx0), y0 = static_cast<int>(fy0);
    float fx = x - fx0, fy = y - fy0;
    float top = lerpf(get(x0, y0), get(x0 + 1, y0), fx);
    float bottom = lerpf(get(x0, y0 + 1), get(x0 + 1, y0 + 1), fx);
    return lerpf(top, bottom, fy);
}

// Assumes px holds w*h pixels; the output is 3 bytes per pixel in storage order.
Bytes to_rgb_bytes(const Image& img) {
    Bytes out(static_cast<std::size_t>(img.w) * img.h * 3);
    std::size_t i = 0;
    for (const Rgb& p : img.px) {
        out[i++] = static_cast<std::uint8_t>(std::lround(clampf(p.r, 0, 255)));
        out[i++] = static_cast<std::uint8_t>(std::lround(clampf(p.g, 0, 255)));
        out[i++] = static_cast<std::uint8_t>(std::lround(clampf(p.b, 0, 255)));
    }
    return out;
}

// The top 24 bits of the hash divided by 2^24 give a value in [0, 1), never 1.
float hash01(int x, int y, std::uint32_t seed) {
    std::uint32_t h = hash32(static_cast<std::uint32_t>(x) * 0x9E3779B1u ^
                             hash32(static_cast<std::uint32_t>(y) + seed * 0x85EBCA77u));
    return static_cast<float>(h >> 8) / 16777216.0f;
}

namespace {

// C++ % keeps the dividend's sign, so -1 % 4 = -1 is moved to 3. A period of 0 or less leaves the
// lattice unbounded.
int wrap(int v, int period) {
    if (period <= 0) return v;
    v %= period;
    return v < 0 ? v + period : v;
}

}  // namespace

// The quintic 6t^5 - 15t^4 + 10t^3 has zero slope at lattice points, so cells join without
// creases; at fx = 0.5 it is 0.5. Each corner is wrapped on its own, so x0 + 1 at the period wraps
// to 0.
float value_noise(float x, float y, std::uint32_t seed, int period) {
    float fx0 = std::floor(x), fy0 = std::floor(y);
    int x0 = static_cast<int>(fx0), y0 = static_cast<int>(fy0);
    float fx = x - fx0, fy = y - fy0;
    float sx = fx * fx * fx * (fx * (fx * 6 - 15) + 10);
    float sy = fy * fy * fy * (fy * (fy * 6 - 15) + 10);
    int xa = wrap(x0, period), xb = wrap(x0 + 1, period);
    int ya = wrap(y0, period), yb = wrap(y0 + 1, period);
    float a = hash01(xa, ya, seed), b = hash01(xb, ya, seed);
    float c = hash01(xa, yb, seed), d = hash01(xb, yb, seed);
    return lerpf(lerpf(a, b, sx), lerpf(c, d, sx), sy);
}

// Each octave doubles the frequency, halves the amplitude and moves the seed by 101. Dividing by
// the total amplitude (0.875 for three octaves) keeps the sum on value_noise's range. Doubling the
// period with the coordinates keeps every octave tiling with the first.
float fbm(float x, float y, std::uint32_t seed, int octaves, int period) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * value_noise(x, y, seed + 101u * o, period);
        norm += amp;
        x *= 2;
        y *= 2;
        if (period > 0) period *= 2;
        amp *= 0.5f;
    }
    return sum / norm;
}

// Each lattice cell holds one feature point, offset within the cell by two hashes (seed and seed +
// 7). Only the 3x3 cells around the point are searched. Only the hash inputs wrap, not the point
// positions, so distances stay continuous across a tile seam. 1e9 marks "none yet".
void cell_noise(float x, float y, std::uint32_t seed, int period, float& f1, float& f2) {
    float fx0 = std::floor(x), fy0 = std::floor(y);
    int cx = static_cast<int>(fx0), cy = static_cast<int>(fy0);
    f1 = f2 = 1e9f;
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            int gx = cx + i, gy = cy + j;
            int hx = wrap(gx, period), hy = wrap(gy, period);
            float px = gx + hash01(hx, hy, seed);
            float py = gy + hash01(hx, hy, seed + 7u);
            float d = std::sqrt((px - x) * (px - x) + (py - y) * (py - y));
            if (d < f1) {
                f2 = f1;
                f1 = d;
            } else if (d < f2) {
                f2 = d;
            }
        }
    }
}

namespace {

// sigma = radius/2 (at least 0.01), and the half-width is ceil(3*sigma), at least 1. Radius 4
// gives sigma 2 and 13 taps. Normalising to sum 1 leaves flat areas unchanged.
std::vector<float> gaussian_kernel(float radius) {
    float sigma = std::max(radius / 2.0f, 0.01f);
    int r = std::max(1, static_cast<int>(std::ceil(sigma * 3)));
    std::vector<float> k(2 * r + 1);
    float sum = 0;
    for (int i = -r; i <= r; ++i) {
        k[i + r] = std::exp(-(i * i) / (2 * sigma * sigma));
        sum += k[i + r];
    }
    for (float& v : k) v /= sum;
    return k;
}

// Edge samples are clamped, so border pixels repeat. `zero` gives T's additive start value, and T
// needs + and * by float. Results go to a separate buffer so a pass never reads its own output.
template <typename T, typename Get>
void blur_pass(int w, int h, std::vector<T>& data, const std::vector<float>& k, bool horizontal, Get zero) {
    int r = static_cast<int>(k.size() / 2);
    std::vector<T> out(data.size(), zero());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            T acc = zero();
            for (int i = -r; i <= r; ++i) {
                int sx = horizontal ? std::clamp(x + i, 0, w - 1) : x;
                int sy = horizontal ? y : std::clamp(y + i, 0, h - 1);
                acc = acc + data[static_cast<std::size_t>(sy) * w + sx] * k[i + r];
            }
            out[static_cast<std::size_t>(y) * w + x] = acc;
        }
    }
    data.swap(out);
}

}  // namespace

// A horizontal pass and then a vertical one with the same kernel give the 2-D Gaussian.
Mask blur(const Mask& m, float radius) {
    Mask out = m;
    auto k = gaussian_kernel(radius);
    blur_pass(out.w, out.h, out.v, k, true, [] { return 0.0f; });
    blur_pass(out.w, out.h, out.v, k, false, [] { return 0.0f; });
    return out;
}

Image blur(const Image& m, float radius) {
    Image out = m;
    auto k = gaussian_kernel(radius);
    blur_pass(out.w, out.h, out.px, k, true, [] { return Rgb{}; });
    blur_pass(out.w, out.h, out.px, k, false, [] { return Rgb{}; });
    return out;
}

namespace {

// One-dimensional squared distance transform of a sampled function (lower envelope of parabolas).
void edt_1d(const double* f, double* d, int n, std::vector<int>& v, std::vector<double>& z) {
    // v lists the sample positions whose parabolas form the lower envelope, and z the boundaries
    // between them. z needs one slot more than v. s is where the parabola at q crosses the last
    // envelope parabola.
    int k = 0;
    v[0] = 0;
    z[0] = -std::numeric_limits<double>::infinity();
    z[1] = std::numeric_limits<double>::infinity();
    for (int q = 1; q < n; ++q) {
        double s = ((f[q] + 1.0 * q * q) - (f[v[k]] + 1.0 * v[k] * v[k])) / (2.0 * q - 2.0 * v[k]);
        // Parabolas that the new one hides are popped until the crossing lies beyond the previous
        // boundary.
        while (s <= z[k]) {
            --k;
            s = ((f[q] + 1.0 * q * q) - (f[v[k]] + 1.0 * v[k] * v[k])) / (2.0 * q - 2.0 * v[k]);
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = std::numeric_limits<double>::infinity();
    }
    k = 0;
    // The second sweep walks the envelope left to right, picking for each q the parabola whose
    // range holds it.
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < q) ++k;
        double dq = q - v[k];
        d[q] = dq * dq + f[v[k]];
    }
}

}  // namespace

// Target pixels start at 0 and all others at 1e12. Columns are transformed, then rows, then the
// square root is taken. In a 3x1 mask with a target only at x = 0 the result is 0, 1, 2. With no
// target, values stay around 1e6, the square root of 1e12.
Mask distance_field(const Mask& m, bool outside, float threshold) {
    const double far = 1e12;
    std::vector<double> sq(m.v.size());
    for (std::size_t i = 0; i < m.v.size(); ++i) {
        bool in = m.v[i] >= threshold;
        // Distance is measured to the nearest target pixel, which starts at 0.
        bool target = outside ? in : !in;
        sq[i] = target ? 0.0 : far;
    }
    // One set of scratch buffers serves both passes, so they are sized for the longer side.
    int n = std::max(m.w, m.h);
    std::vector<double> f(n), d(n);
    std::vector<int> v(n);
    std::vector<double> z(n + 1);
    for (int x = 0; x < m.w; ++x) {
        for (int y = 0; y < m.h; ++y) f[y] = sq[static_cast<std::size_t>(y) * m.w + x];
        edt_1d(f.data(), d.data(), m.h, v, z);
        for (int y = 0; y < m.h; ++y) sq[static_cast<std::size_t>(y) * m.w + x] = d[y];
    }
    Mask out(m.w, m.h);
    for (int y = 0; y < m.h; ++y) {
        for (int x = 0; x < m.w; ++x) f[x] = sq[static_cast<std::size_t>(y) * m.w + x];
        edt_1d(f.data(), d.data(), m.w, v, z);
        for (int x = 0; x < m.w; ++x) out.at(x, y) = static_cast<float>(std::sqrt(d[x]));
    }
    return out;
}

// Central differences, clamped at the border, where the difference spans one pixel but is still
// halved. The normal is (-dx, -dy, 1) normalised, so a flat field gives (0, 0, 1).
void height_normal(const Mask& h, int x, int y, float strength, float& nx, float& ny, float& nz) {
    int xl = std::max(x - 1, 0), xr = std::min(x + 1, h.w - 1);
    int yu = std::max(y - 1, 0), yd = std::min(y + 1, h.h - 1);
    float dx = (h.at(xr, y) - h.at(xl, y)) * 0.5f * strength;
    float dy = (h.at(x, yd) - h.at(x, yu)) * 0.5f * strength;
    float len = std::sqrt(dx * dx + dy * dy + 1.0f);
    nx = -dx / len;
    ny = -dy / len;
    nz = 1.0f / len;
}
