#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effects/plazma.h"
#include "work_buffer.h"

namespace {

// Restores the phases so that tests do not depend on their order.
class PlazmaTest : public ::testing::Test {
  protected:
    void SetUp() override { saved = {plazmaphase, plazmaphase3, plazmaphase4, plazmaphase5}; }
    void TearDown() override {
        plazmaphase = saved[0];
        plazmaphase3 = saved[1];
        plazmaphase4 = saved[2];
        plazmaphase5 = saved[3];
    }
    std::array<dword, 4> saved{};
    std::vector<byte> frame = std::vector<byte>(96000, 0);
    std::vector<byte> tex = std::vector<byte>(65536, 0);
};

}  // namespace

TEST_F(PlazmaTest, PhaseWrapsAfterTheBaseLookup) {
    // Phase 359 steps to 360: base = w(360) = 128; the pixels use p = 1.
    // At the bottom-right pixel c = r = 1:
    // red = w(2) + w(p + 2) + w(3) - base = 132 + 134 + 134 - 128 = 272 -> 16
    // green = red + w(1) = 16 + 130; blue = green + w(p + 1) = 146 + 132 -> 22.
    plazmaphase = 359;
    plazmabug(frame.data());
    EXPECT_EQ(plazmaphase, 1u);
    EXPECT_EQ(pixel_at(frame.data(), 319, 99), (Rgb{16, 146, 22}));
}

TEST_F(PlazmaTest, FirstCallOfTheShowUsesPhase179) {
    // At c = r = 1 with p = 179: w(2) + w(181) + w(3) - w(179)
    // = 132 + 125 + 134 - 130 = 261 -> 5.
    plazmaphase = 178;
    plazmabug(frame.data());
    EXPECT_EQ(plazmaphase, 179u);
    EXPECT_EQ(pixel_at(frame.data(), 319, 99)[0], 5);
}

TEST_F(PlazmaTest, SecondPlasmaContinuesThePhaseAndXors) {
    plazmaphase = 358;
    plazmabug(frame.data());
    EXPECT_EQ(plazmaphase, 359u);
    plazmabug2(frame.data());
    EXPECT_EQ(plazmaphase, 1u);
    // c = r = 1, p = 1: ((132 + 134 + 134) mod 256 XOR w(4)) - 128
    // = (144 XOR 136) - 128 = 24 - 128 -> 152; green = blue = 152 + 130 -> 26.
    EXPECT_EQ(pixel_at(frame.data(), 319, 99), (Rgb{152, 26, 26}));
}

TEST_F(PlazmaTest, TexturesKeepOnlyBytesAbove150) {
    void (*routines[])(byte*) = {plazmabug3, plazmabug4, plazmabug5};
    for (auto routine : routines) {
        for (int call = 0; call < 40; ++call) {
            routine(tex.data());
            for (int i = 0; i < 65536; ++i) ASSERT_TRUE(tex[i] == 0 || tex[i] > 150) << i;
        }
    }
}

TEST_F(PlazmaTest, StripeTexturesRepeatEveryRow) {
    void (*routines[])(byte*) = {plazmabug4, plazmabug5};
    for (auto routine : routines) {
        std::memset(tex.data(), 0xAA, tex.size());
        routine(tex.data());
        for (int y = 1; y < 256; ++y) ASSERT_EQ(std::memcmp(tex.data() + 256 * y, tex.data(), 256), 0) << y;
    }
}

TEST_F(PlazmaTest, TextureTexels) {
    // Each routine steps its phase from 0 to 1, so p = 1.
    plazmaphase3 = 0;
    plazmabug3(tex.data());
    // Texel (255, 255), c = r = 1: (w(2) + w(3) + w(3)) XOR w(4)
    // = (400 -> 144) XOR 136 = 24, dropped.
    EXPECT_EQ(tex[65535], 0);
    // Texel (70, 0), c = 186, r = 256: (w(187) + w(188) + w(258)) XOR w(259)
    // = (112 + 110 + 3) XOR 3 = 226, kept.
    EXPECT_EQ(tex[70], 226);

    plazmaphase4 = 0;
    plazmabug4(tex.data());
    // x = 0, c = 256 (c mod 256 = 0): w(257) + w(258) = 4 + 3 = 7, dropped.
    EXPECT_EQ(tex[0], 0);
    // x = 96, c = 160: w(161) + w(162) + 160 = 169 + 167 + 160 = 496 -> 240.
    EXPECT_EQ(tex[96], 240);
    EXPECT_EQ(tex[256 * 200 + 96], 240);

    plazmaphase5 = 0;
    plazmabug5(tex.data());
    // x = 16, c = 240: ((w(241) + w(242)) XOR 241) + 240
    // = (31 XOR 241 = 238) + 240 = 478 -> 222.
    EXPECT_EQ(tex[16], 222);
}

TEST_F(PlazmaTest, TexturePhasesAreIndependent) {
    plazmaphase = 10;
    plazmaphase3 = 20;
    plazmaphase4 = 30;
    plazmaphase5 = 359;
    plazmabug3(tex.data());
    plazmabug4(tex.data());
    plazmabug5(tex.data());
    EXPECT_EQ(plazmaphase, 10u);
    EXPECT_EQ(plazmaphase3, 21u);
    EXPECT_EQ(plazmaphase4, 31u);
    EXPECT_EQ(plazmaphase5, 1u);
}
