// The triangle fill and the glow against the step-by-step routines they
// were first written as. Random triangles, on and off the frame, of every shape, must leave the
// same picture and the same edge tables (rows an edge leaves out keep what
// earlier faces put there, and the spans read them).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "tests/vector/vector_fixture.h"

namespace {

// Screen position in whole pixels, and texture coordinates that the spans read as 16.16 (the high
// half picks the texel).
struct Corner {
    sdword x, y, u, v;
};

// Step-by-step fill: each edge is walked into the fslope or sslope table row by row, then spans
// are drawn between the two tables for rows miny to maxy.
struct Reference {
    sdword miny = 0, maxy = 0;
    // Set by fill_face so that the first edge scanned goes to fslope; after it, every edge goes to
    // sslope.
    bool next_to_fslope = false;

    static sdword absd(sdword v) { return v < 0 ? -v : v; }

    void scan_edge(Corner s, Corner e) {
        // The walk always goes upward, so the end with the larger y is taken as the start.
        if (s.y < e.y) std::swap(s, e);
        const sdword dx = absd(e.x - s.x);
        const sdword dy = absd(e.y - s.y);
        const sdword sx = s.x > e.x ? -1 : 1;
        slope* table = next_to_fslope ? fslope : sslope;
        next_to_fslope = false;
        // For an x-major edge, y drops only when err is not negative, and record is set true only
        // then. Each row therefore stores the first x the walk reaches on it. A y-major edge steps
        // a row every time, so every step is stored.
        const bool xmajor = dx >= dy;
        const sdword n = xmajor ? dx + 1 : dy + 1;
        sdword err = xmajor ? 2 * dy - dx : 2 * dx - dy;
        // The per-step change is the whole change over n points, truncated. u from 0 to 10 << 16
        // over n = 11 steps by 655360 / 11 = 59578.
        const sdword du = wsub(e.u, s.u) / n;
        const sdword dv = wsub(e.v, s.v) / n;
        sdword x = s.x, y = s.y, u = s.u, v = s.v;
        bool record = true;
        for (sdword k = 0; k < n; ++k) {
            // Rows outside the frame are walked but not stored, so miny and maxy cover only rows
            // in the frame.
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

    // The texture gradient is taken once, from the middle row, and used for every row. If fslope
    // there has x 10 with u 0 and sslope has x 20 with u 10 << 16, then w = 10 and du = 65536: one
    // whole texel per pixel, with no fraction.
    void fill_spans(const byte* map) {
        const sdword m = (miny + maxy) / 2;
        const slope* l = &fslope[m];
        const slope* r = &sslope[m];
        if (l->data > r->data) std::swap(l, r);
        const sdword w = r->data - l->data;
        // A zero-width middle row leaves the whole face undrawn, even where other rows are wide.
        if (w == 0) return;
        const sdword du = wsub(r->texturex, l->texturex) / w;
        const sdword dv = wsub(r->texturey, l->texturey) / w;
        // The whole parts of du and dv become one step of the texel index u + 256 v; the fractions
        // are summed separately in fu and fv, and each carry past 0xFFFF adds one texel.
        const dword advance = static_cast<dword>((du >> 16) + 256 * (dv >> 16));
        const dword fu = static_cast<dword>(du) & 0xFFFF;
        const dword fv = static_cast<dword>(dv) & 0xFFFF;
        for (sdword y = miny; y <= maxy; ++y) {
            const slope* left = &fslope[y];
            const slope* right = &sslope[y];
            if (left->data > right->data) std::swap(left, right);
            sdword xl = left->data, xr = right->data;
            sdword ul = left->texturex, vl = left->texturey;
            // A row wholly left or right of the frame is skipped, and its table entries are left
            // as they are.
            if (xl >= boundx || xr < 0) continue;
            // Clipping on the left moves u and v on by -xl pixels' worth of the gradient, so the
            // visible part samples as if drawn from the true edge.
            if (xl < 0) {
                ul = wadd(ul, wmul(du, -xl));
                vl = wadd(vl, wmul(dv, -xl));
                xl = 0;
            }
            if (xr >= boundx) xr = lastcol;
            // Indexes a 256 x 256 map of 3-byte texels; the mask wraps both u and v within it.
            dword texel = ((static_cast<dword>(ul) >> 16) + 256 * (static_cast<dword>(vl) >> 16)) & 0xFFFF;
            dword accu = 0, accv = 0;
            byte* dst = picbuff + static_cast<dword>(y) * rowstride + static_cast<dword>(xl) * 3;
            for (sdword x = xl; x <= xr; ++x) {
                const byte* src = map + texel * 3;
                dst[0] = src[0];
                dst[1] = src[1];
                dst[2] = src[2];
                dst += 3;
                accu += fu;
                accv += fv;
                // The masks keep the index inside the map's 65536 texels and keep each
                // accumulator's fraction below one.
                texel = (texel + advance + (accu >> 16) + 256 * (accv >> 16)) & 0xFFFF;
                accu &= 0xFFFF;
                accv &= 0xFFFF;
            }
        }
    }

    void fill_face(const Corner& a, const Corner& b, const Corner& c, const byte* map) {
        // Sentinels far outside any row, so the first stored row sets both bounds.
        miny = 262144;
        maxy = -262144;
        next_to_fslope = true;
        // A triangle with all three corners past the same side of the frame is dropped before any
        // table is touched.
        if ((a.x < 0 && b.x < 0 && c.x < 0) || (a.y < 0 && b.y < 0 && c.y < 0) ||
            (a.x >= boundx && b.x >= boundx && c.x >= boundx) || (a.y >= boundy && b.y >= boundy && c.y >= boundy))
            return;
        // The edge spanning most rows is scanned first, into fslope. With y 0, 100 and 50 for a, b
        // and c, d12 = 100 is largest, so the edge a-b goes first.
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
        // maxy still at its sentinel means no edge row fell inside the frame.
        if (maxy == -262144) return;
        fill_spans(map);
    }
};

// Snapshot of the picture and both slope tables. Taking it before a fill and restoring it
// afterwards gives both fills the same start, including what earlier faces left in the tables.
struct State {
    std::vector<byte> picture;
    std::vector<slope> first, second;
    static State now() {
        return {std::vector<byte>(picbuff, picbuff + PICBUFF_SIZE), std::vector<slope>(fslope, fslope + SLOPEROWS),
                std::vector<slope>(sslope, sslope + SLOPEROWS)};
    }
    void restore() const {
        std::copy(picture.begin(), picture.end(), picbuff);
        std::copy(first.begin(), first.end(), fslope);
        std::copy(second.begin(), second.end(), sslope);
    }
    // Compares only the three fields the fill writes, and expects both vectors to hold SLOPEROWS
    // entries.
    static bool same_slopes(const std::vector<slope>& p, const std::vector<slope>& q) {
        for (std::size_t i = 0; i < p.size(); ++i)
            if (p[i].data != q[i].data || p[i].texturex != q[i].texturex || p[i].texturey != q[i].texturey)
                return false;
        return true;
    }
};

void reference_put_light(dword f) {
    const dword a = disabled_f[f].a;
    const std::int64_t x1 = persp_v[a].x >> 16;
    const std::int64_t y1 = persp_v[a].y >> 16;
    const sdword s = perspective_scale(creat_v[a].z);
    // r is the glow's radius in pixels, and step is the source advance per pixel in 16.16. Over 2r
    // pixels that is 2r × 8388608 / r >> 16 = 256 whole texels, about one row of the map.
    const sdword r = static_cast<sdword>(static_cast<dword>(
                         static_cast<std::uint64_t>((static_cast<std::int64_t>(s) * 8388608) >> 16))) >>
                     (lightsize & 31);
    // A glow with no radius draws nothing; this also keeps r from being a divisor of zero.
    if (r <= 0) return;
    const dword step = 8388608u / static_cast<dword>(r);

    if (x1 + r < 0 || y1 + r < 0 || x1 - r >= boundx || y1 - r >= boundy) return;

    auto first_source = [&](std::int64_t c) {
        return static_cast<dword>((static_cast<std::uint64_t>(static_cast<dword>(r - c)) * step) >> 16);
    };
    std::int64_t X0, Y0;
    dword su, sv;
    // When the square starts left of the frame, drawing starts at column 0 with the skipped part
    // folded into the source. With x1 = 10 and r = 30, 20 pixels are skipped and su = 20 × step >>
    // 16.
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
    // The far edge is clamped to the last column and row.
    const std::int64_t X1 = x1 + r < boundx ? x1 + r : lastcol;
    const std::int64_t Y1 = y1 + r < boundy ? y1 + r : lastrow;
    // The area spans X0 up to but not including X1, and is never less than one pixel each way.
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
            for (int xx = 0; xx < part; ++xx) {
                std::memcpy(glow + 3 * xx, phongmaps + texel * 3, 3);
                accu += frac;
                texel = (texel + whole + (accu >> 16)) & 0xFFFF;
                accu &= 0xFFFF;
            }
            for (int i = 0; i < 3 * part; ++i)
                dst[3 * done + i] = static_cast<byte>(std::min(255, dst[3 * done + i] + glow[i]));
            done += part;
        }
        // Moving down a row advances whole × 256 texels, plus one more row of the map each time
        // the vertical fraction carries.
        rowtexel += whole * 256;
        accv += frac;
        if (accv > 0xFFFF) {
            accv &= 0xFFFF;
            rowtexel += 256;
        }
        rowtexel &= 0xFFFF;
    }
}

}  // namespace

// Each round puts all three corners of one face at a random point, at a random depth and glow
// size, over a random map and picture. The step-by-step glow is drawn first and the result kept;
// the picture is then reset and fillthem draws from the same start.
TEST_F(VectorTest, GlowMatchesTheStepByStepRoutine) {
    // Glows of every size from a pixel to far beyond the frame, centred on
    // and off it, over a noisy map and picture (so the adds saturate).
    std::mt19937 random(99);
    for (dword i = 0; i < MAPSIZE; ++i) phongmaps[i] = static_cast<byte>(random());
    for (int round = 0; round < 600; ++round) {
        // Centres range from 240 left of the frame to well right of it, and similarly in y, so
        // clipping on every side is exercised.
        const sdword px = static_cast<sdword>(random() % 800) - 240, py = static_cast<sdword>(random() % 400) - 150;
        const sdword depth = static_cast<sdword>(random() % 1700) - 900;
        lightsize = 14 + random() % 6;
        for (dword i = 0; i < 3; ++i) put_vertex(i, px, py, depth * U);
        one_face(-1, -2);
        // Values up to 0x7F, so adding map bytes up to 0xFF reaches the 255 cap.
        for (dword i = 0; i < PICBUFF_SIZE; ++i) picbuff[i] = static_cast<byte>(random() & 0x7F);
        const std::vector<byte> before(picbuff, picbuff + PICBUFF_SIZE);
        reference_put_light(0);
        const std::vector<byte> expected(picbuff, picbuff + PICBUFF_SIZE);
        // Back to the picture from before, so fillthem adds to exactly what the reference added
        // to.
        std::copy(before.begin(), before.end(), picbuff);
        fillthem();
        ASSERT_EQ(std::vector<byte>(picbuff, picbuff + PICBUFF_SIZE), expected)
            << "round " << round << " at " << px << "," << py << " depth " << depth << " size " << lightsize;
    }
}

TEST_F(VectorTest, TriangleFillMatchesTheStepByStepRoutine) {
    std::mt19937 random(2026);
    for (dword i = 0; i < MAPSIZE; ++i) texturemaps[i] = static_cast<byte>(random());
    auto coordinate = [&](int low, int high) {
        return low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1));
    };
    // Sizes from single pixels to far larger than the frame (as far as
    // 16.16 coordinates reach).
    const int spreads[] = {2, 6, 20, 80, 400, 32000};
    // Rounds cycle through the six spreads in turn. Every third round uses whole texture
    // coordinates from 0 to 255; the others use raw random 32-bit values.
    for (int round = 0; round < 3000; ++round) {
        const int spread = spreads[round % 6];
        const int cx = coordinate(-40, 360), cy = coordinate(-30, 130);
        for (dword i = 0; i < 3; ++i) {
            put_vertex(i, cx + coordinate(-spread, spread), cy + coordinate(-spread, spread));
            creat_vtx[i] = {static_cast<sdword>(random()), static_cast<sdword>(random())};
            if (round % 3 == 0) creat_vtx[i] = {coordinate(0, 255) * U, coordinate(0, 255) * U};
        }
        // Taken before the reference fill and restored after it, so fillthem starts from the same
        // picture and the same leftover slope rows.
        const State before = State::now();
        Reference reference;
        // Screen corners in whole pixels, cut from the 16.16 projected positions that one_face and
        // fillthem use.
        const Corner a{persp_v[0].x >> 16, persp_v[0].y >> 16, creat_vtx[0].textx, creat_vtx[0].texty};
        const Corner b{persp_v[1].x >> 16, persp_v[1].y >> 16, creat_vtx[1].textx, creat_vtx[1].texty};
        const Corner c{persp_v[2].x >> 16, persp_v[2].y >> 16, creat_vtx[2].textx, creat_vtx[2].texty};
        reference.fill_face(a, b, c, texturemaps);
        const State expected = State::now();
        before.restore();
        one_face(0, -1);
        fillthem();
        const State got = State::now();
        ASSERT_EQ(got.picture, expected.picture) << "round " << round;
        ASSERT_TRUE(State::same_slopes(got.first, expected.first)) << "round " << round;
        ASSERT_TRUE(State::same_slopes(got.second, expected.second)) << "round " << round;
    }
}
