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

namespace {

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
// reaches on it. The walk runs from the lower end upwards.
void scan_edge(corner s, corner e) {
    if (s.y < e.y) std::swap(s, e);
    const sdword dx = absd(e.x - s.x);
    const sdword dy = absd(e.y - s.y);
    const sdword sx = s.x > e.x ? -1 : 1;
    slope* table = next_to_fslope ? fslope : sslope;
    next_to_fslope = false;

    const bool xmajor = dx >= dy;
    const sdword n = xmajor ? dx + 1 : dy + 1;
    sdword err = xmajor ? 2 * dy - dx : 2 * dx - dy;
    const sdword du = wsub(e.u, s.u) / n;
    const sdword dv = wsub(e.v, s.v) / n;

    sdword x = s.x, y = s.y, u = s.u, v = s.v;
    bool record = true;
    for (sdword k = 0; k < n; ++k) {
        if (record && y >= 0 && y < boundy) {
            table[y].data = x;
            table[y].texturex = u;
            table[y].texturey = v;
            miny = std::min(miny, y);
            maxy = std::max(maxy, y);
        }
        if (xmajor) {
            if (err < 0) {
                err += 2 * dy;
                record = false;
            } else {
                err += 2 * (dy - dx);
                --y;
                record = true;
            }
            x += sx;
        } else {
            if (err < 0) {
                err += 2 * dx;
            } else {
                err += 2 * (dx - dy);
                x += sx;
            }
            --y;
            record = true;
        }
        u = wadd(u, du);
        v = wadd(v, dv);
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

        dword texel = ((static_cast<dword>(ul) >> 16) + 256 * (static_cast<dword>(vl) >> 16)) & 0xFFFF;
        dword accu = 0, accv = 0;
        byte* dst = picbuff + static_cast<dword>(y) * rowstride + static_cast<dword>(xl) * 3;
        for (sdword x = xl; x <= xr; ++x) {
            const byte* src = map + texel * 3;
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
            dst += 3;
            // The fractions carry into the texel index (a carry is at most 1).
            accu += fu;
            accv += fv;
            texel = (texel + advance + (accu >> 16) + 256 * (accv >> 16)) & 0xFFFF;
            accu &= 0xFFFF;
            accv &= 0xFFFF;
        }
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
// index wraps inside the map).
RANGE_CHECKED void gather_glow(byte* glow, int count, dword& texel_io, dword& accu_io, dword whole, dword frac) {
    check_range(glow, 3 * static_cast<std::size_t>(count));
    static_assert(sizeof phongmaps >= MAPSIZE, "a texel index below 65,536 stays inside the first map");
    dword texel = texel_io, accu = accu_io;
    for (int xx = 0; xx < count; ++xx) {
        const byte* from = phongmaps + texel * 3;
        glow[3 * xx] = from[0];
        glow[3 * xx + 1] = from[1];
        glow[3 * xx + 2] = from[2];
        accu += frac;
        texel = (texel + whole + (accu >> 16)) & 0xFFFF;
        accu &= 0xFFFF;
    }
    texel_io = texel;
    accu_io = accu;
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
    byte glow[3 * 2048];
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
