// The whole show, headless, in an 18-bit and a truecolour mode: all 29
// scenes in order, each starting at the order index where the one before
// ends, then the end screen and a clean exit.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "driver/demo.h"
#include "platform/clock.h"
#include "tests/driver/show_harness.h"

namespace {

// Order index at each scene's start (scene 29 starts wherever the music
// fade of scene 28 leaves the first song, at order 37 or later).
constexpr int START_ORDER[30] = {-1, 0,  0,  1,  1,  2,  3,  4,  5,  6,  7,  8,  10, 11, 12,
                                 14, 16, 17, 18, 19, 20, 22, 24, 26, 27, 28, 30, 33, 36, 37};

// Ends the show with Esc if it has not ended by then (a song that never
// moves on would otherwise hold a scene for ever).
constexpr std::uint64_t GIVE_UP_RETRACE = 40000;

void expect_timeline(const std::vector<std::pair<int, int>>& starts) {
    ASSERT_EQ(starts.size(), 29u);
    for (int i = 0; i < 29; ++i) {
        const int scene = starts[i].first, order = starts[i].second;
        EXPECT_EQ(scene, i + 1);
        if (scene == 29)
            EXPECT_GE(order, START_ORDER[29]);
        else
            EXPECT_EQ(order, START_ORDER[scene]) << "scene " << scene;
    }
}

TEST(WholeShow, EighteenBitModeEndsOnTheEndScreen) {
    ShowHarness show(1);
    show.keys.push_back({GIVE_UP_RETRACE, 0x011B});
    std::vector<std::pair<int, int>> starts;
    std::uint64_t last = 0;
    show.on_scene = [&](int scene, sdword position, std::uint64_t) { starts.push_back({scene, position}); };
    show.on_frame = [&](const std::uint8_t*, std::uint64_t retrace) { last = retrace; };
    const int status = show.run(demo_main, true);
    EXPECT_EQ(status, -1) << "the show did not reach its end";
    EXPECT_LT(last, GIVE_UP_RETRACE);
    expect_timeline(starts);
    std::string why;
    EXPECT_TRUE(shows_end_screen(last + 1, &why)) << why;
}

TEST(WholeShow, TruecolourModeFromTheCommandLine) {
    const std::string command = std::string(VORN_BUILD_DIR) + "/vorn --headless --mode 5 --trace --frames " +
                                std::to_string(GIVE_UP_RETRACE) + " 2>&1 >/dev/null";
    FILE* trace = popen(command.c_str(), "r");
    ASSERT_NE(trace, nullptr);
    std::vector<std::pair<int, int>> starts;
    char line[256];
    while (std::fgets(line, sizeof line, trace)) {
        int scene, order, row;
        unsigned long long retrace;
        if (std::sscanf(line, "scene %d retrace %llu order %d row %d", &scene, &retrace, &order, &row) == 4)
            starts.push_back({scene, order});
    }
    const int status = pclose(trace);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    expect_timeline(starts);
}

}  // namespace

namespace {

// What a run shows: every 50th frame (hashed) and where each scene starts.
struct RunPrint {
    std::vector<std::uint64_t> frames;
    std::vector<std::pair<int, std::uint64_t>> scenes;
};

std::uint64_t fnv1a(const std::uint8_t* bytes, std::size_t length) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < length; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

RunPrint run_whole_show(sdword mode) {
    RunPrint print;
    ShowHarness show(mode);
    show.keys.push_back({GIVE_UP_RETRACE, 0x011B});
    show.on_scene = [&](int scene, sdword, std::uint64_t retrace) { print.scenes.push_back({scene, retrace}); };
    show.on_frame = [&](const std::uint8_t* rgb, std::uint64_t retrace) {
        if (retrace % 50 == 0) print.frames.push_back(fnv1a(rgb, SCREEN_WIDTH * SCREEN_HEIGHT * 3));
    };
    EXPECT_EQ(show.run(demo_main, true), -1);
    return print;
}

// The first run starts from the state the program starts with (each test
// runs in a process of its own); the second starts after a whole show has
// moved every variable, table and buffer, and the show's reset.
TEST(WholeShow, ResetStateReplaysTheShowOfAFreshProgram) {
    const RunPrint fresh = run_whole_show(4);
    const RunPrint again = run_whole_show(4);
    ASSERT_EQ(fresh.scenes.size(), 29u);
    EXPECT_EQ(again.scenes, fresh.scenes);
    ASSERT_EQ(again.frames.size(), fresh.frames.size());
    for (std::size_t i = 0; i < fresh.frames.size(); ++i)
        ASSERT_EQ(again.frames[i], fresh.frames[i]) << "the frame at retrace " << 50 * i << " differs";
}

}  // namespace
