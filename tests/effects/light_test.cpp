/*
 * Tests the light sprites and the large light. Generators fill one 40 x 20 RGB slot of kisfenykey
 * from a rim colour and a core colour. kisfeny_put adds a whole slot, centred on a point, with
 * saturation. nagyfeny_out adds a 128 x 128 image at half height, clipping rows and columns.
 * nagyfeny_put combines the large light from pic3 with sprites placed along the line through the
 * frame centre. Test pictures whose bytes name their own slot, row or column make the origin of
 * each drawn pixel readable.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "driver/memory.h"
#include "effects/light_l.h"
#include "effects/light_s.h"
#include "work_buffer.h"

namespace {

using Generator = void (*)(int, byte, byte, byte, byte, byte, byte);

// Slot rows are 120 bytes (40 pixels x 3), so (a, b) is column a of row b.
Rgb sprite_pixel(int slot, int a, int b) {
    const byte* p = kisfenykey + SPRITE_BYTES * slot + 120 * b + 3 * a;
    return {p[0], p[1], p[2]};
}

}  // namespace

TEST(LightSprites, Profiles) {
    struct Case {
        Generator create;
        byte rim[3], core[3];
        int a, b;
        Rgb expected;
        const char* what;
    };
    // The labels measure d from the centre (20, 10), counting a row as two columns: b = 0 is
    // labelled 20 and b = 1 is labelled 18. The glow holds the rim colour at d = 10 and halves it
    // by d = 15; each disc shows half its core at its edge.
    const Case cases[] = {
        {kisfeny_create, {64, 0, 64}, {255, 128, 255}, 20, 10, {255, 128, 255}, "glow centre"},
        {kisfeny_create, {64, 0, 64}, {255, 128, 255}, 30, 10, {64, 0, 64}, "glow d = 10"},
        {kisfeny_create, {64, 0, 64}, {255, 128, 255}, 35, 10, {32, 0, 32}, "glow d = 15"},
        {kisfeny_create, {64, 0, 64}, {255, 128, 255}, 0, 0, {0, 0, 0}, "glow corner"},
        {kisfeny_create, {64, 0, 64}, {255, 128, 255}, 20, 0, {0, 0, 0}, "glow d = 20 above"},
        {kisfeny_create, {64, 0, 64}, {255, 128, 255}, 20, 1, {12, 0, 12}, "glow d = 18 above"},
        {kisfeny1_create, {64, 32, 32}, {92, 48, 48}, 28, 10, {92, 48, 48}, "disc d = 8"},
        {kisfeny1_create, {64, 32, 32}, {92, 48, 48}, 30, 10, {46, 24, 24}, "disc edge d = 10"},
        {kisfeny1_create, {64, 32, 32}, {92, 48, 48}, 32, 10, {0, 0, 0}, "disc d = 12"},
        {kisfeny2_create, {64, 32, 32}, {92, 48, 48}, 34, 10, {46, 24, 24}, "big disc d = 14"},
        {kisfeny2_create, {64, 32, 32}, {92, 48, 48}, 32, 10, {92, 48, 48}, "big disc d = 12"},
        {kisfeny3_create, {64, 32, 32}, {255, 128, 128}, 20, 10, {255, 128, 128}, "small glow centre"},
        {kisfeny3_create, {64, 32, 32}, {255, 128, 128}, 24, 10, {64, 32, 32}, "small glow d = 4"},
        {kisfeny3_create, {64, 32, 32}, {255, 128, 128}, 26, 10, {32, 16, 16}, "small glow d = 6"},
        {kisfeny4_create, {32, 16, 16}, {128, 64, 64}, 27, 10, {37, 18, 18}, "glow 4 at d = 7"},
        {kisfeny4_create, {32, 16, 16}, {128, 64, 64}, 20, 10, {128, 64, 64}, "glow 4 centre"},
        {kisfeny4_create, {32, 16, 16}, {128, 64, 64}, 34, 10, {0, 0, 0}, "glow 4 d = 14"},
        {kisfeny5_create, {32, 64, 32}, {128, 64, 64}, 20, 10, {64, 32, 32}, "ring centre"},
        {kisfeny5_create, {32, 64, 32}, {128, 64, 64}, 32, 10, {96, 48, 48}, "ring border d = 12"},
        {kisfeny5_create, {32, 64, 32}, {128, 64, 64}, 35, 10, {128, 64, 64}, "ring d = 15"},
        {kisfeny5_create, {32, 64, 32}, {128, 64, 64}, 38, 10, {64, 32, 32}, "ring edge d = 18"},
    };
    for (const Case& c : cases) {
        // Every case regenerates slot 3, so each case reads only the profile it has just built.
        c.create(3, c.rim[0], c.rim[1], c.rim[2], c.core[0], c.core[1], c.core[2]);
        EXPECT_EQ(sprite_pixel(3, c.a, c.b), c.expected) << c.what;
    }
}

TEST(LightSprites, GeneratorFillsOnlyItsSlot) {
    // 0x55 marks bytes outside slot 2: the neighbouring slots' edge bytes must keep it, while slot
    // 2's own corners are rewritten to black.
    std::memset(kisfenykey, 0x55, sizeof kisfenykey);
    kisfeny_create(2, 64, 64, 0, 255, 255, 128);
    EXPECT_EQ(kisfenykey[2 * SPRITE_BYTES - 1], 0x55);
    EXPECT_EQ(kisfenykey[3 * SPRITE_BYTES], 0x55);
    EXPECT_EQ(sprite_pixel(2, 0, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(sprite_pixel(2, 39, 19), (Rgb{0, 0, 0}));
    EXPECT_EQ(sprite_pixel(2, 20, 10), (Rgb{255, 255, 128}));
}

TEST(LightSprites, PutDrawsOnlyWholeSprites) {
    std::memset(kisfenykey, 0, sizeof kisfenykey);
    // Slot 1 holds all 1s and is put on a zero frame, so every pixel the put touches reads exactly
    // (1, 1, 1).
    std::memset(kisfenykey + SPRITE_BYTES, 1, SPRITE_BYTES);  // slot 1: every byte 1
    struct Case {
        sdword x, y;
        int left, top;
        bool drawn;
    };
    // (x, y) is the sprite centre and its top-left is (x - 20, y - 10). Drawing happens only for x
    // in 20..300 and y in 10..90, where all 40 x 20 pixels fit; one step outside, or far outside,
    // draws nothing.
    const Case cases[] = {
        {20, 10, 0, 0, true},  {300, 90, 280, 80, true}, {160, 50, 140, 40, true},
        {19, 10, 0, 0, false}, {301, 50, 0, 0, false},   {50, 9, 0, 0, false},
        {50, 91, 0, 0, false}, {-5000, 50, 0, 0, false}, {160, 100000, 0, 0, false},
    };
    for (const Case& c : cases) {
        std::vector<byte> frame(96000, 0);
        kisfeny_put(1, c.x, c.y, frame.data());
        int changed = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 320; ++x) {
                const bool inside = c.drawn && x >= c.left && x < c.left + 40 && y >= c.top && y < c.top + 20;
                const Rgb expected = inside ? Rgb{1, 1, 1} : Rgb{0, 0, 0};
                ASSERT_EQ(pixel_at(frame.data(), x, y), expected) << c.x << "," << c.y;
                changed += inside;
            }
        EXPECT_EQ(changed, c.drawn ? 800 : 0);
    }
}

TEST(LightSprites, PutSaturates) {
    // Slot bytes of 200 on a frame of 100 sum to 300 and must saturate at 255; column 40 lies just
    // past the sprite's columns 0..39.
    std::memset(kisfenykey, 200, SPRITE_BYTES);
    std::vector<byte> frame(96000, 100);
    kisfeny_put(0, 20, 10, frame.data());
    EXPECT_EQ(pixel_at(frame.data(), 0, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(pixel_at(frame.data(), 40, 0), (Rgb{100, 100, 100}));
}

namespace {

// The large light image: pixel (c, r) of the 128 x 128 image has red = r,
// green = c, blue = 1, so each drawn pixel names its image row and column.
class LargeLightTest : public ::testing::Test {
  protected:
    // The row stride of 384 is 128 pixels x 3; the frame starts at 0, so blue 1 marks every pixel
    // the light reached.
    void SetUp() override {
        for (int r = 0; r < 128; ++r)
            for (int c = 0; c < 128; ++c) {
                byte* p = light.data() + 384 * r + 3 * c;
                p[0] = static_cast<byte>(r);
                p[1] = static_cast<byte>(c);
                p[2] = 1;
            }
        // GUARD zero bytes before and after the 96000-byte frame catch any write outside it.
        guarded.assign(96000 + 2 * GUARD, 0);
    }
    byte* frame() { return guarded.data() + GUARD; }
    bool guards_intact() const {
        for (int i = 0; i < GUARD; ++i)
            if (guarded[i] != 0 || guarded[GUARD + 96000 + i] != 0) return false;
        return true;
    }
    // Rows of the frame that received light (blue = 1 somewhere in the row).
    std::vector<int> lit_rows() {
        std::vector<int> rows;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 320; ++x)
                if (pixel_at(frame(), x, y)[2] == 1) {
                    rows.push_back(y);
                    break;
                }
        return rows;
    }
    static constexpr int GUARD = 128 * 3 * 64;
    std::vector<byte> light = std::vector<byte>(49152);
    std::vector<byte> guarded;
};

}  // namespace

TEST_F(LargeLightTest, CentredLightUsesEvenImageRows) {
    // At (160, 50) the light covers columns 96..223 in full and rows 18..81, one frame row for
    // every two image rows: frame row 18 + k shows image row 2k, so row 81 shows image row 126.
    nagyfeny_out(160, 50, light.data(), frame());
    const std::vector<int> rows = lit_rows();
    ASSERT_EQ(rows.size(), 64u);
    EXPECT_EQ(rows.front(), 18);
    EXPECT_EQ(rows.back(), 81);
    EXPECT_EQ(pixel_at(frame(), 96, 18), (Rgb{0, 0, 1}));       // image (0, 0)
    EXPECT_EQ(pixel_at(frame(), 223, 81), (Rgb{126, 127, 1}));  // image (127, 126)
    EXPECT_EQ(pixel_at(frame(), 95, 50), (Rgb{0, 0, 0}));
    EXPECT_EQ(pixel_at(frame(), 224, 50), (Rgb{0, 0, 0}));
}

TEST_F(LargeLightTest, RowsClipAtTheFrameEdges) {
    struct Case {
        sdword y;
        int first_row, last_row, first_image_row;
    };
    // The top row is y - 32. For y = 0, frame row 0 is k = 32 (image row 64); y = -31 leaves only
    // k = 63 (image row 126); y = 69 would reach row 100 and stops at 99; y = 31 starts at k = 1
    // (image row 2).
    const Case cases[] = {
        {0, 0, 31, 64},    // lower half, from row 0
        {-31, 0, 0, 126},  // one row left
        {100, 68, 99, 0}, {131, 99, 99, 0}, {69, 37, 99, 0}, {31, 0, 62, 2},
    };
    for (const Case& c : cases) {
        std::fill(guarded.begin(), guarded.end(), 0);
        nagyfeny_out(160, c.y, light.data(), frame());
        const std::vector<int> rows = lit_rows();
        ASSERT_FALSE(rows.empty()) << c.y;
        EXPECT_EQ(rows.front(), c.first_row) << c.y;
        EXPECT_EQ(rows.back(), c.last_row) << c.y;
        EXPECT_EQ(pixel_at(frame(), 96, c.first_row)[0], c.first_image_row) << c.y;
        EXPECT_TRUE(guards_intact()) << c.y;
    }
    // These values put all 64 rows above the frame (top at -64 or less) or below it (top at 100 or
    // more).
    const sdword nothing[] = {-32, -500, 132, 900};
    for (sdword y : nothing) {
        std::fill(guarded.begin(), guarded.end(), 0);
        nagyfeny_out(160, y, light.data(), frame());
        EXPECT_TRUE(lit_rows().empty()) << y;
        EXPECT_TRUE(guards_intact()) << y;
    }
}

TEST_F(LargeLightTest, ColumnsBeyondTheFrameAreLeftOut) {
    // At x = 10 the light spans columns -54..73: columns 0..73 show image
    // columns 54..127, and nothing spills into the row above.
    nagyfeny_out(10, 50, light.data(), frame());
    EXPECT_EQ(pixel_at(frame(), 0, 50), (Rgb{64, 54, 1}));
    EXPECT_EQ(pixel_at(frame(), 73, 50), (Rgb{64, 127, 1}));
    EXPECT_EQ(pixel_at(frame(), 74, 50), (Rgb{0, 0, 0}));
    EXPECT_EQ(pixel_at(frame(), 319, 49), (Rgb{0, 0, 0}));
    std::fill(guarded.begin(), guarded.end(), 0);
    // At (300, 0) the left edge is 236, so column 319 shows image column 83. Row 1, column 0 must
    // stay dark, so nothing wraps into the next row.
    nagyfeny_out(300, 0, light.data(), frame());
    EXPECT_EQ(pixel_at(frame(), 319, 0), (Rgb{64, 83, 1}));
    EXPECT_EQ(pixel_at(frame(), 0, 1), (Rgb{0, 0, 0}));
    // Light positions far off either side, including wholly off-frame ones, must leave both guards
    // intact.
    for (sdword x : {-200, -64, 0, 383, 384, 1000}) {
        std::fill(guarded.begin(), guarded.end(), 0);
        nagyfeny_out(x, 50, light.data(), frame());
        EXPECT_TRUE(guards_intact()) << x;
    }
}

TEST_F(LargeLightTest, SaturatesOnTheFrame) {
    // With the frame at 250, the image's 126 and 127 saturate to 255 while blue 1 gives 251.
    std::fill(guarded.begin() + GUARD, guarded.begin() + GUARD + 96000, 250);
    nagyfeny_out(160, 50, light.data(), frame());
    EXPECT_EQ(pixel_at(frame(), 223, 81), (Rgb{255, 255, 251}));
}

TEST_F(LargeLightTest, FlarePlacesSixSpritesOnTheLine) {
    std::vector<byte> frame2(288800, 0);
    // The pointers are saved so that the program's own buffers can be handed back once the test is
    // done.
    byte* saved_pic2 = pic2;
    byte* saved_pic3 = pic3;
    std::vector<byte> dark(49152, 0);
    pic2 = frame2.data();
    // An all-zero image for the large light means only the sprites add anything.
    pic3 = dark.data();

    // Each slot a single bright dot at its centre, a different colour each.
    std::memset(kisfenykey, 0, sizeof kisfenykey);
    // Each slot's dot sits at the sprite centre (20, 10) in a distinct colour, so a pixel's value
    // tells which slots landed on it.
    const Rgb dot[5] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {4, 0, 0}, {0, 4, 0}};
    for (int s = 0; s < 5; ++s)
        for (int ch = 0; ch < 3; ++ch)
            kisfenykey[SPRITE_BYTES * s + 120 * 10 + 3 * 20 + ch] = static_cast<byte>(dot[s][ch]);

    // At the centre every sprite lands on (160, 50): 2 x slot 0 + 1 + 2 + 3 + 4.
    nagyfeny_put(160, 50);
    EXPECT_EQ(pixel_at(pic2, 160, 50), (Rgb{2 + 4, 1 + 4, 1}));

    // From (100, 30): xd = 60, yd = 20.
    std::fill(frame2.begin(), frame2.end(), 0);
    // The expected spots lie at (160 + 60t, 50 + 20t), rounded down: t = 5/7 gives 202.9 and 64.3,
    // so (202, 64).
    nagyfeny_put(100, 30);
    EXPECT_EQ(pixel_at(pic2, 220, 70), (Rgb{1, 0, 0}));  // slot 0, t = 1
    EXPECT_EQ(pixel_at(pic2, 202, 64), (Rgb{0, 4, 0}));  // slot 4, t = 5/7
    EXPECT_EQ(pixel_at(pic2, 185, 58), (Rgb{4, 0, 0}));  // slot 3, t = 3/7
    EXPECT_EQ(pixel_at(pic2, 168, 52), (Rgb{0, 0, 1}));  // slot 2, t = 1/7
    EXPECT_EQ(pixel_at(pic2, 134, 41), (Rgb{1, 0, 0}));  // slot 0, t = -3/7
    EXPECT_EQ(pixel_at(pic2, 151, 47), (Rgb{0, 1, 0}));  // slot 1, t = -1/7

    // On the top edge only the large light is drawn.
    std::fill(frame2.begin(), frame2.end(), 0);
    // An image of 9s makes the large light visible; at (100, 0) it covers columns 36..163 and rows
    // 0..31.
    for (int i = 0; i < 49152; ++i) dark[i] = 9;
    nagyfeny_put(100, 0);
    int lit = 0;
    for (int i = 0; i < 96000; ++i) lit += frame2[i] != 0;
    // 128 x 32 pixels x 3 bytes is exactly the large light's visible half, so no sprite byte
    // landed anywhere.
    EXPECT_EQ(lit, 128 * 32 * 3);
    EXPECT_EQ(pixel_at(pic2, 36, 0), (Rgb{9, 9, 9}));
    EXPECT_EQ(pixel_at(pic2, 163, 31), (Rgb{9, 9, 9}));

    pic2 = saved_pic2;
    pic3 = saved_pic3;
}
