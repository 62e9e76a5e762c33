// Layered rotozoomers: layer mapping, thresholds, transparency, cascade.
#include <gtest/gtest.h>

#include <vector>

#include "driver/memory.h"
#include "effects/rotozoom.h"

namespace {

// Points pic1 (texture) and pic2 (frame) at buffers of the test's own.
class RotozoomTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved1 = pic1;
        saved2 = pic2;
        texture.assign(65536, 0);
        frame.assign(ROTO_FRAME_SIZE, 0x5A);
        pic1 = texture.data();
        pic2 = frame.data();
    }
    void TearDown() override {
        pic1 = saved1;
        pic2 = saved2;
    }
    byte at(int i, int j) const { return frame[320 * j + 2 * i]; }
    bool frame_is(byte value) const {
        for (byte b : frame)
            if (b != value) return false;
        return true;
    }

    std::vector<byte> texture, frame;
    byte* saved1 = nullptr;
    byte* saved2 = nullptr;
};

TEST_F(RotozoomTest, UniformTextureShowsTheLastLayersThreshold) {
    // Layer 5 (threshold 20) draws last over every pixel unless the texel is
    // 0, in which case layer 1's black stays.
    struct Case {
        byte texel;
        byte expected;
    };
    for (Case c : {Case{200, 180}, Case{0, 0}, Case{150, 130}, Case{21, 1}, Case{20, 0}, Case{5, 0}}) {
        std::fill(texture.begin(), texture.end(), c.texel);
        std::fill(frame.begin(), frame.end(), 0x5A);
        Effect1Init();
        Effect1();
        EXPECT_TRUE(frame_is(c.expected)) << "texel " << int(c.texel);
    }
}

TEST_F(RotozoomTest, SingleTexelAtTheCentreReachesTheScreenCentre) {
    texture[78 * 256 + 128] = 255;
    Effect1Init();
    Effect1();
    EXPECT_EQ(frame[320 * 50 + 158], 235);
    EXPECT_EQ(frame[320 * 50 + 159], 235);
    // Everything else is layer 1's black (the texel's echoes in larger
    // layers cover a few neighbours).
    int lit = 0;
    for (byte b : frame) lit += b != 0;
    EXPECT_GE(lit, 2);
    EXPECT_LT(lit, 200);
}

TEST_F(RotozoomTest, LayerMapsOutputTexelsToTextureCoordinates) {
    // A threshold-0 layer with Effect1's centring shows the texel itself, so
    // a texture holding its column (or row) number reveals the mapping.
    rotosetup s = effect1setup;
    struct Case {
        byte angle;
        sword zoom;
        int i, j, column, row;
    };
    const Case cases[] = {
        {0, 256, 0, 0, 49, 18},                                    // one texel per output texel, rows 1.2 apart
        {0, 256, 159, 99, 208, 136}, {0, 256, 79, 50, 128, 78},    // the centre stays put
        {0, -256, 0, 0, 207, 138},                                 // negative zoom: half a turn
        {0, -256, 79, 50, 128, 78},  {64, 256, 0, 0, 187, 255},    // quarter turn; the row wraps below 0
        {64, 256, 79, 50, 128, 78},  {16, -290, 159, 0, 17, 106},  // negative products round down (not toward 0)
    };
    for (const Case& c : cases) {
        for (int r = 0; r < 256; r++)
            for (int col = 0; col < 256; col++) texture[r * 256 + col] = static_cast<byte>(col);
        rotozoom_layer(texture.data(), frame.data(), c.angle, c.zoom, 0, true, s);
        EXPECT_EQ(at(c.i, c.j), c.column) << "angle " << int(c.angle) << " zoom " << c.zoom;
        EXPECT_EQ(frame[320 * c.j + 2 * c.i + 1], c.column);
        for (int r = 0; r < 256; r++)
            for (int col = 0; col < 256; col++) texture[r * 256 + col] = static_cast<byte>(r);
        rotozoom_layer(texture.data(), frame.data(), c.angle, c.zoom, 0, true, s);
        EXPECT_EQ(at(c.i, c.j), c.row) << "angle " << int(c.angle) << " zoom " << c.zoom;
    }
}

TEST_F(RotozoomTest, UpperLayersLetZeroTexelsThrough) {
    for (int r = 0; r < 256; r++)
        for (int col = 0; col < 256; col++) texture[r * 256 + col] = (col & 16) ? 100 : 0;
    std::fill(frame.begin(), frame.end(), 77);
    rotozoom_layer(texture.data(), frame.data(), 0, 256, 40, false, effect1setup);
    // Output texel i reads column 49 + i at angle 0, zoom 256.
    for (int i = 0; i < 160; i++) {
        const bool opaque = ((49 + i) & 16) != 0;
        EXPECT_EQ(at(i, 10), opaque ? 60 : 77) << i;
    }
    rotozoom_layer(texture.data(), frame.data(), 0, 256, 120, true, effect1setup);
    for (int i = 0; i < 160; i++) EXPECT_EQ(at(i, 10), 0) << i;  // below the threshold: black
}

TEST_F(RotozoomTest, Effect1CascadeLinesTheLayersUp) {
    Effect1Init();
    for (int call = 1; call <= 3; call++) Effect1();
    const byte after3[5] = {3, 3, 19, 35, 51};
    for (int n = 0; n < 5; n++) EXPECT_EQ(effect1state.angle[n], after3[n]) << n;
    EXPECT_EQ(effect1state.cascade, 3);
    for (int call = 4; call <= 11; call++) Effect1();
    EXPECT_NE(effect1state.angle[4], effect1state.angle[0]);
    Effect1();
    for (int n = 1; n < 5; n++) EXPECT_EQ(effect1state.angle[n], effect1state.angle[0]) << n;
    EXPECT_EQ(effect1state.angle[0], 12);
    const sword zooms[5] = {500, 400, 300, 200, 100};
    for (int n = 0; n < 5; n++) EXPECT_EQ(effect1state.zoom[n], zooms[n]);
}

TEST_F(RotozoomTest, Effect2AndEffect3NeverCascadeWithinAScene) {
    Effect2Init();
    Effect3Init();
    for (int call = 0; call < 300; call++) {
        Effect2();
        Effect3();
    }
    EXPECT_EQ(effect2state.cascade, 65536 - 300);
    EXPECT_EQ(effect3state.cascade, 65536 - 300);
    const byte angles2[5] = {0, 20, 40, 60, 80};
    const byte angles3[5] = {0, 16, 32, 48, 64};
    for (int n = 0; n < 5; n++) {
        EXPECT_EQ(effect2state.angle[n], static_cast<byte>(angles2[n] + 900)) << n;
        EXPECT_EQ(effect3state.angle[n], angles3[n]) << n;
    }
    // Effect2 keeps turning from one scene into the next (no new Init).
    Effect2();
    EXPECT_EQ(effect2state.angle[0], static_cast<byte>(903));
}

}  // namespace
