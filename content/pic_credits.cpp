// The two credits pictures (files 0 and 1): two lines of bold lettering on an exact
// background colour, which the show also fills the margins with. The letters have a
// bright bevelled fill, a dark outline and a soft shadow in a darker shade of the
// background; away from the letters every pixel is exactly the background colour.
#include <string>

#include "content/generators.h"
#include "content/text_render.h"

namespace {

constexpr int W = 320, H = 100;

struct Credits {
    Rgb background;
    const char* role[2];
    const char* name[2];
    Rgb fill_top, fill_bottom;  // the letters' gradient
    Rgb outline;
};

Bytes render(const Credits& c) {
    Image img(W, H, c.background);
    for (int line = 0; line < 2; ++line) {
        const float cy = line == 0 ? 27.0f : 73.0f;
        // Role word small and light, the name large and bold: one line of lettering.
        const TextStyle role{fonts::nimbus_sans_bold, 15, 22};
        const TextStyle name{fonts::gothic_demi, 42, 50, 1.0f};
        const TextExtent re = measure_text(role, c.role[line]);
        const TextExtent ne = measure_text(name, c.name[line]);
        const float gap = 10;
        const float total = (re.right - re.left) + gap + (ne.right - ne.left);
        const float x0 = W / 2.0f - total / 2.0f;
        Mask cov = text_coverage(role, c.role[line], W, H, x0 + (re.right - re.left) / 2, cy + 8);
        Mask big =
            text_coverage(name, c.name[line], W, H, x0 + (re.right - re.left) + gap + (ne.right - ne.left) / 2, cy);
        for (std::size_t k = 0; k < cov.v.size(); ++k) cov.v[k] = std::min(1.0f, cov.v[k] + big.v[k]);

        // Outline two pixels wide, shadow below right.
        Mask out_dist = distance_field(cov, true);
        Mask ring(W, H);
        for (std::size_t k = 0; k < ring.v.size(); ++k) ring.v[k] = clamp01(2.6f - out_dist.v[k]);
        Mask shadow = blur(ring, 5.0f);
        Mask height = blur(cov, 2.0f);
        const Rgb shade = c.background * 0.55f;
        const float top = cy - 22, bottom = cy + 22;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                Rgb& p = img.at(x, y);
                // The shadow thins out before the picture's edge, where the show's margins begin.
                const float border = static_cast<float>(std::min(std::min(x, W - 1 - x), std::min(y, H - 1 - y)));
                const float s = shadow.get(x - 4, y - 3) * 0.85f * clamp01((border - 1.0f) / 5.0f);
                if (s > 0.004f) blend(p, shade, s);
                if (ring.at(x, y) > 0) blend(p, c.outline, ring.at(x, y));
                const float f = cov.at(x, y);
                if (f <= 0) continue;
                float nx, ny, nz;
                height_normal(height, x, y, 6.0f, nx, ny, nz);
                const float lit = clamp01(nx * -0.55f + ny * -0.65f + nz * 0.55f);  // light from the top left
                Rgb fill = mix(c.fill_top, c.fill_bottom, clamp01((y - top) / (bottom - top)));
                fill = mix(fill * 0.9f, rgb(255, 255, 255), lit * lit * 0.8f);
                blend(p, fill, f);
            }
    }
    // Everything that no letter, outline or shadow reached stays exactly the background colour.
    return to_rgb_bytes(img);
}

}  // namespace

Bytes make_credits_picture_1() {
    return render({rgb(40, 82, 119),
                   {"code", "music"},
                   {"QUORX", "VELLUM"},
                   rgb(255, 250, 215),
                   rgb(120, 230, 255),
                   rgb(10, 22, 45)});
}

Bytes make_credits_picture_2() {
    return render({rgb(190, 119, 142),
                   {"graphics", "by"},
                   {"NYXEL", "KELVO"},
                   rgb(255, 255, 240),
                   rgb(255, 215, 110),
                   rgb(70, 18, 45)});
}
