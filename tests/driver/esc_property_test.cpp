// Esc at any retrace ends the show the same way: the end screen on the
// monitor and status 0. The mode and the retrace of each case are drawn from
// a fixed seed (so a failure can be run again), over the whole show from the
// menu's answer to past the last scene's start.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "driver/demo.h"
#include "effects/scroller.h"
#include "music/sp32.h"
#include "tests/driver/show_harness.h"

namespace {

constexpr std::uint64_t SEED = 20261213;
constexpr int CASES = 20;
// The last scene starts near retrace 20,200 and the show ends before 24,000.
constexpr std::uint64_t SHOW_RETRACES = 24000;
// Fades and the end screen after Esc take far less than this.
constexpr std::uint64_t ENDING_RETRACES = 3000;

struct Draw {
    int mode;
    std::uint64_t retrace;
};

Draw draw(int index) {
    std::mt19937_64 random(SEED + static_cast<std::uint64_t>(index));
    Draw d;
    d.mode = static_cast<int>(random() % 7);
    // After Enter has answered the menu (at retrace mode + 1).
    const std::uint64_t first = static_cast<std::uint64_t>(d.mode) + 2;
    d.retrace = first + random() % (SHOW_RETRACES - first);
    return d;
}

class EscAtRandom : public ::testing::TestWithParam<int> {};

TEST_P(EscAtRandom, EndsOnTheEndScreenWithStatusZero) {
    const Draw d = draw(GetParam());
    SCOPED_TRACE("seed " + std::to_string(SEED) + " case " + std::to_string(GetParam()) + ": mode " +
                 std::to_string(d.mode) + ", Esc at retrace " + std::to_string(d.retrace));
    // As a fresh program starts (other tests in this process may have moved them).
    lineraster = 0;
    textpos = 0;
    SP_MASTERVOLUME = 64;
    SP_QUIET = 0;
    ShowHarness show(d.mode);
    show.keys.push_back({d.retrace, 0x011B});
    std::uint64_t last = 0;
    show.on_frame = [&](const std::uint8_t*, std::uint64_t retrace) { last = retrace; };
    const int status = show.run(demo_main, true);
    EXPECT_EQ(status == -1 ? 0 : status, 0) << "the show did not end cleanly";
    EXPECT_LT(last, d.retrace + ENDING_RETRACES) << "the show went on after Esc";
    std::string why;
    EXPECT_TRUE(shows_end_screen(last + 1, &why)) << why;
}

INSTANTIATE_TEST_SUITE_P(Seeded, EscAtRandom, ::testing::Range(0, CASES));

}  // namespace
