/*
 * Checks that retrace_sample turns a retrace count and a sample rate into that frame's first
 * sample, rounded to the nearest one, including counts far beyond one second.
 */
#include <gtest/gtest.h>

#include "platform/host_headless.h"

// Frame k of a recording starts at sample round(k x rate / 70.086).
TEST(RetraceSample, RoundsToTheNearestFrame) {
    struct Case {
        std::uint64_t retrace;
        int rate;
        std::uint64_t sample;
    } cases[] = {
        {0, 48000, 0},
        {1, 48000, 685},   // 684.87
        {2, 48000, 1370},  // 1369.74
        {70086, 48000, 48000000},
        {3, 44100, 1888},          // 1887.68
        {21000, 48000, 14382330},  // 14382330.3
    };
    for (const auto& c : cases) EXPECT_EQ(retrace_sample(c.retrace, c.rate), c.sample) << c.retrace;
}
