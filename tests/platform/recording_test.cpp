// Recording into a folder: an older recording is refused unless --overwrite,
// which removes its frames and sound first; the frames carry no pixel-aspect
// chunk; the README's ffmpeg command makes a 4:3 video with square pixels.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>

#include "tests/platform/command_fixture.h"

using namespace command_fixture;

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int frame_count(const fs::path& dir) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("frame-", 0) == 0) ++n;
    return n;
}

TEST(Recording, OlderRecordingIsRefusedUnlessOverwritten) {
    ScratchDir dir("vorn_recording");
    const std::string rec = dir / "rec";
    const std::string record = vorn() + " --headless --mode 4 --record " + rec;
    ASSERT_EQ(run(record + " --frames 30 >/dev/null 2>&1").status, 0);
    ASSERT_EQ(frame_count(rec), 32);
    std::ofstream(dir.path / "rec/notes.txt") << "kept";
    const std::string first_sound = contents(dir.path / "rec/audio.wav");

    // Refused: one line naming the folder, status 2, nothing touched.
    const Result refused = run(record + " --frames 5 2>&1 >/dev/null");
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out,
              "vorn: " + rec + " already holds a recording (frame-*.png); add --overwrite to replace it\n");
    EXPECT_EQ(frame_count(rec), 32);
    EXPECT_EQ(contents(dir.path / "rec/audio.wav"), first_sound);

    // Overwritten: only the new frames and sound; other files stay.
    ASSERT_EQ(run(record + " --frames 5 --overwrite >/dev/null 2>&1").status, 0);
    EXPECT_EQ(frame_count(rec), 7);
    EXPECT_TRUE(fs::exists(dir.path / "rec/frame-000006.png"));
    EXPECT_FALSE(fs::exists(dir.path / "rec/frame-000007.png"));
    EXPECT_EQ(contents(dir.path / "rec/notes.txt"), "kept");
    EXPECT_LT(contents(dir.path / "rec/audio.wav").size(), first_sound.size());

    // A folder without frames is recorded into as it is.
    fs::create_directories(dir.path / "other");
    std::ofstream(dir.path / "other/audio.wav") << "not a recording";
    EXPECT_EQ(run(vorn() + " --headless --mode 4 --frames 10 --record " + (dir / "other") + " >/dev/null 2>&1").status,
              0);
    EXPECT_EQ(frame_count(dir.path / "other"), 12);
}

// The frames are plain 640 x 400 RGB PNGs: IHDR, IDAT and IEND only, so no
// tool takes their pixels for anything but square.
TEST(Recording, FramesCarryNoAspectChunk) {
    ScratchDir dir("vorn_recording_chunks");
    const Result made = run(vorn() + " --headless --mode 4 --frames 10 --record " + (dir / "rec") + " 2>&1 >/dev/null");
    ASSERT_EQ(made.status, 0) << made.out;
    const std::string png = contents(dir.path / "rec/frame-000011.png");
    std::vector<std::string> chunks;
    for (std::size_t at = 8; at + 8 <= png.size();) {
        const std::uint32_t size = static_cast<std::uint8_t>(png[at]) << 24 |
                                   static_cast<std::uint8_t>(png[at + 1]) << 16 |
                                   static_cast<std::uint8_t>(png[at + 2]) << 8 | static_cast<std::uint8_t>(png[at + 3]);
        chunks.push_back(png.substr(at + 4, 4));
        at += 12 + size;
    }
    EXPECT_EQ(chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
}

// The README's command, as written there, run on a short recording.
TEST(Recording, ReadmeVideoCommandGivesSquarePixelsAt4By3) {
    if (run("command -v ffmpeg && command -v ffprobe").status != 0) GTEST_SKIP() << "ffmpeg not installed";
    const std::string readme = contents(VORN_SOURCE_DIR "/README.md");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(readme, m, std::regex("`(ffmpeg [^`]*DIR/frame-%06d\\.png[^`]*out\\.mp4)`")))
        << "no ffmpeg command in README.md";
    std::string command = m[1];
    ScratchDir dir("vorn_readme_video");
    ASSERT_EQ(run(vorn() + " --headless --mode 4 --frames 60 --record " + (dir / "rec") + " >/dev/null 2>&1").status,
              0);
    command = std::regex_replace(command, std::regex("DIR/"), dir / "rec/");
    command = std::regex_replace(command, std::regex("out\\.mp4"), dir / "out.mp4");
    command = "ffmpeg -v error -nostdin" + command.substr(6);
    ASSERT_EQ(run(command + " 2>&1").status, 0) << command;
    const Result p =
        run("ffprobe -v error -select_streams v:0 -show_entries "
            "stream=codec_name,pix_fmt,sample_aspect_ratio,display_aspect_ratio -of csv=p=0 " +
            (dir / "out.mp4"));
    EXPECT_EQ(p.out, "h264,1:1,4:3,yuv420p\n");
}

}  // namespace
