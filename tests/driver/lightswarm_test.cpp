#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../effects/work_buffer.h"
#include "driver/demo.h"
#include "driver/lightswarm.h"
#include "effects/light_s.h"

namespace {

// Sprites reduced to one dot at their centre, red for slot 0, green for
// slot 1, blue for slot 2, so a frame shows where each sprite went.
class LightSwarmTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::memcpy(saved, kisfenykey, sizeof saved);
        std::memset(kisfenykey, 0, sizeof kisfenykey);
        for (int s = 0; s < 3; ++s) kisfenykey[SPRITE_BYTES * s + 120 * 10 + 3 * 20 + s] = 1;
    }
    void TearDown() override { std::memcpy(kisfenykey, saved, sizeof saved); }
    int lit() const {
        int count = 0;
        for (byte v : frame) count += v != 0;
        return count;
    }
    byte saved[sizeof kisfenykey];
    std::vector<byte> frame = std::vector<byte>(96000, 0);
};

struct Place {
    int x, y;
};

}  // namespace

TEST_F(LightSwarmTest, TwentySpritesAlongTheSineCurve) {
    // Positions for phase 2.0, amplitude 40, worked out by hand from the
    // formulas (y/3 and y/5 in single precision, y*0.5 in double).
    const Place places[20] = {
        {194, 20}, {223, 33}, {235, 48}, {231, 63}, {215, 77}, {192, 86}, {171, 89}, {157, 87}, {152, 78}, {156, 65},
        {166, 50}, {177, 35}, {183, 22}, {180, 13}, {164, 11}, {141, 14}, {111, 23}, {85, 37},  {69, 52},  {69, 67},
    };
    lightswarm(2.0f, SwarmTerm::sine, 40, frame.data());
    for (int i = 0; i < 20; ++i) {
        Rgb expected{0, 0, 0};
        expected[i % 3] = 1;
        EXPECT_EQ(pixel_at(frame.data(), places[i].x, places[i].y), expected) << "sprite " << i;
    }
    EXPECT_EQ(lit(), 20);
    // The show's variables keep the last sprite's values.
    EXPECT_EQ(y, 20.0f);
    EXPECT_EQ(k, 1.0f);
    EXPECT_EQ(wan, 69 - 160);
    EXPECT_EQ(wan2, 67 - 50);
}

TEST_F(LightSwarmTest, CosineTermAndClippedSprites) {
    lightswarm(2.0f, SwarmTerm::cosine, 40, frame.data());
    EXPECT_EQ(pixel_at(frame.data(), 102, 20), (Rgb{1, 0, 0}));  // sprite 0
    EXPECT_EQ(pixel_at(frame.data(), 287, 86), (Rgb{0, 0, 1}));  // sprite 5
    EXPECT_EQ(lit(), 20);
    // At amplitude 45 the lowest sprites (rows above 90) are left out.
    std::fill(frame.begin(), frame.end(), 0);
    lightswarm(2.0f, SwarmTerm::cosine, 45, frame.data());
    EXPECT_LT(lit(), 20);
}
