// The two generated 3D objects, archive files 18 and 21.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "content/generators.h"
#include "driver/demo.h"
#include "vector/vct_load.h"
#include "vector/vect_sys.h"

namespace {

// One unit of position: stored coordinates are compared with whole units times U, so 100 units are
// stored as 6,553,600.
constexpr sdword U = 65536;

// Smallest and largest coordinate on each axis over a run of vertices.
struct Extent {
    sdword lo[3], hi[3];
};

Extent extent(dword first, dword count) {
    // The bounds start at the opposite extremes, so the first vertex sets both; with a count of
    // zero, lo stays INT32_MAX and hi stays INT32_MIN.
    Extent e{{INT32_MAX, INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN, INT32_MIN}};
    // Reads the vertex array that install_VCT filled, so first plus count must not pass the
    // vertices loaded.
    for (dword i = first; i < first + count; ++i) {
        const sdword c[3] = {prevertex[i].x, prevertex[i].y, prevertex[i].z};
        for (int a = 0; a < 3; ++a) {
            e.lo[a] = std::min(e.lo[a], c[a]);
            e.hi[a] = std::max(e.hi[a], c[a]);
        }
    }
    return e;
}

// The last n bytes as text; n must not exceed the size of b.
std::string tail(const Bytes& b, std::size_t n) { return std::string(b.end() - n, b.end()); }

}  // namespace

TEST(VctObjects, FirstObjectLoadsWithItsNodes) {
    const Bytes file = make_object1();
    ASSERT_EQ(file.size(), 595469u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 16), "3d vector format");
    EXPECT_EQ(tail(file, 17), "KELVO VORN OBJECT");
    ASSERT_EQ(install_VCT(file.data(), static_cast<dword>(file.size()), 3), nullptr);
    // Two bodies: 130 + 3 vertices make the 133 below, and 260 + 1 faces make the 261.
    EXPECT_EQ(bodynumber, 2u);
    EXPECT_EQ(allobj, 12u);
    EXPECT_EQ(mainobjs, 1u);
    EXPECT_EQ(facenum, 261u);
    EXPECT_EQ(verticenum, 133u);
    EXPECT_EQ(bodies[0].vertex_num, 130u);
    EXPECT_EQ(bodies[0].faces_num, 260u);
    EXPECT_EQ(bodies[1].vertex_num, 3u);
    EXPECT_EQ(bodies[1].faces_num, 1u);
    for (dword i = 130; i < 133; ++i) EXPECT_TRUE(prevertex[i].x == 0 && prevertex[i].y == 0 && prevertex[i].z == 0);

    // The expected fields of the 12 links in file order; positions are in whole units and are
    // scaled by U when compared.
    struct Node {
        sdword mesh, x, y, z, avx, avy, avz;
        sword texture, phong;
    } nodes[] = {
        {-1, 0, 0, 0, 32, 32, 32, -1, 0},        {0, 100, 100, 100, 100, -64, 80, -1, 1},
        {0, 100, 100, -64, 112, 0, 0, 1, -1},    {0, 100, -64, -64, 32, 132, 128, -1, 1},
        {0, 100, -64, 100, -80, -32, 0, 1, -1},  {0, -64, 100, 100, -65328, -48, -64, -1, 0},
        {0, -64, 100, -64, -48, -96, 80, 0, -1}, {0, -64, -64, -64, 80, -48, -48, -1, 0},
        {0, -64, -64, 100, 128, 112, 96, 0, -1}, {1, 50, 0, 0, 0, 0, 0, 0, -2},
        {1, 0, 50, 0, 0, 0, 0, 0, -2},           {1, 0, 0, 50, 0, 0, 0, 0, -2},
    };
    for (dword i = 0; i < 12; ++i) {
        const mainlink& l = prelinks[i];
        const Node& want = nodes[i];
        EXPECT_EQ(l.objectnum, want.mesh) << i;
        EXPECT_EQ(l.posx, want.x * U) << i;
        EXPECT_EQ(l.posy, want.y * U) << i;
        EXPECT_EQ(l.posz, want.z * U) << i;
        EXPECT_EQ(l.angvelx, want.avx) << i;
        EXPECT_EQ(l.angvely, want.avy) << i;
        EXPECT_EQ(l.angvelz, want.avz) << i;
        EXPECT_EQ(l.texture, want.texture) << i;
        EXPECT_EQ(l.phong, want.phong) << i;
        // The OR is zero only when all six velocities and angles are zero.
        EXPECT_EQ(l.velox | l.veloy | l.veloz | l.angx | l.angy | l.angz, 0) << i;
        // Only the first link has linkst 1, and its link_num of 11 counts the other links.
        EXPECT_EQ(l.linkst, i == 0 ? 1 : -1) << i;
        if (i == 0) {
            EXPECT_EQ(l.link_num, 11);
        }
    }
    // The glow map is black at its edges and white-hot in the middle.
    EXPECT_EQ(phongmaps[0] + phongmaps[1] + phongmaps[2], 0);
    // Rows are 768 bytes at three bytes per pixel, so this is the first byte of pixel (128, 128),
    // the middle of the map.
    EXPECT_EQ(phongmaps[128 * 768 + 128 * 3], 255);

    // The world places 8 tori and 3 lights: 1,049 vertices.
    get_prelinks();
    get_prevertex();
    make_world();
    EXPECT_EQ(lastvertice, 1049u);
    // 8 tori of 130 vertices and 3 lights of 3 give 1,040 + 9 = 1,049 vertices, and 8 × 260 + 3 ×
    // 1 = 2,083 faces.
    EXPECT_EQ(lastface, 2083u);
}

TEST(VctObjects, SecondObjectIsTheLargeTorus) {
    const Bytes file = make_object2();
    ASSERT_EQ(file.size(), 221645u);
    EXPECT_EQ(tail(file, 17), "KELVO VORN OBJECT");
    // Fills the map with 0x55, so the checks below see what install_VCT wrote and not what the
    // first test left.
    std::memset(phongmaps, 0x55, sizeof phongmaps);
    ASSERT_EQ(install_VCT(file.data(), static_cast<dword>(file.size()), 12), nullptr);
    EXPECT_EQ(bodynumber, 1u);
    EXPECT_EQ(allobj, 1u);
    EXPECT_EQ(mainobjs, 1u);
    EXPECT_EQ(facenum, 1380u);
    EXPECT_EQ(verticenum, 690u);
    EXPECT_EQ(prelinks[0].angvely, 20);
    EXPECT_EQ(prelinks[0].phong, 0);
    EXPECT_EQ(prelinks[0].texture, -1);
    // About 272, 271 and 130 units either way.
    const Extent e = extent(0, 690);
    const sdword want[3] = {272, 271, 130};
    for (int a = 0; a < 3; ++a) {
        // Dividing by U gives units; checking hi and the negated lo against the same value shows
        // the torus is centred on the origin on each axis, within one unit.
        EXPECT_NEAR(e.hi[a] / double(U), want[a], 1.0) << a;
        EXPECT_NEAR(-e.lo[a] / double(U), want[a], 1.0) << a;
    }
    // The declared phong map is not in the file: the signature's bytes and zeros.
    EXPECT_EQ(phongmaps[0], 'K');
    EXPECT_EQ(phongmaps[17], 0);
    EXPECT_EQ(phongmaps[MAPSIZE - 1], 0);
}

// Seen from the front, a torus keeps its near faces: no kept face of the
// large torus lies in its far half (beyond the middle plus a small margin
// for the faces on the rim).
TEST(VctObjects, TorusFacesTurnTheirFrontsToTheViewer) {
    const Bytes file = make_object2();
    ASSERT_EQ(install_VCT(file.data(), static_cast<dword>(file.size()), 12), nullptr);
    // Set after install_VCT fills prelinks and before get_prelinks copies them, so the torus
    // stands 500 units away along z.
    prelinks[0].posz = 500 * U;
    get_prelinks();
    get_prevertex();
    make_world();
    // Projects, drops the faces turned away, then lists the kept ones; lastvisf counts those kept,
    // out of 1,380.
    persp_conv();
    dis_not_visfaces();
    make_not_sorted();
    ASSERT_GT(lastvisf, 300u);
    ASSERT_LT(lastvisf, 1080u);
    // The bound is 3 × 520 × U = 102,236,160, where 520 is the torus's distance of 500 units plus
    // a margin of 20.
    for (dword i = 0; i < lastvisf; ++i) ASSERT_LT(midp_dis_f[i], 3 * 520 * U) << i;
}
