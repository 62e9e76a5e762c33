// The light is a square-based spot: on a flat area its intensity is
// (R - |dx|) * (R - |dy|) / 64, capped at 255. The slope of the red channel
// shifts it. Intermediates are 16-bit as in the original routine; only the
// product is a 32-bit unsigned value.
#include "effects/bump.h"

namespace {

constexpr int ROW = 960;

inline sword abs16(sword v) { return static_cast<sword>(v < 0 ? -v : v); }

inline byte clamp_byte(int v) { return static_cast<byte>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

template <bool SKIP_BLACK>
void bump_light(const byte* source, byte* destination, sdword lx_in, sdword ly_in, sdword R_in) {
    const sword lx = static_cast<sword>(lx_in);
    const sword ly = static_cast<sword>(ly_in);
    const sword R = static_cast<sword>(R_in);
    for (int y = 1; y <= 98; ++y) {
        const byte* s = source + ROW * y;
        byte* d = destination + ROW * (y - 1);
        const sword DY = static_cast<sword>(y - ly);
        for (int x = 1; x <= 318; ++x) {
            const byte* p = s + 3 * x;
            byte* o = d + 3 * (x - 1);
            const int red = p[0];
            if (SKIP_BLACK && red == 0) {
                o[0] = 0;
                o[1] = 0;
                o[2] = 0;
                continue;
            }
            const sword NX = static_cast<sword>(p[3] - p[-3]);
            const sword NY = static_cast<sword>(p[ROW] - p[-ROW]);
            const sword DX = static_cast<sword>(x + 1 - lx);
            sword ex = static_cast<sword>(R - abs16(static_cast<sword>(NX - DX)));
            sword ey = static_cast<sword>(R - abs16(static_cast<sword>(NY - DY)));
            if (ex < 0) ex = 0;
            if (ey < 0) ey = 0;
            const dword product = static_cast<dword>(ex) * static_cast<dword>(ey);
            const dword L = (product >> 6) > 255 ? 255 : (product >> 6);
            const int light = static_cast<int>(L);
            o[0] = static_cast<byte>(light);
            o[1] = clamp_byte(p[1] + light - red);
            o[2] = clamp_byte(p[2] + light - red);
        }
    }
}

}  // namespace

void bump(const byte* source, byte* destination, sdword lx, sdword ly, sdword R) {
    bump_light<false>(source, destination, lx, ly, R);
}

void bumpa(const byte* source, byte* destination, sdword lx, sdword ly, sdword R) {
    bump_light<true>(source, destination, lx, ly, R);
}
