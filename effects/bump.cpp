// The light is a square-based spot: on a flat area its intensity is
// (R - |dx|) * (R - |dy|) / 64, capped at 255. The slope of the red channel
// shifts it. Intermediates are 16-bit as in the original routine; only the
// product is a 32-bit unsigned value.
//
// With SSE2 the picture is first split into red, green and blue planes, the
// light is worked out eight pixels at a time in 16-bit lanes (the same wraps
// and clamps), and each row is packed back to RGB.
#include "effects/bump.h"

#ifdef __SSE2__
#include <emmintrin.h>

#include <cstring>
#endif

namespace {

constexpr int ROW = 960;

#ifdef __SSE2__

constexpr int WIDTH = 320;
constexpr int HEIGHT = 100;
constexpr int PLANE = WIDTH * HEIGHT + 64;  // room to read one group past the last row

alignas(16) byte red_plane[PLANE];
alignas(16) byte green_plane[PLANE];
alignas(16) byte blue_plane[PLANE];

// One round of the three-register riffle: the 48 bytes of a, b, c are
// interleaved first half with second half. Four rounds turn 16 RGB pixels
// into 16 reds, 16 greens and 16 blues.
inline void riffle(__m128i& a, __m128i& b, __m128i& c) {
    const __m128i na = _mm_unpacklo_epi8(a, _mm_unpackhi_epi64(b, b));
    const __m128i nb = _mm_unpacklo_epi8(_mm_unpackhi_epi64(a, a), c);
    const __m128i nc = _mm_unpacklo_epi8(b, _mm_unpackhi_epi64(c, c));
    a = na;
    b = nb;
    c = nc;
}

void split_planes(const byte* source) {
    for (int i = 0; i < WIDTH * HEIGHT; i += 16) {
        const byte* p = source + 3 * i;
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
        __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
        riffle(a, b, c);
        riffle(a, b, c);
        riffle(a, b, c);
        riffle(a, b, c);
        _mm_store_si128(reinterpret_cast<__m128i*>(red_plane + i), a);
        _mm_store_si128(reinterpret_cast<__m128i*>(green_plane + i), b);
        _mm_store_si128(reinterpret_cast<__m128i*>(blue_plane + i), c);
    }
}

inline __m128i load8(const byte* p) {
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
}

// Four pixels held as 32-bit lanes (r, g, b, 0) packed into the low 12
// bytes; the top 4 bytes are zero.
inline __m128i pack_four(__m128i rgb0) {
    const __m128i low32 = _mm_set_epi32(0, -1, 0, -1);
    const __m128i high_pixel = _mm_set_epi32(-1, static_cast<int>(0xFF000000u), -1, static_cast<int>(0xFF000000u));
    // Each 64-bit lane: its two pixels in bytes 0-5.
    const __m128i six = _mm_or_si128(_mm_and_si128(rgb0, low32), _mm_and_si128(_mm_srli_epi64(rgb0, 8), high_pixel));
    const __m128i first = _mm_set_epi32(0, 0, 0xFFFF, -1);
    const __m128i second = _mm_set_epi32(0, -1, static_cast<int>(0xFFFF0000u), 0);
    return _mm_or_si128(_mm_and_si128(six, first), _mm_and_si128(_mm_srli_si128(six, 2), second));
}

template <bool SKIP_BLACK>
void bump_light(const byte* source, byte* destination, sdword lx_in, sdword ly_in, sdword R_in) {
    const sword lx = static_cast<sword>(lx_in);
    const sword ly = static_cast<sword>(ly_in);
    split_planes(source);
    const __m128i zero = _mm_setzero_si128();
    const __m128i R = _mm_set1_epi16(static_cast<short>(R_in));
    const __m128i cap = _mm_set1_epi16(255);
    const __m128i over = _mm_set1_epi16(256);
    const __m128i lanes = _mm_set_epi16(7, 6, 5, 4, 3, 2, 1, 0);
    // 320 pixels of output (the last two are not copied out) plus room for
    // the final 16-byte store.
    alignas(16) byte row[3 * WIDTH + 16];
    for (int y = 1; y <= 98; ++y) {
        const byte* above = red_plane + WIDTH * (y - 1);
        const byte* here = red_plane + WIDTH * y;
        const byte* below = red_plane + WIDTH * (y + 1);
        const byte* green = green_plane + WIDTH * y;
        const byte* blue = blue_plane + WIDTH * y;
        const __m128i dy = _mm_set1_epi16(static_cast<short>(y - ly));
        // DX = x + 1 - lx for the group's first x.
        __m128i dx = _mm_add_epi16(_mm_set1_epi16(static_cast<short>(2 - lx)), lanes);
        for (int x = 1; x <= 318; x += 16) {
            __m128i out_r[2], out_g[2], out_b[2];
            for (int h = 0; h < 2; ++h) {
                const int xx = x + 8 * h;
                const __m128i red = load8(here + xx);
                const __m128i nx = _mm_sub_epi16(load8(here + xx + 1), load8(here + xx - 1));
                const __m128i ny = _mm_sub_epi16(load8(below + xx), load8(above + xx));
                const __m128i tx = _mm_sub_epi16(nx, dx);
                const __m128i ty = _mm_sub_epi16(ny, dy);
                __m128i ex = _mm_sub_epi16(R, _mm_max_epi16(tx, _mm_sub_epi16(zero, tx)));
                __m128i ey = _mm_sub_epi16(R, _mm_max_epi16(ty, _mm_sub_epi16(zero, ty)));
                ex = _mm_max_epi16(ex, zero);
                ey = _mm_max_epi16(ey, zero);
                // ex, ey in 0..32767: the product's high half is nonzero
                // exactly when product >> 6 exceeds 1023, so any light from
                // it is capped.
                const __m128i lo = _mm_mullo_epi16(ex, ey);
                const __m128i hi = _mm_mulhi_epi16(ex, ey);
                const __m128i light = _mm_min_epi16(
                    _mm_or_si128(_mm_srli_epi16(lo, 6), _mm_and_si128(_mm_cmpgt_epi16(hi, zero), over)), cap);
                __m128i g = _mm_sub_epi16(_mm_add_epi16(load8(green + xx), light), red);
                __m128i b = _mm_sub_epi16(_mm_add_epi16(load8(blue + xx), light), red);
                __m128i r = light;
                if (SKIP_BLACK) {
                    const __m128i black = _mm_cmpeq_epi16(red, zero);
                    r = _mm_andnot_si128(black, r);
                    g = _mm_andnot_si128(black, g);
                    b = _mm_andnot_si128(black, b);
                }
                out_r[h] = r;
                out_g[h] = g;
                out_b[h] = b;
                dx = _mm_add_epi16(dx, _mm_set1_epi16(8));
            }
            // Saturating packs are the 0..255 clamps of green and blue.
            const __m128i r8 = _mm_packus_epi16(out_r[0], out_r[1]);
            const __m128i g8 = _mm_packus_epi16(out_g[0], out_g[1]);
            const __m128i b8 = _mm_packus_epi16(out_b[0], out_b[1]);
            const __m128i rg_lo = _mm_unpacklo_epi8(r8, g8);
            const __m128i rg_hi = _mm_unpackhi_epi8(r8, g8);
            const __m128i b0_lo = _mm_unpacklo_epi8(b8, zero);
            const __m128i b0_hi = _mm_unpackhi_epi8(b8, zero);
            byte* o = row + 3 * (x - 1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), pack_four(_mm_unpacklo_epi16(rg_lo, b0_lo)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 12), pack_four(_mm_unpackhi_epi16(rg_lo, b0_lo)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 24), pack_four(_mm_unpacklo_epi16(rg_hi, b0_hi)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 36), pack_four(_mm_unpackhi_epi16(rg_hi, b0_hi)));
        }
        std::memcpy(destination + ROW * (y - 1), row, 3 * 318);
    }
}

#else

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

#endif

}  // namespace

void bump(const byte* source, byte* destination, sdword lx, sdword ly, sdword R) {
    bump_light<false>(source, destination, lx, ly, R);
}

void bumpa(const byte* source, byte* destination, sdword lx, sdword ly, sdword R) {
    bump_light<true>(source, destination, lx, ly, R);
}
