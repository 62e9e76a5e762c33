#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effects/tables.h"
#include "effects/tunnel.h"
#include "work_buffer.h"

namespace {

// A texture of exactly 256 x 256 texels and a frame of 32,000 pixels, with
// a uniform angle/depth table unless a test sets pixels of its own.
class TunnelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_angrad.assign(angrad, angrad + 64000);
        std::memset(angrad, 0, 64000);
        tex.assign(196608, 0);
        frame.assign(96000, 0);
        texture = tex.data();
        vmem = frame.data();
        tunnelphase = 0;
        tunnelscroll = 0;
    }
    void TearDown() override {
        std::memcpy(angrad, saved_angrad.data(), 64000);
        texture = nullptr;
        vmem = nullptr;
    }
    void set_angrad(int pixel, byte A, byte D) {
        angrad[2 * pixel] = A;
        angrad[2 * pixel + 1] = D;
    }
    std::vector<byte> saved_angrad, tex, frame;
};

}  // namespace

TEST_F(TunnelTest, FirstCallColourWraps) {
    std::memset(tex.data(), 200, tex.size());
    tunnel();
    EXPECT_EQ(tunnelphase, 1);
    EXPECT_EQ(tunnelscroll, 3);
    // k = 1, u = 36, v = 11; blue 200 + 69 wraps to 13.
    EXPECT_EQ(pixel_at(frame.data(), 0, 0), (Rgb{236, 208, 13}));
    EXPECT_EQ(pixel_at(frame.data(), 319, 99), (Rgb{236, 208, 13}));
}

TEST_F(TunnelTest, TexelAddressReachesTheLastTexel) {
    // k = A + D + P = 64 gives w1 = 63 and w2 = 91; A + D = 192 makes
    // u = 255 and D + Q = 164 makes v = 255.
    tex[196605] = 10;
    tex[196606] = 20;
    tex[196607] = 30;
    set_angrad(0, 92, 100);
    tunnelphase = 127;  // becomes 128
    tunnelscroll = 61;  // becomes 64
    tunnel();
    const Rgb out = pixel_at(frame.data(), 0, 0);
    EXPECT_EQ(out[0], 10 + 63);
    EXPECT_EQ(out[1], 20 + 91);
}

TEST_F(TunnelTest, SubtractingVariantUsesTwiceThePhase) {
    // tunnel5: k = A - D + 2P, u = A - D + P + w1, v = D + Q + w2, red doubled.
    // A = 10, D = 3, P = 1, Q = 5: k = 9, w1 = 60, w2 = 67: u = 68, v = 75.
    for (int v = 0; v < 256; ++v)
        for (int u = 0; u < 256; ++u) {
            byte* t = tex.data() + 3 * (256 * v + u);
            t[0] = static_cast<byte>(u);
            t[1] = static_cast<byte>(v);
            t[2] = 7;
        }
    set_angrad(0, 10, 3);
    tunnel5();
    EXPECT_EQ(pixel_at(frame.data(), 0, 0), (Rgb{136, 75, 7}));
    // A - D wraps below zero: A = 3, D = 10 gives k = 251, w1 = 14, w2 = 39.
    set_angrad(1, 3, 10);
    tunnelphase = 0;
    tunnelscroll = 0;
    tunnel5();
    // u = 3 - 10 + 1 + 14 = 8; v = 10 + 5 + 39 = 54.
    EXPECT_EQ(pixel_at(frame.data(), 1, 0), (Rgb{16, 54, 7}));
}

TEST_F(TunnelTest, PhaseStepsPerVariant) {
    struct Case {
        void (*routine)();
        int p_step, q_step;
        const char* name;
    };
    const Case cases[] = {
        {tunnel, 1, 3, "tunnel"},       {tunnel2, 1, 3, "tunnel2"}, {tunnel3, 1, 3, "tunnel3"},
        {tunnel4, 254, 255, "tunnel4"}, {tunnel5, 1, 5, "tunnel5"}, {tunnel6, 3, 1, "tunnel6"},
        {tunnel7, 1, 5, "tunnel7"},
    };
    for (const Case& c : cases) {
        tunnelphase = 0;
        tunnelscroll = 0;
        c.routine();
        EXPECT_EQ(tunnelphase, c.p_step) << c.name;
        EXPECT_EQ(tunnelscroll, c.q_step) << c.name;
    }
}

TEST_F(TunnelTest, VariantsContinueTheSamePhase) {
    tunnelphase = 250;
    tunnelscroll = 254;
    tunnel();   // 251, 1
    tunnel4();  // 249, 0
    tunnel6();  // 252, 1
    EXPECT_EQ(tunnelphase, 252);
    EXPECT_EQ(tunnelscroll, 1);
}

TEST_F(TunnelTest, WritesEveryPixelAndNothingBeyond) {
    std::vector<byte> big(96000 + 64, 0xEE);
    vmem = big.data();
    std::memset(tex.data(), 1, tex.size());
    tunnel7();
    for (int i = 0; i < 96000; i += 3) ASSERT_EQ(big[i], 2) << i;  // red doubled
    for (int i = 96000; i < 96064; ++i) ASSERT_EQ(big[i], 0xEE);
}
