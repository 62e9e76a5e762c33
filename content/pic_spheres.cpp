// The first 8-bit picture (files 19 and 20): a ray-traced still life of chrome and
// gold spheres on a chequered floor under a sunset sky, reduced to 256 colours.
// The 320 x 200 picture is shown at 4:3, so its pixels are 1.2 times as tall as wide.
#include <algorithm>

#include "content/generators.h"
#include "content/quantise.h"

namespace {

struct Vec {
    float x, y, z;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(Vec a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec normalise(Vec a) { return a * (1.0f / std::sqrt(dot(a, a))); }
// n must be unit length for the result to keep d's length.
Vec reflect(Vec d, Vec n) { return d - n * (2 * dot(d, n)); }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

struct Sphere {
    Vec centre;
    float radius;
    Rgb tint;       // reflection colour (chrome white, gold...)
    float diffuse;  // share of plain lit colour
};

const Sphere spheres[] = {
    {{0.0f, 1.25f, 3.2f}, 1.25f, rgb(235, 240, 255), 0.05f}, {{-2.4f, 0.75f, 2.2f}, 0.75f, rgb(255, 200, 90), 0.12f},
    {{2.1f, 0.65f, 1.6f}, 0.65f, rgb(230, 235, 255), 0.05f}, {{0.95f, 0.32f, 0.6f}, 0.32f, rgb(255, 90, 120), 0.35f},
    {{-0.9f, 0.38f, 0.9f}, 0.38f, rgb(120, 220, 255), 0.3f},
};

const Vec sun = normalise({-0.55f, 0.45f, 0.7f});  // towards the sun, low behind the spheres

// Below the horizon d.y clamps to 0, giving the first stop's colour. The pow 400 term is the sun's
// disc and the pow 12 term its glow: at a cosine of 0.99 they give about 0.036 and 0.31.
Rgb sky(Vec d) {
    const float up = clamp01(d.y);
    Rgb c = ramp({{0.0f, rgb(255, 150, 90)},
                  {0.08f, rgb(240, 90, 120)},
                  {0.25f, rgb(90, 50, 150)},
                  {0.6f, rgb(20, 25, 90)},
                  {1.0f, rgb(5, 8, 40)}},
                 up);
    const float s = clamp01(dot(d, sun));
    c = c + rgb(255, 220, 160) * (std::pow(s, 400.0f) * 2.0f + std::pow(s, 12.0f) * 0.35f);
    return c;
}

// With d of unit length the roots are −b ± sqrt(b² − c). The far root is used when the near one is
// under 1e-3, so a ray leaving this sphere's surface does not count that surface as a hit.
bool hit_sphere(Vec o, Vec d, const Sphere& s, float& t) {
    const Vec oc = o - s.centre;
    const float b = dot(oc, d), c = dot(oc, oc) - s.radius * s.radius;
    const float disc = b * b - c;
    if (disc < 0) return false;
    const float q = std::sqrt(disc);
    t = -b - q;
    if (t < 1e-3f) t = -b + q;
    return t > 1e-3f;
}

// Fraction of the sun seen from p (soft shadows from a few fixed directions).
float sunlight(Vec p) {
    static const float jitter[5][2] = {{0, 0}, {0.04f, 0.01f}, {-0.03f, 0.03f}, {0.01f, -0.04f}, {-0.02f, -0.02f}};
    float lit = 0;
    for (const auto& j : jitter) {
        const Vec d = normalise(sun + Vec{j[0], j[1], 0});
        bool blocked = false;
        for (const Sphere& s : spheres) {
            float t;
            // Any hit ahead blocks, since the sun lies infinitely far; only spheres are tested.
            if (hit_sphere(p, d, s, t)) blocked = true;
        }
        lit += blocked ? 0 : 1;
    }
    return lit / 5;
}

Rgb trace(Vec o, Vec d, int depth) {
    float best = 1e9f;
    const Sphere* hit = nullptr;
    for (const Sphere& s : spheres) {
        float t;
        if (hit_sphere(o, d, s, t) && t < best) best = t, hit = &s;
    }
    // The floor is the plane y = 0. Only downward rays meet it, and the threshold keeps near-level
    // rays from a near-zero divide.
    float floor_t = d.y < -1e-4f ? -o.y / d.y : 1e9f;
    if (!hit && floor_t >= 1e9f) return sky(d);
    if (hit && best < floor_t) {
        const Vec p = o + d * best;
        const Vec n = (p - hit->centre) * (1.0f / hit->radius);
        const Vec r = reflect(d, n);
        // Reflections recurse at most five levels; past that the sky stands in.
        const Rgb env = depth < 5 ? trace(p, r, depth + 1) : sky(r);
        // 0.88 head-on, rising to 1 at grazing angles.
        const float fresnel = 0.88f + 0.12f * std::pow(1.0f - clamp01(-dot(d, n)), 3.0f);
        const float sl = sunlight(p);
        const float diff = clamp01(dot(n, sun)) * sl;
        const float spec = std::pow(clamp01(dot(r, sun)), 120.0f) * sl;
        // Reflection takes 1 − diffuse of the colour, e.g. 88% on gold. The division by 255 keeps
        // a product of two colours on the colour scale.
        Rgb c = env * hit->tint * (fresnel / 255.0f) * (1.0f - hit->diffuse) +
                hit->tint * (hit->diffuse * (0.2f + 0.8f * diff));
        return c + rgb(255, 240, 220) * (spec * 1.5f);
    }
    const Vec p = o + d * floor_t;
    // std::floor, not truncation, so cells either side of x = 0 and z = 0 stay one unit wide.
    const bool odd = (static_cast<int>(std::floor(p.x)) + static_cast<int>(std::floor(p.z))) & 1;
    Rgb base = odd ? rgb(230, 220, 200) : rgb(30, 40, 110);
    const float sl = sunlight(p);
    // Ambient occlusion under each sphere.
    float occ = 1;
    for (const Sphere& s : spheres) {
        const float dx = p.x - s.centre.x, dz = p.z - s.centre.z;
        // 0 under a sphere's centre, 1 from 1.1 radii out; half a radius away gives 0.45.
        occ *= clamp01(std::sqrt(dx * dx + dz * dz) / (s.radius * 1.1f));
    }
    // sun.y is about 0.45, so full sun gives 0.25 + 0.75 × 0.72 ≈ 0.79, and full occlusion scales
    // that by 0.4.
    Rgb c = base * ((0.25f + 0.75f * sl * clamp01(sun.y * 1.6f)) * (0.4f + 0.6f * occ));
    const Vec r = reflect(d, {0, 1, 0});
    if (depth < 5) c = mix(c, trace(p, r, depth + 1), 0.22f);
    // Distance haze into the horizon's colour keeps the far chequers from aliasing.
    const float haze = clamp01((floor_t - 6.0f) / 30.0f);
    // With y zeroed, the sky gives its horizon colour.
    return mix(c, sky({d.x, 0.0f, d.z}), haze);
}

const IndexedPicture& picture() {
    // Rendered once, on first use; both exported functions read this result.
    static const IndexedPicture pic = [] {
        constexpr int W = 320, H = 200, AA = 3;
        const Vec eye{0.2f, 1.7f, -4.2f};
        const Vec ahead = normalise(Vec{0.0f, 1.0f, 3.0f} - eye);
        const Vec right = normalise(Vec{ahead.z, 0, -ahead.x});
        const Vec up = cross(ahead, right);
        // u spans ±0.62 and v ±0.465, so a pixel covers 1.24/320 across and 0.93/200 down: 1.2
        // times as tall as wide.
        const float half = 0.62f;
        Image img(W, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                Rgb sum;
                for (int j = 0; j < AA; ++j)
                    for (int i = 0; i < AA; ++i) {
                        // Sub-samples sit at 1/6, 1/2 and 5/6 of the pixel each way, nine in all,
                        // averaged below.
                        const float u = ((x + (i + 0.5f) / AA) - 160.0f) / 160.0f * half;
                        const float v = (100.0f - (y + (j + 0.5f) / AA)) / 100.0f * half * 0.75f;
                        sum = sum + trace(eye, normalise(ahead + right * u + up * v), 0);
                    }
                img.at(x, y) = sum * (1.0f / (AA * AA));
            }
        return quantise(img, 0.6f);
    }();
    return pic;
}

}  // namespace

Bytes make_spheres_picture() { return picture().indices; }
Bytes make_spheres_palette() { return picture().palette; }
