#include <gtest/gtest.h>

#include <vector>

#include "effects/deform.h"
#include "effects/tables.h"
#include "work_buffer.h"

namespace {

// A 320 x 300 picture whose pixels name their own place relative to the
// window at row 100: red = column mod 256, green = row + 100, blue = column / 256.
class DeformTest : public ::testing::Test {
  protected:
    void SetUp() override {
        picture.assign(288000, 0);
        for (int row = -100; row < 200; ++row)
            for (int col = 0; col < 320; ++col) set_pixel(window(), col, row, {col & 255, row + 100, col >> 8});
        pregeneralo();
        pregeneralo2();
        pregeneralo3();
    }
    byte* window() { return picture.data() + 96000; }
    // The source place a destination pixel came from (column within its row).
    std::pair<int, int> source_of(int x, int y) const {
        const Rgb c = pixel_at(out.data(), x, y);
        return {c[0] + 256 * c[2], c[1] - 100};
    }
    std::vector<byte> picture;
    std::vector<byte> out = std::vector<byte>(96000, 0);
};

}  // namespace

TEST_F(DeformTest, CopiesTheNamedSourcePixel) {
    struct Case {
        void (*routine)(const byte*, byte*);
        int x, y, sx, sy;
        const char* name;
    };
    const Case cases[] = {
        {hullam, 0, 0, 89, 27, "hullam lens corner"},  {hullam, 160, 50, 160, 50, "hullam centre"},
        {hullam6, 10, 50, 10, 64, "hullam6 swirl"},    {hullam6, 160, 50, 160, 50, "hullam6 centre"},
        {hullam4, 160, 50, 160, 50, "hullam4 centre"},
    };
    for (const Case& c : cases) {
        c.routine(window(), out.data());
        EXPECT_EQ(source_of(c.x, c.y), std::make_pair(c.sx, c.sy)) << c.name;
    }
}

TEST_F(DeformTest, ZoomTableAfterRebuild) {
    pregeneralo4();
    hullam(window(), out.data());
    EXPECT_EQ(source_of(0, 0), std::make_pair(9, 3));
    EXPECT_EQ(source_of(180, 50), std::make_pair(178, 50));
    EXPECT_EQ(source_of(140, 50), std::make_pair(142, 50));
}

TEST_F(DeformTest, Hullam7TintsRedWithTheSourceColumn) {
    fill_rgb(picture.data(), 96000, {10, 0, 0});
    hullam7(window(), out.data());
    // Destination (10, 50) reads source column 10: red 10 + 30.
    EXPECT_EQ(pixel_at(out.data(), 10, 50)[0], 40);
    // Every pixel: 10 + (U mod 256), wrapping.
    for (int i = 0; i < SCREEN_PIXELS; ++i) ASSERT_EQ(out[3 * i], static_cast<byte>(10 + (pregen3[2 * i] & 255))) << i;
}

TEST_F(DeformTest, Hullam5DriftsItsTableOneColumnPerCall) {
    std::vector<sdword> before(pregen2, pregen2 + 2 * SCREEN_PIXELS);
    hullam5(window(), out.data());
    for (int i = 0; i < SCREEN_PIXELS; ++i) {
        ASSERT_EQ(pregen2[2 * i], before[2 * i] + 3) << i;
        ASSERT_EQ(pregen2[2 * i + 1], before[2 * i + 1]) << i;
    }
    // The first call reads the centre itself, tinted by the moved U (483).
    EXPECT_EQ(pixel_at(out.data(), 160, 50), (Rgb{(160 + 483) & 255, 150, 0}));
    // The second reads one column further right, tinted by 486.
    hullam5(window(), out.data());
    EXPECT_EQ(pixel_at(out.data(), 160, 50), (Rgb{(161 + 486) & 255, 150, 0}));
    EXPECT_EQ(pregen2[2 * (320 * 50 + 160)], 486);
}
