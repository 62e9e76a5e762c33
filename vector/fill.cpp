// Painting the kept faces into picbuff, far to near: glows from the phong
// map, environment-mapped and planar-textured triangles.
//
// Texel reads go through a texel index kept modulo the map's 65,536 texels:
// for coordinates within 0..255 this is plain address arithmetic (a u step
// past column 255 continues in the next row), and extrapolated coordinates
// wrap around inside the map instead of leaving it.
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/checked_range.h"
#include "vector/vect_sys.h"
#include "video/drav20.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

#ifdef __SSE2__
// start, start + step, start + 2 step, start + 3 step (wrapping).
inline __m128i lanes(dword start, dword step) {
    return _mm_set_epi32(static_cast<int>(start + 3 * step), static_cast<int>(start + 2 * step),
                         static_cast<int>(start + step), static_cast<int>(start));
}
#endif

constexpr sdword NO_ROW_LOW = 262144;
constexpr sdword NO_ROW_HIGH = -262144;

sdword miny, maxy;
bool next_to_fslope;

struct corner {
    sdword x, y;  // whole pixels
    sdword u, v;  // 16.16 texels
};

inline sdword absd(sdword v) { return v < 0 ? -v : v; }

// Records, for each frame row the edge crosses, the first point the walk
// reaches on it. The walk runs from the lower end upwards, one step of x
// (mostly horizontal edges) or of y (mostly vertical ones) at a time, with
// Bresenham's error term choosing when the other coordinate moves; u and v
// advance by du and dv every step.
//
// Mostly horizontal: the walk moves up a row after step k exactly when
// 2dy(k + 1) + dx reaches the next multiple of 2dx, so row j (counted up
// from the start) is first reached at step ceil((2dx j - dx) / 2dy). Those
// steps are worked out row by row (a quotient and a remainder), and the
// point at step k is x + k sx, u + k du, v + k dv, with u and v wrapping as
// the repeated additions do.
void scan_edge(corner s, corner e) {
    if (s.y < e.y) std::swap(s, e);
    const sdword dx = absd(e.x - s.x);
    const sdword dy = absd(e.y - s.y);
    const sdword sx = s.x > e.x ? -1 : 1;
    slope* table = next_to_fslope ? fslope : sslope;
    next_to_fslope = false;

    const bool xmajor = dx >= dy;
    const sdword n = xmajor ? dx + 1 : dy + 1;
    const sdword du = wsub(e.u, s.u) / n;
    const sdword dv = wsub(e.v, s.v) / n;
    const dword rows = static_cast<dword>(std::max<sdword>(boundy, 0));
    auto put = [&](sdword y, sdword x, sdword u, sdword v) {
        if (static_cast<dword>(y) < rows) {
            table[y].data = x;
            table[y].texturex = u;
            table[y].texturey = v;
        }
    };

    put(s.y, s.x, s.u, s.v);
    if (xmajor) {
        if (dy > 0) {
            const sdword q = (2 * dx) / (2 * dy), p = (2 * dx) % (2 * dy);
            sdword k = (dx + 2 * dy - 1) / (2 * dy);  // the step that reaches row 1
            sdword r = 2 * dy * k - dx;               // 2dy k - (2dx j - dx), 0 <= r < 2dy
            for (sdword j = 1; j <= dy; ++j) {
                put(s.y - j, s.x + sx * k, wadd(s.u, wmul(k, du)), wadd(s.v, wmul(k, dv)));
                const sdword carry = r < p ? 1 : 0;
                k += q + carry;
                r += carry * 2 * dy - p;
            }
        }
    } else {
        // A row every step; x moves when the error term is not negative.
        sdword err = 2 * dx - dy;
        const sdword side_step = 2 * (dx - dy), straight_step = 2 * dx;
        sdword x = s.x, u = s.u, v = s.v;
        for (sdword j = 1; j <= dy; ++j) {
            const sdword side = ~(err >> 31);  // all ones when err >= 0
            err += straight_step + (side & (side_step - straight_step));
            x += side & sx;
            u = wadd(u, du);
            v = wadd(v, dv);
            put(s.y - j, x, u, v);
        }
    }
    // The rows from the start down to the end's, within the frame.
    const sdword low = std::max<sdword>(s.y - dy, 0);
    const sdword high = std::min<sdword>(s.y, boundy - 1);
    if (low <= high) {
        miny = std::min(miny, low);
        maxy = std::max(maxy, high);
    }
}

// Fills rows miny..maxy between the two edge tables with one texture
// gradient taken on the middle row.
void fill_spans(const byte* map) {
    const sdword m = (miny + maxy) / 2;
    const slope* l = &fslope[m];
    const slope* r = &sslope[m];
    if (l->data > r->data) std::swap(l, r);
    const sdword w = r->data - l->data;
    if (w == 0) return;
    const sdword du = wsub(r->texturex, l->texturex) / w;
    const sdword dv = wsub(r->texturey, l->texturey) / w;

    const dword advance = static_cast<dword>((du >> 16) + 256 * (dv >> 16));
    const dword fu = static_cast<dword>(du) & 0xFFFF;
    const dword fv = static_cast<dword>(dv) & 0xFFFF;

    for (sdword y = miny; y <= maxy; ++y) {
        const slope* left = &fslope[y];
        const slope* right = &sslope[y];
        if (left->data > right->data) std::swap(left, right);
        sdword xl = left->data, xr = right->data;
        sdword ul = left->texturex, vl = left->texturey;
        if (xl >= boundx || xr < 0) continue;
        if (xl < 0) {
            ul = wadd(ul, wmul(du, -xl));
            vl = wadd(vl, wmul(dv, -xl));
            xl = 0;
        }
        if (xr >= boundx) xr = lastcol;

        // The fractions carry into the texel index, at most 1 a step: after
        // k steps the carries add up to k * fu >> 16 (and k * fv >> 16), and
        // a span is narrower than 65,536 pixels, so each pixel's texel
        // follows from k alone (256 * (kv >> 16) is kv >> 8 without its low
        // byte).
        dword base = (static_cast<dword>(ul) >> 16) + 256 * (static_cast<dword>(vl) >> 16);
        dword ku = 0, kv = 0;
        byte* dst = picbuff + static_cast<dword>(y) * rowstride + static_cast<dword>(xl) * 3;
        // Four bytes at a time where the fourth is the next pixel's (written
        // over next) and the map's: not for the span's last pixel, nor for
        // the map's last texel.
        sdword x = xl;
#ifdef __SSE2__
        // Four pixels' texels at once.
        __m128i vbase = lanes(base, advance), vku = lanes(0, fu), vkv = lanes(0, fv);
        const __m128i bases4 = _mm_set1_epi32(static_cast<int>(4 * advance));
        const __m128i fu4 = _mm_set1_epi32(static_cast<int>(4 * fu)), fv4 = _mm_set1_epi32(static_cast<int>(4 * fv));
        const __m128i low16 = _mm_set1_epi32(0xFFFF), row_bits = _mm_set1_epi32(static_cast<int>(0xFFFFFF00u));
        for (; x + 4 <= xr; x += 4) {
            const __m128i t = _mm_and_si128(_mm_add_epi32(_mm_add_epi32(vbase, _mm_srli_epi32(vku, 16)),
                                                          _mm_and_si128(_mm_srli_epi32(vkv, 8), row_bits)),
                                            low16);
            alignas(16) dword texels[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(texels), t);
            for (int i = 0; i < 4; ++i) {
                const byte* src = map + texels[i] * 3;
                if (texels[i] != 0xFFFF) {
                    std::memcpy(dst, src, 4);
                } else {
                    std::memcpy(dst, src, 3);
                }
                dst += 3;
            }
            vbase = _mm_add_epi32(vbase, bases4);
            vku = _mm_add_epi32(vku, fu4);
            vkv = _mm_add_epi32(vkv, fv4);
        }
        const dword done = static_cast<dword>(x - xl);
        base += done * advance;
        ku += done * fu;
        kv += done * fv;
#endif
        for (; x < xr; ++x) {
            const dword texel = (base + (ku >> 16) + ((kv >> 8) & 0xFFFFFF00u)) & 0xFFFF;
            const byte* src = map + texel * 3;
            if (texel != 0xFFFF) {
                std::memcpy(dst, src, 4);
            } else {
                std::memcpy(dst, src, 3);
            }
            dst += 3;
            base += advance;
            ku += fu;
            kv += fv;
        }
        const dword texel = (base + (ku >> 16) + ((kv >> 8) & 0xFFFFFF00u)) & 0xFFFF;
        std::memcpy(dst, map + texel * 3, 3);
    }
}

void fill_face(const face& f, const vertice_tx* coords, const byte* map) {
    auto make = [&](dword i) {
        return corner{persp_v[i].x >> 16, persp_v[i].y >> 16, coords[i].textx, coords[i].texty};
    };
    const corner a = make(f.a), b = make(f.b), c = make(f.c);
    miny = NO_ROW_LOW;
    maxy = NO_ROW_HIGH;
    next_to_fslope = true;

    if ((a.x < 0 && b.x < 0 && c.x < 0) || (a.y < 0 && b.y < 0 && c.y < 0) ||
        (a.x >= boundx && b.x >= boundx && c.x >= boundx) || (a.y >= boundy && b.y >= boundy && c.y >= boundy))
        return;

    const sdword d12 = absd(a.y - b.y), d13 = absd(a.y - c.y), d23 = absd(b.y - c.y);
    if (d12 >= d13 && d12 >= d23) {
        scan_edge(a, b);
        scan_edge(b, c);
        scan_edge(c, a);
    } else if (d13 >= d23) {
        scan_edge(c, a);
        scan_edge(b, c);
        scan_edge(a, b);
    } else {
        scan_edge(b, c);
        scan_edge(c, a);
        scan_edge(a, b);
    }
    if (maxy == NO_ROW_HIGH) return;
    fill_spans(map);
}

}  // namespace

void fill_reset() {
    miny = maxy = 0;
    next_to_fslope = false;
}

void clearpicbuff() { std::memset(picbuff, 0, clearsize); }

void fill_texface(dword f) {
    const face& fc = disabled_f[f];
    fill_face(fc, creat_vtx, texturemaps + static_cast<dword>(fc.texture) * MAPSIZE);
}

void fill_envface(dword f) {
    const face& fc = disabled_f[f];
    fill_face(fc, creat_vem, texturemaps + static_cast<dword>(fc.phong) * MAPSIZE);
}

namespace {

// `count` texels of the glow's row from the first phong map into `glow`,
// stepping `whole` texels and `frac` / 65,536 more per column (the texel
// index wraps inside the map). Texel xx is texel + xx whole + the carries of
// accu + xx frac (as in the spans). Texels are copied four bytes at a time,
// the fourth written over by the next (`glow` has room for the last one's),
// except the map's last texel.
RANGE_CHECKED void gather_glow(byte* glow, int count, dword& texel, dword& accu, dword whole, dword frac) {
    check_range(glow, 3 * static_cast<std::size_t>(count) + 1);
    static_assert(sizeof phongmaps >= MAPSIZE, "a texel index below 65,536 stays inside the first map");
    auto gather = [glow](int xx, dword t) {
        if (t != 0xFFFF) {
            std::memcpy(glow + 3 * xx, phongmaps + t * 3, 4);
        } else {
            std::memcpy(glow + 3 * xx, phongmaps + t * 3, 3);
        }
    };
    int xx = 0;
#ifdef __SSE2__
    __m128i vtexel = lanes(texel, whole), vaccu = lanes(accu, frac);
    const __m128i whole4 = _mm_set1_epi32(static_cast<int>(4 * whole));
    const __m128i frac4 = _mm_set1_epi32(static_cast<int>(4 * frac));
    const __m128i low16 = _mm_set1_epi32(0xFFFF);
    for (; xx + 4 <= count; xx += 4) {
        alignas(16) dword texels[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(texels),
                        _mm_and_si128(_mm_add_epi32(vtexel, _mm_srli_epi32(vaccu, 16)), low16));
        for (int i = 0; i < 4; ++i) gather(xx + i, texels[i]);
        vtexel = _mm_add_epi32(vtexel, whole4);
        vaccu = _mm_add_epi32(vaccu, frac4);
    }
#endif
    for (; xx < count; ++xx) {
        const dword k = static_cast<dword>(xx);
        gather(xx, (texel + k * whole + ((accu + k * frac) >> 16)) & 0xFFFF);
    }
    const dword reach = accu + static_cast<dword>(count) * frac;
    texel = (texel + static_cast<dword>(count) * whole + (reach >> 16)) & 0xFFFF;
    accu = reach & 0xFFFF;
}

}  // namespace

void put_light(dword f) {
    const dword a = disabled_f[f].a;
    const std::int64_t x1 = persp_v[a].x >> 16;
    const std::int64_t y1 = persp_v[a].y >> 16;
    const sdword s = perspective_scale(creat_v[a].z);
    const sdword r = static_cast<sdword>(static_cast<dword>(
                         static_cast<std::uint64_t>((static_cast<std::int64_t>(s) * 8388608) >> 16))) >>
                     (lightsize & 31);
    if (r <= 0) return;
    const dword step = 8388608u / static_cast<dword>(r);

    if (x1 + r < 0 || y1 + r < 0 || x1 - r >= boundx || y1 - r >= boundy) return;

    auto first_source = [&](std::int64_t c) {
        return static_cast<dword>((static_cast<std::uint64_t>(static_cast<dword>(r - c)) * step) >> 16);
    };
    std::int64_t X0, Y0;
    dword su, sv;
    if (x1 <= r) {
        X0 = 0;
        su = first_source(x1);
    } else {
        X0 = x1 - r;
        su = 0;
    }
    if (y1 <= r) {
        Y0 = 0;
        sv = first_source(y1);
    } else {
        Y0 = y1 - r;
        sv = 0;
    }
    const std::int64_t X1 = x1 + r < boundx ? x1 + r : lastcol;
    const std::int64_t Y1 = y1 + r < boundy ? y1 + r : lastrow;
    const std::int64_t cols = std::max<std::int64_t>(1, X1 - X0);
    const std::int64_t rows = std::max<std::int64_t>(1, Y1 - Y0);

    const dword whole = step >> 16;
    const dword frac = step & 0xFFFF;
    dword rowtexel = (su + 256 * sv) & 0xFFFF;
    dword accv = 0;
    // A row at a time: the glow's texels gathered, then added in one pass.
    byte glow[3 * 2048 + 1];
    for (std::int64_t yy = 0; yy < rows; ++yy) {
        byte* dst = picbuff + static_cast<dword>(Y0 + yy) * rowstride + static_cast<dword>(X0) * 3;
        dword texel = rowtexel;
        dword accu = 0;
        for (std::int64_t done = 0; done < cols;) {  // rows wider than the buffer go in parts
            const int part = static_cast<int>(std::min<std::int64_t>(cols - done, 2048));
            gather_glow(glow, part, texel, accu, whole, frac);
            add_saturating(dst + 3 * done, glow, 3 * part);
            done += part;
        }
        rowtexel += whole * 256;
        accv += frac;
        if (accv > 0xFFFF) {
            accv &= 0xFFFF;
            rowtexel += 256;
        }
        rowtexel &= 0xFFFF;
    }
}

void fillthem() {
    for (dword i = 0; i < lastvisf; ++i) {
        const face& fc = disabled_f[i];
        if (fc.phong == -2) put_light(i);
        if (fc.phong >= 0) fill_envface(i);
        if (fc.texture >= 0) fill_texface(i);
    }
}
