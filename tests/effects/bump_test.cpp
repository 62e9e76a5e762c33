/*
 * Checks the bump-lighting routines bump and bumpa on 320 x 100 RGB frames. Each reads a height
 * from the red channel and lights it with a spot at (lx, ly) of radius R. Each writes a frame
 * shifted one pixel up and one pixel left. Hand-worked cases pin the peak, the falloff, the cap
 * and the untouched border. A pixel-by-pixel reference using 16-bit arithmetic must then match
 * both routines byte for byte, including out-of-range and wrapping arguments.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "effects/bump.h"
#include "work_buffer.h"

namespace {

using BumpFn = void (*)(const byte*, byte*, sdword, sdword, sdword);

// The source starts black, so every slope is zero; the destination starts at 77 so bytes a routine
// never writes stay recognisable.
struct Frames {
    std::vector<byte> source = std::vector<byte>(96000, 0);
    std::vector<byte> dest = std::vector<byte>(96000, 77);
};

// Source pixels 1..318 by 1..98 land one left and one up, so destination columns 318-319 and rows
// 98-99 keep their 77.
bool written(int x, int y) { return x <= 317 && y <= 97; }

// The routine one pixel at a time, as first written: the fast paths must
// give exactly its bytes.
template <bool SKIP_BLACK>
void reference_bump(const byte* source, byte* destination, sdword lx_in, sdword ly_in, sdword R_in) {
    auto abs16 = [](sword v) { return static_cast<sword>(v < 0 ? -v : v); };
    auto clamp_byte = [](int v) { return static_cast<byte>(v < 0 ? 0 : (v > 255 ? 255 : v)); };
    // Coordinates and radius are cut to 16 bits here, so a light at 70000 wraps the same way in
    // the reference as in the routines it is compared with.
    const sword lx = static_cast<sword>(lx_in);
    const sword ly = static_cast<sword>(ly_in);
    const sword R = static_cast<sword>(R_in);
    for (int y = 1; y <= 98; ++y) {
        const sword DY = static_cast<sword>(y - ly);
        for (int x = 1; x <= 318; ++x) {
            const byte* p = source + 960 * y + 3 * x;
            byte* o = destination + 960 * (y - 1) + 3 * (x - 1);
            const int red = p[0];
            if (SKIP_BLACK && red == 0) {
                o[0] = o[1] = o[2] = 0;
                continue;
            }
            // The slopes are red differences across the pixel: right minus left, and below minus
            // above.
            const sword NX = static_cast<sword>(p[3] - p[-3]);
            const sword NY = static_cast<sword>(p[960] - p[-960]);
            // The offset is taken from x + 1, which puts the peak one column left of lx in the
            // source and two left of it in the destination.
            const sword DX = static_cast<sword>(x + 1 - lx);
            // Each axis scores R minus the gap between slope and offset, floored at 0; the product
            // of the two scores, divided by 64, is the light, capped at 255.
            sword ex = static_cast<sword>(R - abs16(static_cast<sword>(NX - DX)));
            sword ey = static_cast<sword>(R - abs16(static_cast<sword>(NY - DY)));
            if (ex < 0) ex = 0;
            if (ey < 0) ey = 0;
            const dword product = static_cast<dword>(ex) * static_cast<dword>(ey);
            const int light = static_cast<int>((product >> 6) > 255 ? 255 : (product >> 6));
            o[0] = static_cast<byte>(light);
            // Green and blue gain the light and lose the height, so with no light they drop by
            // red, clamped to 0..255.
            o[1] = clamp_byte(p[1] + light - red);
            o[2] = clamp_byte(p[2] + light - red);
        }
    }
}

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
    // On a black source bumpa's black branch writes too, so for either routine only the skipped
    // border may keep 77.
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
    // Only this pixel has nonzero red, and its neighbours' red is 0; green and blue become 90 +
    // 225 - 1 = 314, clamped to 255.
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
    // R = 0 or a negative R leaves both scores at 0, so the light is 0: 150 - 100 = 50, 50 - 100
    // clamps to 0, and 250 - 200 = 50.
    const Case cases[] = {
        {0, {100, 150, 50}, {0, 50, 0}},
        {-140, {100, 150, 50}, {0, 50, 0}},
        {-140, {200, 50, 250}, {0, 0, 50}},
    };
    for (const Case& c : cases) {
        Frames f;
        fill_rgb(f.source.data(), 32000, c.source);
        bump(f.source.data(), f.dest.data(), 160, 50, c.R);
        // The picture is uniform, so a sparse grid of every 7th row and 13th column is enough.
        for (int y = 0; y < 98; y += 7)
            for (int x = 0; x < 318; x += 13) ASSERT_EQ(pixel_at(f.dest.data(), x, y), c.expected) << "R " << c.R;
    }
}

TEST(Bump, LargeLightIsCapped) {
    Frames f;
    // R = 260 gives 260 * 260 / 64 = 1056 at the peak, which must be cut to 255.
    bump(f.source.data(), f.dest.data(), 160, 50, 260);
    EXPECT_EQ(pixel_at(f.dest.data(), 158, 49)[0], 255);
    // 127 * 128 / 64 = 254 just off the peak in both directions.
    bump(f.source.data(), f.dest.data(), 160, 50, 128);
    // With R = 128 the peak is exactly 256, one over the cap.
    EXPECT_EQ(pixel_at(f.dest.data(), 158, 49)[0], 255);
    EXPECT_EQ(pixel_at(f.dest.data(), 157, 49)[0], 254);
}

TEST(Bump, TiltedHeightFieldMovesTheSpot) {
    // red = x + 2y: NX = 2 and NY = 4 everywhere, so the peak moves from
    // source (lx - 1, ly) to (lx + 1, ly + 4).
    Frames f;
    // Red stays below 256 in and around the searched window (at most 90 + 120), so no byte wrap
    // disturbs the slopes there.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 320; ++x) set_pixel(f.source.data(), x, y, {(x + 2 * y) & 255, 0, 0});
    bump(f.source.data(), f.dest.data(), 60, 40, 120);
    int best_x = -1, best_y = -1, best = -1;
    for (int y = 20; y < 60; ++y)
        for (int x = 30; x < 90; ++x) {
            const int red = pixel_at(f.dest.data(), x, y)[0];
            // The strict comparison keeps the first maximum in row-major order.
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

TEST(Bump, SameBytesAsThePixelByPixelRoutine) {
    // Noise with patches of zero red (bumpa's black) and of full channels;
    // lights inside, far outside and wrapping the 16-bit coordinates, sizes
    // up to the 16-bit limits.
    std::mt19937 random(12);
    std::vector<byte> source(96000);
    for (byte& b : source) b = static_cast<byte>(random());
    // Zero red here exercises bumpa's black branch.
    for (int y = 10; y < 40; ++y)
        for (int x = 20; x < 90; ++x) set_pixel(source.data(), x, y, {0, (x * 5) & 255, (y * 9) & 255});
    // Full red and green, with blue alternating 0 and 255, drive the clamps at both ends.
    for (int y = 60; y < 90; ++y)
        for (int x = 200; x < 300; ++x) set_pixel(source.data(), x, y, {255, 255, (x & 1) * 255});
    struct Case {
        sdword lx, ly, R;
    };
    // The cases cover R = 0, R = 1 and negative R, and lights and radii beyond 16 bits that wrap
    // in the reference's casts.
    const Case cases[] = {
        {160, 50, 120},         {0, 0, 200},
        {319, 99, 260},         {-40, 130, 32767},
        {32767, -32768, 32767}, {-32768, 32767, 32767},
        {70000, -70000, 300},   {160, 50, -32768},
        {160, 50, 40000},       {-2147483647, 2147483647, 181},
        {100, 20, 0},           {250, 80, 1},
    };
    for (const Case& c : cases) {
        // Both buffers start at 77, so the comparison also covers the bytes that neither routine
        // writes.
        std::vector<byte> expected(96000, 77), got(96000, 77);
        reference_bump<false>(source.data(), expected.data(), c.lx, c.ly, c.R);
        bump(source.data(), got.data(), c.lx, c.ly, c.R);
        EXPECT_EQ(got, expected) << "bump " << c.lx << " " << c.ly << " " << c.R;
        // Both buffers are refilled before the bumpa comparison so that bump's output cannot leak
        // into it.
        std::fill(expected.begin(), expected.end(), 77);
        std::fill(got.begin(), got.end(), 77);
        reference_bump<true>(source.data(), expected.data(), c.lx, c.ly, c.R);
        bumpa(source.data(), got.data(), c.lx, c.ly, c.R);
        EXPECT_EQ(got, expected) << "bumpa " << c.lx << " " << c.ly << " " << c.R;
    }
}
