// The mix to 16 bits: clamped to +-1.0, times 32767, rounded as lrint does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/sound.h"

TEST(SoundToPcm, ClampsAndRoundsAsLrint) {
    std::vector<float> mix = {0.0f, -0.0f, 1.0f, -1.0f, 1.5f, -1.5f, 16.0f, -16.0f, 1e30f, -1e30f};
    // Halfway between two steps and either side of it, where rounding shows.
    for (int k = -32767; k < 32767; k += 97) {
        const float half = (k + 0.5f) / 32767.0f;
        mix.push_back(half);
        mix.push_back(std::nextafter(half, 2.0f));
        mix.push_back(std::nextafter(half, -2.0f));
    }
    std::mt19937 random(7);
    std::uniform_real_distribution<float> any(-1.2f, 1.2f);
    for (int i = 0; i < 100003; ++i) mix.push_back(any(random));  // not a multiple of 8: the tail too

    std::vector<std::int16_t> out(mix.size());
    sound_to_pcm(mix.data(), out.data(), static_cast<int>(mix.size()));
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const long expected = std::lrint(std::clamp(mix[i], -1.0f, 1.0f) * 32767.0f);
        ASSERT_EQ(out[i], expected) << "value " << mix[i] << " at " << i;
    }
}
