// Drawing helpers shared by the picture generators: float images and masks,
// hashed noise, blurs, distance fields, lighting helpers and byte output.
// Everything is deterministic: noise comes from integer hashes of fixed seeds.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "content/archive.h"
#include "content/hash.h"

struct Rgb {
    float r = 0, g = 0, b = 0;
};

inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator-(Rgb a, Rgb b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Rgb operator*(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }

inline float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float clamp01(float v) { return clampf(v, 0.0f, 1.0f); }
inline float lerpf(float a, float b, float t) { return a + (b - a) * t; }
inline Rgb mix(Rgb a, Rgb b, float t) { return a + (b - a) * t; }
inline float smoothstepf(float e0, float e1, float x) {
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}
// Colour from 0..255 components.
inline Rgb rgb(float r, float g, float b) { return {r, g, b}; }

// One stop of a colour ramp: position 0..1 and colour.
struct Stop {
    float at;
    Rgb colour;
};
// Piecewise linear ramp through the stops (sorted by position); clamps outside.
Rgb ramp(const std::vector<Stop>& stops, float t);

// A truecolour picture with float channels on the 0..255 scale.
struct Image {
    int w = 0, h = 0;
    std::vector<Rgb> px;
    Image() = default;
    Image(int width, int height, Rgb fill = {})
        : w(width), h(height), px(static_cast<std::size_t>(width) * height, fill) {}
    Rgb& at(int x, int y) { return px[static_cast<std::size_t>(y) * w + x]; }
    const Rgb& at(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
    // Bilinear sample with coordinates clamped to the picture.
    Rgb sample(float x, float y) const;
};

// A single-channel field (coverage, height, distance...).
struct Mask {
    int w = 0, h = 0;
    std::vector<float> v;
    Mask() = default;
    Mask(int width, int height, float fill = 0.0f)
        : w(width), h(height), v(static_cast<std::size_t>(width) * height, fill) {}
    float& at(int x, int y) { return v[static_cast<std::size_t>(y) * w + x]; }
    float at(int x, int y) const { return v[static_cast<std::size_t>(y) * w + x]; }
    // Value at (x, y), 0 outside.
    float get(int x, int y) const { return (x < 0 || y < 0 || x >= w || y >= h) ? 0.0f : at(x, y); }
    // Bilinear sample, 0 outside.
    float sample(float x, float y) const;
};

// Red, green, blue bytes, rows from the top, channels rounded and clamped to 0..255.
Bytes to_rgb_bytes(const Image& img);

// --- Noise. Seeds select independent fields; period > 0 makes the field tile
// with that many lattice cells (for seamless textures).
float hash01(int x, int y, std::uint32_t seed);  // 0..1
float value_noise(float x, float y, std::uint32_t seed, int period = 0);
// Fractal sum of octaves, result roughly 0..1; the period doubles with each octave.
float fbm(float x, float y, std::uint32_t seed, int octaves, int period = 0);
// Cellular noise: distance to the nearest and second nearest feature point (lattice units).
void cell_noise(float x, float y, std::uint32_t seed, int period, float& f1, float& f2);

// A small deterministic generator for scattering things.
struct Rng {
    std::uint32_t state;
    explicit Rng(std::uint32_t seed) : state(seed * 2654435761u + 12345u) {}
    std::uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    float uniform() { return static_cast<float>(next() >> 8) / 16777216.0f; }  // 0..1
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }
};

// --- Filters.
Mask blur(const Mask& m, float radius);  // Gaussian, sigma = radius / 2
Image blur(const Image& m, float radius);
// Euclidean distance (pixels) from each pixel to the nearest pixel where inside(m) is false
// (distance inside the shape), or to the nearest inside pixel when outside = true.
Mask distance_field(const Mask& m, bool outside, float threshold = 0.5f);
// Height-field normal from central differences; strength scales the slope.
void height_normal(const Mask& h, int x, int y, float strength, float& nx, float& ny, float& nz);

// --- Compositing.
inline void blend(Rgb& dst, Rgb src, float alpha) { dst = mix(dst, src, clamp01(alpha)); }
inline void add(Rgb& dst, Rgb src, float amount) { dst = dst + src * amount; }
