// --scene N runs the show from the start unseen and unheard up to scene N:
// its first recorded frame is the frame a whole run shows there, at the same
// retrace and song position; reaching the last scene takes little CPU.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "driver/demo.h"
#include "platform/clock.h"
#include "platform/png.h"
#include "tests/driver/show_harness.h"

namespace {

struct SceneStart {
    std::uint64_t retrace = 0;
    std::string position;           // "order O row W", as --trace prints it
    std::vector<std::uint8_t> png;  // the first frame, as --record writes it
};

struct VornRun {
    int status = -1;
    std::string trace;  // standard error
    double cpu_seconds = 0;
};

VornRun run_vorn(const std::string& arguments) {
    const std::string command = std::string(VORN_BUILD_DIR) + "/vorn " + arguments + " 2>&1 >/dev/null";
    rusage before{}, after{};
    getrusage(RUSAGE_CHILDREN, &before);
    VornRun run;
    FILE* out = popen(command.c_str(), "r");
    if (!out) return run;
    char line[512];
    while (std::fgets(line, sizeof line, out)) run.trace += line;
    const int status = pclose(out);
    getrusage(RUSAGE_CHILDREN, &after);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    run.cpu_seconds =
        seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_stime);
    return run;
}

std::vector<std::uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The line --trace prints as scene N starts, without "scene N " in front.
std::string trace_of(const std::string& trace, int scene) {
    const std::string head = "scene " + std::to_string(scene) + " ";
    std::size_t at = 0;
    while ((at = trace.find(head, at)) != std::string::npos) {
        if (at == 0 || trace[at - 1] == '\n')
            return trace.substr(at + head.size(), trace.find('\n', at) - at - head.size());
        at += head.size();
    }
    return "";
}

TEST(SceneJump, FirstFrameAndSongPositionAsInAWholeRun) {
    const std::vector<int> scenes = {5, 18, 26, 29};
    // The whole show once, in this process: where each scene starts and the
    // first frame it shows.
    std::map<int, SceneStart> whole;
    int waiting = 0;  // scene whose first frame comes next
    ShowHarness show(4);
    show.keys.push_back({21000, 0x011B});
    show.on_scene = [&](int scene, sdword order, std::uint64_t retrace) {
        for (int s : scenes)
            if (s == scene) {
                whole[scene].retrace = retrace;
                whole[scene].position = "order " + std::to_string(order) + " row " + std::to_string(row);
                waiting = scene;
            }
    };
    show.on_frame = [&](const std::uint8_t* rgb, std::uint64_t retrace) {
        if (waiting && retrace >= whole[waiting].retrace) {
            whole[waiting].png = encode_png(rgb, SCREEN_WIDTH, SCREEN_HEIGHT, PngOptions{});
            waiting = 0;
        }
    };
    show.run(demo_main, true);
    ASSERT_EQ(whole.size(), scenes.size());

    const std::string dir = testing::TempDir() + "scene_jump-" + std::to_string(getpid());
    for (int scene : scenes) {
        const SceneStart& expected = whole[scene];
        std::filesystem::remove_all(dir);
        const VornRun jump = run_vorn("--headless --mode 4 --trace --scene " + std::to_string(scene) + " --frames " +
                                      std::to_string(expected.retrace + 2) + " --record " + dir);
        ASSERT_EQ(jump.status, 0) << jump.trace;
        EXPECT_EQ(trace_of(jump.trace, scene), "retrace " + std::to_string(expected.retrace) + " " + expected.position)
            << "scene " << scene;
        ASSERT_FALSE(expected.png.empty());
        EXPECT_TRUE(read_file(dir + "/frame-000000.png") == expected.png)
            << "the first frame recorded with --scene " << scene << " is not the frame a whole run shows there";
    }
    std::filesystem::remove_all(dir);
}

TEST(SceneJump, SceneOutOfRangeIsOneLineAndStatus2) {
    for (const char* value : {"0", "30", "x", "-1", ""}) {
        const VornRun run = run_vorn(std::string("--headless --mode 4 --scene '") + value + "'");
        EXPECT_EQ(run.status, 2) << "--scene '" << value << "'";
        EXPECT_EQ(std::count(run.trace.begin(), run.trace.end(), '\n'), 1) << run.trace;
        EXPECT_NE(run.trace.find("--scene"), std::string::npos) << run.trace;
    }
}

}  // namespace
