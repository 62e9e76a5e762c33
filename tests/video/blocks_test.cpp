/*
 * Checks the video module's block copy, blend and palette routines on plain host buffers, each
 * test probing the byte where a routine stops or changes what it does; the two palette tests that
 * read the emulated DAC call machine_reset first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "platform/machine.h"
#include "platform/vga.h"
#include "video/drav20.h"

// Ten bytes make two four-byte words, so bytes 0 to 7 are copied and bytes 8 and 9 keep their
// zero.
TEST(Blocks, CopymemCopiesWholeWordsOnly) {
    std::vector<byte> src(10, 7), dst(10, 0);
    copymem(src.data(), dst.data(), 10);
    EXPECT_EQ(dst[7], 7);
    EXPECT_EQ(dst[8], 0);
}

// A zero source byte leaves the destination byte as it was, and a non-zero one replaces it.
TEST(Blocks, Copymem2SkipsZeroBytes) {
    std::vector<byte> src = {0, 200, 0}, dst = {10, 20, 30};
    copymem2(src.data(), dst.data(), 3);
    EXPECT_EQ(dst, (std::vector<byte>{10, 200, 30}));
}

// Only the first half of the length is written (17,280 of 34,560), and inside it a source byte
// below 150 leaves the destination alone.
TEST(Blocks, PutlogoCoversHalfTheLengthFromThreshold150) {
    std::vector<byte> src(34560, 150), dst(34560, 1);
    src[5] = 149;
    putlogo(src.data(), dst.data(), 34560);
    EXPECT_EQ(dst[4], 150);
    EXPECT_EQ(dst[5], 1);
    EXPECT_EQ(dst[17279], 150);
    EXPECT_EQ(dst[17280], 1);
}

TEST(Blocks, AddSaturatingAddsEveryByteUpTo255AndNoFurther) {
    // Every pair of byte values, over lengths that end inside and on a
    // block boundary; the byte after the length stays.
    for (const int length : {1, 15, 16, 17, 47, 65536}) {
        std::vector<byte> src(length + 1), dst(length + 1), expected(length + 1);
        for (int i = 0; i <= length; ++i) {
            src[i] = static_cast<byte>(i);
            // For a fixed low byte the factor 101 gives a fixed value, and the 256 high bytes XOR
            // it into all 256 destination values, so length 65,536 pairs every source byte with
            // every destination byte.
            dst[i] = static_cast<byte>((i >> 8) ^ (i * 101));
            expected[i] = i < length ? static_cast<byte>(std::min(255, src[i] + dst[i])) : dst[i];
        }
        add_saturating(dst.data(), src.data(), length);
        EXPECT_EQ(dst, expected) << length;
    }
}

// The logo rows are 1,920 bytes and the destination rows 960, so offset 960 starts each window
// half a logo row in; offset -900 leaves the first 900 bytes of each row untouched and puts logo
// byte 0 at byte 900.
TEST(Blocks, PutboxWindows) {
    std::vector<byte> logo(192000);
    std::iota(logo.begin(), logo.end(), 0);
    std::vector<byte> dst(96000, 0xEE);
    putbox(logo.data(), dst.data(), 960);
    EXPECT_EQ(dst[0], logo[960]);
    EXPECT_EQ(dst[960 * 99 + 959], logo[1920 * 99 + 1919]);
    std::fill(dst.begin(), dst.end(), 0xEE);
    putbox(logo.data(), dst.data(), -900);
    EXPECT_EQ(dst[899], 0xEE);
    EXPECT_EQ(dst[900], logo[0]);
    EXPECT_EQ(dst[959], logo[59]);
    EXPECT_EQ(dst[960 + 900], logo[1920]);
}

// Each call moves every component one step towards its target, so 63 to 0 takes 63 calls: after 62
// the first component is 1.
TEST(Palette, MorphStepsByOneAndReachesTheTargetIn63) {
    std::vector<byte> cur(768, 63), target(768);
    for (int i = 0; i < 768; ++i) target[i] = static_cast<byte>(i % 64);
    for (int i = 0; i < 62; ++i) palmorph(cur.data(), target.data());
    EXPECT_EQ(cur[0], 1);
    palmorph(cur.data(), target.data());
    EXPECT_EQ(cur, target);
    std::vector<byte> same = target;
    palmorph(same.data(), target.data());
    EXPECT_EQ(same, target);
}

// Six-bit values ((i * 5) & 63) let the whole 768-byte palette be compared with the DAC as it was
// sent.
TEST(Palette, RampPaletteAndSetpal8ReachTheDac) {
    machine_reset();
    setramppal();
    const byte* dac = vga_dac();
    EXPECT_EQ(dac[3 * 10], 10);
    EXPECT_EQ(dac[3 * 127 + 1], 63);
    EXPECT_EQ(dac[3 * 127], 0);
    EXPECT_EQ(dac[3 * 190 + 2], 62);
    EXPECT_EQ(dac[3 * 255], 63);
    EXPECT_EQ(dac[3 * 255 + 2], 63);
    std::vector<byte> pal(768);
    for (int i = 0; i < 768; ++i) pal[i] = static_cast<byte>((i * 5) & 63);
    setpal8(pal.data());
    EXPECT_EQ(std::vector<byte>(dac, dac + 768), pal);
}
