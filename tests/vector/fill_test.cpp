// The triangle fill and the glow.
#include "tests/vector/vector_fixture.h"

namespace {

// Texture map 0 holds u in red and v in green (texel (u, v) = (u, v, 1)).
void coordinate_map() {
    for (int v = 0; v < 256; ++v)
        for (int u = 0; u < 256; ++u) {
            byte* t = texturemaps + v * 768 + u * 3;
            t[0] = static_cast<byte>(u);
            t[1] = static_cast<byte>(v);
            t[2] = 1;
        }
}

}  // namespace

class Fill : public VectorTest {
  protected:
    void SetUp() override {
        VectorTest::SetUp();
        coordinate_map();
    }
    // Planar texture coordinates in whole texels.
    static void put_tex(dword i, int u, int v) { creat_vtx[i] = {u * U, v * U}; }
    int first_painted(int yp) {
        for (int xp = 0; xp < 320; ++xp)
            if (painted(xp, yp)) return xp;
        return -1;
    }
    int last_painted(int yp) {
        for (int xp = 319; xp >= 0; --xp)
            if (painted(xp, yp)) return xp;
        return -1;
    }
    int painted_count() {
        int count = 0;
        for (int yp = 0; yp < 100; ++yp)
            for (int xp = 0; xp < 320; ++xp) count += painted(xp, yp);
        return count;
    }
};

TEST_F(Fill, SpansPaintBothEndColumnsWithTheTexture) {
    put_vertex(0, 10, 10);
    put_vertex(1, 10, 20);
    put_vertex(2, 30, 10);
    put_tex(0, 0, 0);
    put_tex(1, 0, 10);
    put_tex(2, 20, 0);
    one_face(0, -1);
    fillthem();
    EXPECT_EQ(first_painted(10), 10);
    EXPECT_EQ(last_painted(10), 30);
    EXPECT_EQ(first_painted(20), 10);
    EXPECT_EQ(last_painted(20), 10);
    EXPECT_FALSE(painted(10, 9));
    EXPECT_FALSE(painted(10, 21));
    // The left corner shows texel (0, 0). The u gradient is taken on the
    // middle row (0.95 texel a pixel there), so five pixels on it reaches 4.
    EXPECT_EQ(pixel(10, 10)[0], 0);
    EXPECT_EQ(pixel(10, 10)[1], 0);
    EXPECT_EQ(pixel(15, 10)[0], 4);
    EXPECT_EQ(pixel(10, 15)[1], 5);
}

TEST_F(Fill, ClipsRowsAndColumnsAtTheFrameEdges) {
    put_vertex(0, -50, -20);
    put_vertex(1, -50, 150);
    put_vertex(2, 400, 50);
    put_tex(0, 0, 0);
    put_tex(1, 0, 0);
    put_tex(2, 0, 0);
    one_face(0, -1);
    fillthem();
    EXPECT_EQ(first_painted(50), 0);
    EXPECT_EQ(last_painted(50), 319);  // clipped on the right at the last column
    EXPECT_EQ(first_painted(0), 0);
    EXPECT_EQ(first_painted(99), 0);
}

TEST_F(Fill, TriangleWhollyOutsideIsSkipped) {
    const int corners[][6] = {
        {-30, 10, -1, 50, -20, 90},   // left of column 0
        {10, -30, 50, -1, 90, -20},   // above row 0
        {320, 10, 400, 50, 330, 90},  // right of column 319
        {10, 100, 50, 140, 90, 120},  // below row 99
    };
    for (const auto& c : corners) {
        put_vertex(0, c[0], c[1]);
        put_vertex(1, c[2], c[3]);
        put_vertex(2, c[4], c[5]);
        one_face(0, -1);
        fillthem();
        EXPECT_EQ(painted_count(), 0) << c[0] << "," << c[1];
    }
}

TEST_F(Fill, OneRowTriangleSpansFromCornerAToCornerC) {
    put_vertex(0, 20, 40);
    put_vertex(1, 200, 40);
    put_vertex(2, 60, 40);
    one_face(0, -1);
    fillthem();
    EXPECT_EQ(first_painted(40), 20);
    EXPECT_EQ(last_painted(40), 60);
    EXPECT_EQ(painted_count(), 41);

    // With a and c in one column the middle row has no width: nothing.
    std::memset(picbuff, 0, sizeof picbuff);
    put_vertex(2, 20, 40);
    fillthem();
    EXPECT_EQ(painted_count(), 0);
}

TEST_F(Fill, CollinearTriangleDrawsNothing) {
    // Every row would hold one pixel, but the middle row has no width.
    put_vertex(0, 50, 10);
    put_vertex(1, 50, 12);
    put_vertex(2, 50, 11);
    one_face(0, -1);
    fillthem();
    EXPECT_EQ(painted_count(), 0);
}

TEST_F(Fill, EnvironmentFillRunsFirstAndTheTextureWins) {
    put_vertex(0, 10, 10);
    put_vertex(1, 10, 30);
    put_vertex(2, 40, 10);
    for (dword i = 0; i < 3; ++i) creat_vem[i] = {200 * U, 200 * U};
    for (int u = 0; u < 256 * 256; ++u) texturemaps[MAPSIZE + 3 * u] = 77;
    // Environment map 1 alone.
    one_face(-1, 1);
    fillthem();
    EXPECT_EQ(pixel(12, 12)[0], 77);
    // Both selectors: the planar texture (map 0, texel (0, 0)) paints over it.
    put_tex(0, 0, 0);
    put_tex(1, 0, 0);
    put_tex(2, 0, 0);
    one_face(0, 1);
    fillthem();
    EXPECT_EQ(pixel(12, 12)[0], 0);
    EXPECT_EQ(pixel(12, 12)[2], 1);
}

TEST_F(Fill, ExtrapolatedCoordinatesStayInsideTheMap) {
    // An environment coordinate of exactly 256.0 and a far left clip.
    put_vertex(0, -30000, 10);
    put_vertex(1, 100, 90);
    put_vertex(2, 319, 10);
    creat_vem[0] = {256 * U, 256 * U};
    creat_vem[1] = {128 * U, 256 * U};
    creat_vem[2] = {256 * U, 128 * U};
    one_face(-1, 0);
    fillthem();  // must not read beyond texturemaps (checked by sanitizers)
    EXPECT_GT(painted_count(), 0);
}

class Glow : public VectorTest {
  protected:
    void SetUp() override {
        VectorTest::SetUp();
        std::memset(phongmaps, 100, MAPSIZE);
    }
    void glow_at(int px, int py, sdword zp = 0) {
        for (dword i = 0; i < 3; ++i) put_vertex(i, px, py, zp);
        creat_v[0].z = zp;
        one_face(-1, -2);
        fillthem();
    }
};

TEST_F(Glow, CentredGlowCoversItsSquareClippedAtTheFrame) {
    glow_at(160, 50);
    for (int yp = 0; yp < 100; ++yp)
        for (int xp = 0; xp < 320; ++xp)
            EXPECT_EQ(painted(xp, yp), xp >= 32 && xp <= 287 && yp <= 98) << xp << "," << yp;
    EXPECT_EQ(pixel(32, 0)[0], 100);
}

TEST_F(Glow, SourceStartsAtTheClippedRowAndColumn) {
    // Give every texel its column in red and its row in green.
    for (int v = 0; v < 256; ++v)
        for (int u = 0; u < 256; ++u) {
            phongmaps[v * 768 + u * 3] = static_cast<byte>(u);
            phongmaps[v * 768 + u * 3 + 1] = static_cast<byte>(v);
        }
    glow_at(100, 50);
    // Left edge clipped: first column 0 reads source column 128 - 100 = 28.
    EXPECT_EQ(pixel(0, 0)[0], 28);
    EXPECT_EQ(pixel(0, 0)[1], 78);
    EXPECT_EQ(pixel(5, 3)[0], 33);
    EXPECT_EQ(pixel(5, 3)[1], 81);
}

TEST_F(Glow, OverlappingGlowsAddAndSaturate) {
    glow_at(160, 50);
    glow_at(150, 50);
    EXPECT_EQ(pixel(160, 50)[0], 200);
    glow_at(170, 50);
    EXPECT_EQ(pixel(160, 50)[0], 255);
    EXPECT_EQ(pixel(160, 50)[2], 255);
}

TEST_F(Glow, DeepGlowShrinksAndVanishes) {
    glow_at(160, 50, 400 * U);  // half the size at 400 units
    EXPECT_TRUE(painted(160 - 64, 50));
    EXPECT_FALSE(painted(160 - 65, 50));
    std::memset(picbuff, 0, sizeof picbuff);
    glow_at(160, 50, 794 * U);  // radius below one pixel
    EXPECT_FALSE(painted(160, 50));
}

TEST_F(Glow, GlowPartlyOffTheFrameStillPaintsItsVisibleCorner) {
    glow_at(-120, -120);  // reaches 8 pixels into the frame
    EXPECT_TRUE(painted(0, 0));
    EXPECT_TRUE(painted(7, 7));
    EXPECT_FALSE(painted(8, 8));
    std::memset(picbuff, 0, sizeof picbuff);
    glow_at(-129, 50);  // wholly left of the frame
    EXPECT_FALSE(painted(0, 50));
}

TEST_F(VectorTest, ClearedFrameWithNoFacesStaysBlack) {
    std::memset(picbuff, 9, sizeof picbuff);
    clearpicbuff();
    lastvisf = 0;
    fillthem();
    for (byte b : picbuff) ASSERT_EQ(b, 0);
}
