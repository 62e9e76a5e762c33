#include <gtest/gtest.h>

#include <vector>

#include "effects/bump.h"
#include "work_buffer.h"

namespace {

using BumpFn = void (*)(const byte*, byte*, sdword, sdword, sdword);

struct Frames {
    std::vector<byte> source = std::vector<byte>(96000, 0);
    std::vector<byte> dest = std::vector<byte>(96000, 77);
};

bool written(int x, int y) { return x <= 317 && y <= 97; }

}  // namespace

TEST(Bump, SpotOnAFlatBlackPicture) {
    Frames f;
    bump(f.source.data(), f.dest.data(), 160, 50, 120);
    // The peak lands on destination (lx - 2, ly - 1): 120 * 120 / 64.
    EXPECT_EQ(pixel_at(f.dest.data(), 158, 49), (Rgb{225, 225, 225}));
    // 120 columns away the light is gone; 119 away it is 120 / 64 = 1.
    EXPECT_EQ(pixel_at(f.dest.data(), 38, 49), (Rgb{0, 0, 0}));
    EXPECT_EQ(pixel_at(f.dest.data(), 278, 49), (Rgb{0, 0, 0}));
    EXPECT_EQ(pixel_at(f.dest.data(), 39, 49), (Rgb{1, 1, 1}));
    EXPECT_EQ(pixel_at(f.dest.data(), 0, 0), (Rgb{0, 0, 0}));
}

TEST(Bump, LeavesTheLastTwoColumnsAndRows) {
    const BumpFn routines[] = {bump, bumpa};
    for (BumpFn routine : routines) {
        Frames f;
        routine(f.source.data(), f.dest.data(), 160, 50, 120);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 320; ++x) {
                if (!written(x, y)) {
                    ASSERT_EQ(pixel_at(f.dest.data(), x, y), (Rgb{77, 77, 77})) << x << "," << y;
                }
            }
    }
}

TEST(Bump, BumpaGivesBlackWhereRedIsZero) {
    Frames f;
    fill_rgb(f.source.data(), 32000, {0, 90, 90});
    set_pixel(f.source.data(), 159, 50, {1, 90, 90});
    bumpa(f.source.data(), f.dest.data(), 160, 50, 120);
    for (int y = 0; y < 98; ++y)
        for (int x = 0; x < 318; ++x) {
            if (!(x == 158 && y == 49)) {
                ASSERT_EQ(pixel_at(f.dest.data(), x, y), (Rgb{0, 0, 0})) << x << "," << y;
            }
        }
    // The one lit pixel: slopes are zero there, L = 225.
    EXPECT_EQ(pixel_at(f.dest.data(), 158, 49), (Rgb{225, 255, 255}));
}

TEST(Bump, NoLightShiftsGreenAndBlueByRed) {
    struct Case {
        sdword R;
        Rgb source;
        Rgb expected;
    };
    const Case cases[] = {
        {0, {100, 150, 50}, {0, 50, 0}},
        {-140, {100, 150, 50}, {0, 50, 0}},
        {-140, {200, 50, 250}, {0, 0, 50}},
    };
    for (const Case& c : cases) {
        Frames f;
        fill_rgb(f.source.data(), 32000, c.source);
        bump(f.source.data(), f.dest.data(), 160, 50, c.R);
        for (int y = 0; y < 98; y += 7)
            for (int x = 0; x < 318; x += 13) ASSERT_EQ(pixel_at(f.dest.data(), x, y), c.expected) << "R " << c.R;
    }
}

TEST(Bump, LargeLightIsCapped) {
    Frames f;
    bump(f.source.data(), f.dest.data(), 160, 50, 260);
    EXPECT_EQ(pixel_at(f.dest.data(), 158, 49)[0], 255);
    // 127 * 128 / 64 = 254 just off the peak in both directions.
    bump(f.source.data(), f.dest.data(), 160, 50, 128);
    EXPECT_EQ(pixel_at(f.dest.data(), 158, 49)[0], 255);
    EXPECT_EQ(pixel_at(f.dest.data(), 157, 49)[0], 254);
}

TEST(Bump, TiltedHeightFieldMovesTheSpot) {
    // red = x + 2y: NX = 2 and NY = 4 everywhere, so the peak moves from
    // source (lx - 1, ly) to (lx + 1, ly + 4).
    Frames f;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 320; ++x) set_pixel(f.source.data(), x, y, {(x + 2 * y) & 255, 0, 0});
    bump(f.source.data(), f.dest.data(), 60, 40, 120);
    int best_x = -1, best_y = -1, best = -1;
    for (int y = 20; y < 60; ++y)
        for (int x = 30; x < 90; ++x) {
            const int red = pixel_at(f.dest.data(), x, y)[0];
            if (red > best) {
                best = red;
                best_x = x;
                best_y = y;
            }
        }
    EXPECT_EQ(best, 225);
    EXPECT_EQ(best_x, 60);  // source column 61
    EXPECT_EQ(best_y, 43);  // source row 44
}
