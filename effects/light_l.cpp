// The large light and the lens flare.
#include "effects/light_l.h"

#include "driver/buffers.h"
#include "effects/light_s.h"
#include "video/drav20.h"

void nagyfeny_out(sdword x, sdword y, const byte* light, byte* destination) {
    // Drawn row j (0..63) uses image row 2j and lands on row y - 32 + j.
    int first = 0;
    int count = 64;
    if (y < 32) {
        first = 32 - y;
        count = y + 32;
    } else if (y > 68) {
        count = 132 - y;
    }
    if (count <= 0 || first >= 64) return;
    if (count > 64 - first) count = 64 - first;

    // The light spans columns x - 64 .. x + 63; keep the part on screen.
    const int left = x - 64;
    const int col0 = left < 0 ? 0 : left;
    const int col1 = left + LIGHT_SIZE > 320 ? 320 : left + LIGHT_SIZE;
    if (col0 >= col1) return;

    for (int j = first; j < first + count; ++j) {
        const byte* src = light + 384 * (2 * j) + 3 * (col0 - left);
        byte* dst = destination + 960 * (y - 32 + j) + 3 * col0;
        add_saturating(dst, src, 3 * (col1 - col0));
    }
}

void nagyfeny_put(sdword x, sdword y) {
    nagyfeny_out(x, y, pic3, pic2);
    if (y <= 0 || y >= 100) return;
    const double xd = 160 - x;
    const double yd = 50 - y;
    struct Flare {
        int slot;
        double t;
    };
    static const Flare flares[] = {
        {0, 1.0}, {4, 2.5 / 3.5}, {3, 1.5 / 3.5}, {2, 0.5 / 3.5}, {0, -1.5 / 3.5}, {1, -0.5 / 3.5},
    };
    for (const Flare& f : flares) {
        const sdword fx = static_cast<sdword>(160 + f.t * xd);
        const sdword fy = static_cast<sdword>(50 + f.t * yd);
        kisfeny_put(f.slot, fx, fy, pic2);
    }
}
