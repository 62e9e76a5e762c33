// Wireframe vector object: the sphere, the transform, facing, lines, brushes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "driver/memory.h"
#include "effects/movs.h"

namespace {

constexpr byte BG = 0x11;

// Keeps the effect's public variables and pic1 as the show left them.
class MovsTest : public ::testing::Test {
  public:
    void SetUp() override {
        saved_pic1 = pic1;
        saved = {rotdegx, rotdegy, zoommul, zoomdiv, xadder, yadder, vectz1};
        saved_bytes = {szenvedes, colorr, colorg, colorb};
        background.assign(96000, BG);
        pic1 = background.data();
        std::memset(vectbuf, BG, VECTBUF_SIZE);
        colorr = 10;
        colorg = 20;
        colorb = 30;
    }
    void TearDown() override {
        pic1 = saved_pic1;
        rotdegx = saved[0];
        rotdegy = saved[1];
        zoommul = saved[2];
        zoomdiv = saved[3];
        xadder = saved[4];
        yadder = saved[5];
        vectz1 = saved[6];
        szenvedes = saved_bytes[0];
        colorr = saved_bytes[1];
        colorg = saved_bytes[2];
        colorb = saved_bytes[3];
    }
    // The 4-byte colour of brush step k.
    dword colour(int k) const { return colorr + 256u * colorg + 65536u * colorb + 3232u * k; }
    dword pixel(int px, int py) const {
        const byte* p = vectbuf + py * 960 + px * 3;
        return p[0] | p[1] << 8 | p[2] << 16;
    }
    std::pair<int, int> projected(int vertex) const { return {vectproj[2 * vertex], vectproj[2 * vertex + 1]}; }
    void reset_view(byte flatten) {
        vectinit();
        zoommul = zoomdiv = 300;
        xadder = 160;
        yadder = 50;
        szenvedes = flatten;
    }
    // Every on-screen pixel that holds exactly the first brush colour: the
    // start pixel of each clipped brush of a line stepping right or down.
    std::vector<std::pair<int, int>> c0_pixels() const {
        std::vector<std::pair<int, int>> found;
        for (int py = 0; py < 200; py++)
            for (int px = 0; px < 320; px++)
                if (pixel(px, py) == (colour(0) & 0xFFFFFF)) found.push_back({px, py});
        return found;
    }

    std::vector<byte> background;
    byte* saved_pic1 = nullptr;
    std::vector<sdword> saved;
    std::vector<byte> saved_bytes;
};

TEST(MovsSphere, VerticesAndFacesFollowTheRule) {
    ASSERT_EQ(vectpoints[0], 314);
    ASSERT_EQ(vectfaces[0], 624);
    auto vertex = [](int i) { return vectpoints + 1 + 3 * i; };
    EXPECT_EQ(vertex(0)[0], 0);
    EXPECT_EQ(vertex(0)[1], 0);
    EXPECT_EQ(vertex(0)[2], 77);
    EXPECT_EQ(vertex(313)[0], 0);
    EXPECT_EQ(vertex(313)[1], 0);
    EXPECT_EQ(vertex(313)[2], -77);
    const int heights[12] = {75, 68, 58, 44, 27, 9, -9, -27, -44, -58, -68, -75};
    for (int ring = 0; ring < 12; ring++) {
        const double polar = M_PI * (ring + 1) / 13;
        for (int p = 0; p < 26; p++) {
            const sdword* v = vertex(1 + 26 * ring + p);
            EXPECT_EQ(v[2], heights[ring]) << ring;
            const double around = 2 * M_PI * p / 26;
            EXPECT_LE(std::abs(v[0] - 77 * std::sin(polar) * std::cos(around)), 3) << ring << " " << p;
            EXPECT_LE(std::abs(v[1] - 77 * std::sin(polar) * std::sin(around)), 3) << ring << " " << p;
        }
    }
    // The rings start near +x and turn towards +y.
    EXPECT_GT(vertex(1)[0], 15);
    EXPECT_EQ(vertex(1)[1], 0);
    EXPECT_GT(vertex(2)[1], 0);

    auto face = [](int f) { return std::vector<int>(vectfaces + 1 + 3 * f, vectfaces + 4 + 3 * f); };
    EXPECT_EQ(face(0), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(face(25), (std::vector<int>{0, 26, 1}));
    EXPECT_EQ(face(26), (std::vector<int>{1, 27, 28}));
    EXPECT_EQ(face(27), (std::vector<int>{1, 28, 2}));
    EXPECT_EQ(face(623), (std::vector<int>{313, 287, 312}));
    // A closed surface, wound one way: every directed edge exactly once,
    // and its reverse too.
    std::map<std::pair<int, int>, int> edges;
    for (int f = 0; f < 624; f++) {
        const std::vector<int> t = face(f);
        for (int e = 0; e < 3; e++) edges[{t[e], t[(e + 1) % 3]}]++;
    }
    EXPECT_EQ(edges.size(), 3u * 624);
    for (const auto& [edge, count] : edges) {
        EXPECT_EQ(count, 1);
        EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << edge.first << "-" << edge.second;
    }
}

TEST_F(MovsTest, PoleProjectionAndThePersistingDepth) {
    reset_view(0);
    vector();
    EXPECT_EQ(rotdegx, 4);
    EXPECT_EQ(rotdegy, 4);
    EXPECT_EQ(projected(0), std::make_pair(161, 48));
    EXPECT_EQ(vectz1, -77);  // from the last vertex, the pole (0, 0, -77)
    // The near half of the sphere faces the viewer.
    int visible = 0;
    for (int f = 0; f < 624; f++) visible += vectfacing[f] <= 0;
    EXPECT_GT(visible, 260);
    EXPECT_LT(visible, 370);

    // Flattened: the height takes an eighth of z and the depth is the kept
    // -77, at table index 2 (sine 13, cosine 256).
    szenvedes = 1;
    vector();
    EXPECT_EQ(projected(0), std::make_pair(157, 50));
    EXPECT_EQ(projected(313), std::make_pair(157, 50));
    EXPECT_EQ(vectz1, -77);
}

TEST_F(MovsTest, AnglesWrapAt1024) {
    struct Case {
        sdword before, after;
    };
    for (Case c : {Case{0, 4}, Case{1016, 1020}, Case{1020, 0}, Case{5000, 0}}) {
        rotdegx = c.before;
        rotdegy = c.before;
        vector();
        EXPECT_EQ(rotdegx, c.after) << c.before;
        EXPECT_EQ(rotdegy, c.after) << c.before;
    }
    // 1020 wraps to 0, so the first frame is drawn at angle 0: the pole sits
    // straight at the centre.
    reset_view(0);
    rotdegx = rotdegy = 1020;
    vector();
    EXPECT_EQ(projected(0), std::make_pair(160, 50));
    // A negative angle reads the table's last entry (sine -6, cosine 256).
    reset_view(0);
    rotdegx = rotdegy = -8;
    vector();
    EXPECT_EQ(rotdegx, -4);
    EXPECT_EQ(projected(0), std::make_pair(158, 51));
}

TEST_F(MovsTest, FacingDecidesWhichFacesAreDrawn) {
    const std::vector<sdword> points(vectpoints, vectpoints + 1 + 3 * 314);
    const std::vector<sdword> faces(vectfaces, vectfaces + 1 + 3 * 624);
    struct Case {
        std::vector<sdword> face;
        bool drawn;
    };
    const Case cases[] = {
        {{0, 1, 2}, true},   // all three points on one screen row: facing 0
        {{3, 4, 5}, true},   // turned to the viewer
        {{3, 5, 4}, false},  // turned away
    };
    // Points on the x axis, then a triangle in the z = 0 plane.
    const sdword object[] = {6, -40, 0, 0, 0, 0, 0, 40, 0, 0, 0, 0, 0, 30, 0, 0, 0, 30, 0};
    for (const Case& c : cases) {
        std::memcpy(vectpoints, object, sizeof object);
        vectfaces[0] = 1;
        std::memcpy(vectfaces + 1, c.face.data(), 3 * sizeof(sdword));
        reset_view(0);
        rotdegx = rotdegy = -4;  // drawn at angle 0
        std::memset(vectbuf, BG, VECTBUF_SIZE);
        vector();
        if (c.face[0] == 0) {
            EXPECT_EQ(vectfacing[0], 0);
        }
        bool changed = false;
        for (dword b = 0; b < 96000 && !changed; b++) changed = vectbuf[b] != BG;
        EXPECT_EQ(changed, c.drawn) << c.face[0] << c.face[1] << c.face[2];
    }
    std::memcpy(vectpoints, points.data(), points.size() * sizeof(sdword));
    std::memcpy(vectfaces, faces.data(), faces.size() * sizeof(sdword));
}

// Expected image of one brush: per pixel, -1 background, k a full store of
// colour k, 200 only the red byte changed, to the fourth byte of the store
// on its left (the top byte of the colour, 0 here).
using BrushImage = std::vector<std::vector<int>>;

void expect_brush(const MovsTest& t, int px, int py, const BrushImage& rows) {
    for (size_t r = 0; r < rows.size(); r++) {
        for (size_t c = 0; c < rows[r].size(); c++) {
            const byte* p = vectbuf + (py + r) * 960 + (px + c) * 3;
            const int e = rows[r][c];
            byte want[3] = {BG, BG, BG};
            if (e >= 0 && e < 200) {
                const dword v = t.colour(e);
                want[0] = byte(v);
                want[1] = byte(v >> 8);
                want[2] = byte(v >> 16);
            } else if (e == 200) {
                want[0] = 0;
            }
            EXPECT_EQ(p[0], want[0]) << "row " << r << " col " << c;
            EXPECT_EQ(p[1], want[1]) << "row " << r << " col " << c;
            EXPECT_EQ(p[2], want[2]) << "row " << r << " col " << c;
        }
    }
}

TEST_F(MovsTest, BothBrushes) {
    // Equal end points on screen: one inner brush.
    vectline(100, 50, 100, 50);
    expect_brush(*this, 100, 49,
                 {std::vector<int>(10, -1),
                  {0, 0, 0, 0, 2, 4, 200, -1, -1, -1},
                  {-1, 0, 0, 0, 1, 3, 5, 200, -1, -1},
                  std::vector<int>(10, -1)});
    // A line leaving the bottom edge: the clipped brush, only at y 199.
    vectline(100, 199, 100, 200);
    expect_brush(*this, 100, 199,
                 {{0, 200, 2, 200, 4, 200, 5, 200, 7, 200, 9, 200, -1},
                  {-1, 1, 200, 3, 200, 5, 200, 6, 200, 8, 200, 10, 200},
                  std::vector<int>(13, -1)});
}

TEST_F(MovsTest, LinesStepAndClip) {
    // Clipped lines stepping right or down: each drawn point keeps the first
    // colour at its own pixel.
    struct Case {
        int xa, ya, xb, yb;
        std::vector<std::pair<int, int>> points;
    };
    const Case cases[] = {
        {300, 20, 330, 29, {{300, 20}, {301, 20}, {302, 20}, {303, 21}, {304, 21}, {305, 21}, {306, 22},
                            {307, 22}, {308, 22}, {309, 23}, {310, 23}, {311, 23}, {312, 23}, {313, 24},
                            {314, 24}, {315, 24}, {316, 25}, {317, 25}, {318, 25}, {319, 26}}},
        {315,
         185,
         318,
         215,
         {{315, 185},
          {315, 186},
          {315, 187},
          {315, 188},
          {315, 189},
          {315, 190},
          {316, 191},
          {316, 192},
          {316, 193},
          {316, 194},
          {316, 195},
          {316, 196},
          {316, 197},
          {316, 198},
          {316, 199}}},
        {5, -3, 0, 10, {{0, 10}, {1, 7}, {1, 8}, {1, 9}, {2, 5}, {2, 6}, {3, 2}, {3, 3}, {3, 4}, {4, 0}, {4, 1}}},
    };
    for (const Case& c : cases) {
        std::memset(vectbuf, BG, VECTBUF_SIZE);
        vectline(c.xa, c.ya, c.xb, c.yb);
        std::set<std::pair<int, int>> want(c.points.begin(), c.points.end());
        const auto got = c0_pixels();
        EXPECT_EQ((std::set<std::pair<int, int>>(got.begin(), got.end())), want) << c.xa << "," << c.ya;
    }

    // (310, 10) to (330, 10): brushes start at 310..319 only. The brush at
    // 319 runs on into the next row; a brush at 321 would have left colour 0
    // there instead of colour 2.
    std::memset(vectbuf, BG, VECTBUF_SIZE);
    vectline(310, 10, 330, 10);
    EXPECT_EQ(pixel(309, 10), BG * 0x010101u);
    for (int px = 310; px <= 319; px++) EXPECT_EQ(pixel(px, 10), colour(0) & 0xFFFFFF) << px;
    EXPECT_EQ(pixel(1, 11), colour(2) & 0xFFFFFF);
    EXPECT_EQ(pixel(12, 11), BG * 0x010101u);

    // Left and top edges: nothing lands before the buffer or the row.
    std::memset(vectbuf, BG, VECTBUF_SIZE);
    vectline(-5, 50, 5, 50);
    for (int b = 0; b < 50 * 960; b++) ASSERT_EQ(vectbuf[b], BG) << b;
    EXPECT_EQ(pixel(0, 50), colour(0) & 0xFFFFFF);
    // Bottom edge: the last brush starts on row 199 and reaches row 200.
    std::memset(vectbuf, BG, VECTBUF_SIZE);
    vectline(50, 195, 50, 205);
    for (dword b = 201 * 960; b < VECTBUF_SIZE; b++) ASSERT_EQ(vectbuf[b], BG) << b;
    EXPECT_EQ(pixel(50, 199), colour(0) & 0xFFFFFF);
}

}  // namespace
