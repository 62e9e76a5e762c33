// The rendered logo (file 9): KELVO as solid letters of polished gold, extruded and
// bevelled, ray-marched in perspective from slightly below and lit from the top left,
// on pure black. The red channel is not shading but the height of the surface above
// the letters' back plane (the show lights it with a moving lamp that reads the slope
// of red, and red 0 gets no light); green and blue carry the metal's shading.
#include <algorithm>

#include "content/generators.h"
#include "content/screen_space.h"
#include "content/text_render.h"

namespace {

struct V3 {
    float x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 normalize(V3 a) { return a * (1.0f / std::sqrt(dot(a, a))); }

constexpr int W = 320, SH = 200;  // screen proportions; rows are folded in pairs at the end
constexpr float depth = 28.0f;    // extrusion towards the viewer, in letter-plane pixels
constexpr float bevel = 6.0f;     // radius of the rounded edge round the front face

// The letters as a signed distance in the plane (negative inside), on a grid of half
// pixels covering the letter plane from (-gx0, -gy0) to (gx0, gy0), y upwards.
class LetterField {
  public:
    static constexpr int scale = 2;
    static constexpr float gx0 = 200, gy0 = 130;

    LetterField() {
        const int gw = static_cast<int>(2 * gx0) * scale, gh = static_cast<int>(2 * gy0) * scale;
        const TextStyle style =
            fit_width({fonts::nimbus_sans_bold, 100.0f * scale, 128.0f * scale, 8.0f * scale}, "KELVO", 270.0f * scale);
        const Mask cov = text_coverage(style, "KELVO", gw, gh, gw / 2.0f, gh / 2.0f);
        const Mask in = distance_field(cov, false), out = distance_field(cov, true);
        Mask sd(gw, gh);
        for (std::size_t k = 0; k < sd.v.size(); ++k) {
            const float c = cov.v[k];
            if (c > 0.0f && c < 1.0f)
                sd.v[k] = 0.5f - c;  // on the outline: the coverage places the edge within the pixel
            else
                sd.v[k] = c >= 1.0f ? 0.5f - in.v[k] : out.v[k] - 0.5f;
        }
        field_ = blur(sd, 1.5f);
    }

    // Signed distance in letter-plane pixels at (x, y).
    float at(float x, float y) const {
        const float gx = clampf((x + gx0) * scale, 0.0f, static_cast<float>(field_.w - 1));
        const float gy = clampf((gy0 - y) * scale, 0.0f, static_cast<float>(field_.h - 1));
        return field_.sample(gx, gy) / scale;
    }

  private:
    Mask field_;
};

// The solid: the letters extruded from z = 0 to z = depth, the front edges rounded off
// in a quarter circle, so that every slope from the face to the sides catches the light.
float solid(const LetterField& f, V3 p) {
    const float d2 = f.at(p.x, p.y);
    const float wx = d2 + bevel, wz = p.z - (depth - bevel);
    const float ox = std::max(wx, 0.0f), oz = std::max(wz, 0.0f);
    const float front = std::min(std::max(wx, wz), 0.0f) + std::sqrt(ox * ox + oz * oz) - bevel;
    return std::max(front, -p.z);
}

V3 normal_at(const LetterField& f, V3 p) {
    const float e = 0.35f;
    return normalize({solid(f, p + V3{e, 0, 0}) - solid(f, p - V3{e, 0, 0}),
                      solid(f, p + V3{0, e, 0}) - solid(f, p - V3{0, e, 0}),
                      solid(f, p + V3{0, 0, e}) - solid(f, p - V3{0, 0, e})});
}

// What the polished metal mirrors: a bright sky over a hard horizon, a dark floor with a
// warm glow below it. t is the height of the reflected ray above that horizon.
float environment(float t) {
    if (t >= 0) return 0.6f + 0.4f * std::exp(-t * 8.0f) + 0.5f * std::exp(-t * 45.0f);
    return 0.03f + 0.45f * std::exp(t * 18.0f) + 0.4f * smoothstepf(-0.15f, -0.8f, t);
}

struct Sample {
    bool hit = false;
    float height = 0;  // 0 at the back plane .. 1 on the front face
    float g = 0, b = 0;
};

Sample trace(const LetterField& f, V3 eye, V3 dir) {
    Sample s;
    if (dir.z >= 0) return s;
    // March only through the slab the letters occupy.
    float t = (depth + 1.0f - eye.z) / dir.z;
    const float t_end = (-1.0f - eye.z) / dir.z;
    V3 p;
    bool hit = false;
    for (int i = 0; i < 160 && t < t_end; ++i) {
        p = eye + dir * t;
        const float d = solid(f, p);
        if (d < 0.01f) {
            hit = true;
            break;
        }
        t += std::max(d * 0.9f, 0.02f);
    }
    if (!hit) return s;
    s.hit = true;
    s.height = clamp01(p.z / depth);

    const V3 n = normal_at(f, p);
    const V3 light = normalize({-0.55f, 0.7f, 0.6f});  // from the top left, in front
    const V3 view = dir * -1.0f;
    const float diffuse = std::max(0.0f, dot(n, light));
    const V3 half = normalize(light + view);
    const float nh = std::max(0.0f, dot(n, half));
    const float specular = 1.3f * std::pow(nh, 40.0f) + 0.3f * std::pow(nh, 10.0f);
    const V3 r = dir - n * (2.0f * dot(dir, n));
    // The mirrored world is near: its horizon crosses the letters a little below their
    // middle and leans, as in a chrome logo's painted sky.
    const float env = environment(0.8f * (r.y - 0.2f) + (p.y + 6.0f + 0.12f * p.x) / 70.0f);
    const float facing = 1.0f - std::max(0.0f, dot(n, view));
    const float fresnel = 0.75f + 0.25f * facing * facing;

    // The sides dim towards the back plane, where the letters shade one another.
    const float occlusion = 0.3f + 0.7f * smoothstepf(0.1f, 0.85f, s.height);
    // Gold: the mirrored world tinted, the lamp's diffuse light, white highlights.
    const float metal = (env * fresnel * 0.9f + diffuse * 0.35f) * occlusion;
    s.g = 255.0f * (1.1f * metal + specular);
    s.b = 255.0f * (0.55f * metal * metal + specular);
    return s;
}

}  // namespace

Bytes make_emboss_logo() {
    const LetterField field;
    // The camera stands below the letters and a little to the right, looking up at them.
    const float distance = 640.0f, focal = 650.0f;
    const float elevation = -0.28f, azimuth = 0.2f;
    const V3 target{3, 2, depth * 0.5f};
    const V3 eye = target + V3{std::sin(azimuth) * std::cos(elevation), std::sin(elevation),
                               std::cos(azimuth) * std::cos(elevation)} *
                                distance;
    const V3 forward = normalize(target - eye);
    const V3 right = normalize(cross(forward, {0, 1, 0}));
    const V3 up = cross(right, forward);

    // Four rays a pixel in a rotated grid.
    const float offsets[4][2] = {{0.125f, 0.375f}, {0.625f, 0.125f}, {0.375f, 0.875f}, {0.875f, 0.625f}};
    Image screen(W, SH);
    for (int y = 0; y < SH; ++y)
        for (int x = 0; x < W; ++x) {
            Rgb sum;
            for (const auto& o : offsets) {
                const float u = x + o[0] - W / 2.0f, v = SH / 2.0f - (y + o[1]);
                const V3 dir = normalize(forward * focal + right * u + up * v);
                const Sample s = trace(field, eye, dir);
                if (!s.hit) continue;
                // Red is the height; the shading stays within it, so the metal keeps its
                // hue from deep red through gold to white, darkening towards the back plane.
                const float red = 40.0f + 215.0f * s.height;
                const float g = std::min(s.g, red * (0.7f + 0.24f * s.height)), b = std::min(s.b, g);
                sum = sum + rgb(red, g, b);
            }
            screen.at(x, y) = sum * 0.25f;
        }
    Bytes out = to_rgb_bytes(fold_rows(screen));
    // Where the relief is 0 the show gives no light: keep such pixels (the faint edge of
    // the anti-aliasing) exactly black with the background.
    for (std::size_t i = 0; i < out.size(); i += 3)
        if (out[i] == 0) out[i + 1] = out[i + 2] = 0;
    return out;
}
