// The triangle fill against the step-by-step routine it was first written
// as: random triangles, on and off the frame, of every shape, must leave the
// same picture and the same edge tables (rows an edge leaves out keep what
// earlier faces put there, and the spans read them).
#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "tests/vector/vector_fixture.h"

namespace {

struct Corner {
    sdword x, y, u, v;
};

struct Reference {
    sdword miny = 0, maxy = 0;
    bool next_to_fslope = false;

    static sdword absd(sdword v) { return v < 0 ? -v : v; }

    void scan_edge(Corner s, Corner e) {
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
                accu += fu;
                accv += fv;
                texel = (texel + advance + (accu >> 16) + 256 * (accv >> 16)) & 0xFFFF;
                accu &= 0xFFFF;
                accv &= 0xFFFF;
            }
        }
    }

    void fill_face(const Corner& a, const Corner& b, const Corner& c, const byte* map) {
        miny = 262144;
        maxy = -262144;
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
        if (maxy == -262144) return;
        fill_spans(map);
    }
};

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
    static bool same_slopes(const std::vector<slope>& p, const std::vector<slope>& q) {
        for (std::size_t i = 0; i < p.size(); ++i)
            if (p[i].data != q[i].data || p[i].texturex != q[i].texturex || p[i].texturey != q[i].texturey)
                return false;
        return true;
    }
};

}  // namespace

TEST_F(VectorTest, TriangleFillMatchesTheStepByStepRoutine) {
    std::mt19937 random(2026);
    for (dword i = 0; i < MAPSIZE; ++i) texturemaps[i] = static_cast<byte>(random());
    auto coordinate = [&](int low, int high) {
        return low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1));
    };
    // Sizes from single pixels to far larger than the frame.
    const int spreads[] = {2, 6, 20, 80, 400, 40000};
    for (int round = 0; round < 3000; ++round) {
        const int spread = spreads[round % 6];
        const int cx = coordinate(-40, 360), cy = coordinate(-30, 130);
        for (dword i = 0; i < 3; ++i) {
            put_vertex(i, cx + coordinate(-spread, spread), cy + coordinate(-spread, spread));
            creat_vtx[i] = {static_cast<sdword>(random()), static_cast<sdword>(random())};
            if (round % 3 == 0) creat_vtx[i] = {coordinate(0, 255) * U, coordinate(0, 255) * U};
        }
        const State before = State::now();
        Reference reference;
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
