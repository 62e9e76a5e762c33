// Videos through ffmpeg: codecs by the file's extension, square pixels shown
// at 4:3, picture and sound as long as the frames shown; the lossless kind
// holds exactly the recorded frames and sound; a failing ffmpeg ends the
// program with its message and status 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "platform/clock.h"
#include "platform/host_video.h"
#include "tests/platform/command_fixture.h"

using namespace command_fixture;

namespace {

bool have_ffmpeg() { return run("command -v ffmpeg && command -v ffprobe").status == 0; }

// What ffprobe says of each stream ("video" and "audio"): its fields, and
// "end", the time its last frame ends: start plus duration, or in Matroska
// its DURATION tag. (Matroska shifts both streams by the AAC encoder's
// priming, so the picture starts a little after 0 there.)
std::map<std::string, std::map<std::string, std::string>> probe(const std::string& file) {
    const Result r =
        run("ffprobe -v error -count_frames -show_entries "
            "stream=codec_type,codec_name,pix_fmt,width,height,sample_aspect_ratio,"
            "display_aspect_ratio,start_time,duration,nb_read_frames:stream_tags=DURATION "
            "-of default=noprint_wrappers=1 " +
            file);
    std::map<std::string, std::map<std::string, std::string>> streams;
    std::map<std::string, std::string> fields;
    auto close_stream = [&] {
        if (fields.empty()) return;
        double end = 0;
        if (fields["duration"] != "N/A" && !fields["duration"].empty()) {
            end = std::atof(fields["start_time"].c_str()) + std::atof(fields["duration"].c_str());
        } else if (fields.count("TAG:DURATION")) {
            int h = 0, m = 0;
            double s = 0;
            std::sscanf(fields["TAG:DURATION"].c_str(), "%d:%d:%lf", &h, &m, &s);
            end = h * 3600 + m * 60 + s;
        }
        fields["end"] = std::to_string(end);
        streams[fields["codec_type"]] = fields;
        fields.clear();
    };
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        if (key == "codec_name") close_stream();  // each stream's entries begin with it
        fields[key] = line.substr(eq + 1);
    }
    close_stream();
    return streams;
}

std::string read_all(const std::string& command) { return run(command).out; }

TEST(Video, ContainersCodecsAspectAndLength) {
    if (!have_ffmpeg()) GTEST_SKIP() << "ffmpeg not installed (scripts/deps.sh installs it)";
    ScratchDir dir("vorn_video");
    struct Case {
        const char* file;
        const char* options;
        int frames;  // --frames N: retraces 0 to N, then the end screen
        const char* video;
        const char* audio;
        const char* size;
    } cases[] = {
        {"ten-seconds.mp4", "", 699, "h264", "aac", "960x720"},
        // A name that a shell or ffmpeg would read as more than a file name.
        {"pipe:1 $(touch x);-y.mkv", "--video-size 1280x960", 120, "h264", "aac", "1280x960"},
        {"short-lossless.mkv", "--lossless --video-size 640x480", 120, "ffv1", "flac", "640x480"},
        {"short.webm", "--video-size 1440x1080", 120, "vp9", "opus", "1440x1080"},
    };
    const double frame = 1 / RETRACE_HZ;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Result made =
            run("cd " + quoted(dir.path.string()) + " && " + vorn() + " --mode 4 --frames " + std::to_string(c.frames) +
                " " + c.options + " --video " + quoted(dir / c.file) + " 2>&1 >/dev/null");
        ASSERT_EQ(made.status, 0) << made.out;
        ASSERT_TRUE(std::filesystem::exists(dir / c.file));
        EXPECT_FALSE(std::filesystem::exists(dir / "x"));
        auto s = probe(quoted(dir / c.file));
        auto& v = s["video"];
        auto& a = s["audio"];
        EXPECT_EQ(v["codec_name"], c.video);
        EXPECT_EQ(a["codec_name"], c.audio);
        EXPECT_EQ(v["width"] + "x" + v["height"], c.size);
        EXPECT_EQ(v["sample_aspect_ratio"], "1:1");
        EXPECT_EQ(v["display_aspect_ratio"], "4:3");
        if (std::string(c.video) != "ffv1") {
            EXPECT_EQ(v["pix_fmt"], "yuv420p");
        }
        const int shown = c.frames + 2;
        EXPECT_EQ(v["nb_read_frames"], std::to_string(shown));
        // The picture lasts as long as the frames shown, and the sound ends with it.
        const double start = std::atof(v["start_time"].c_str());
        const double video_end = std::atof(v["end"].c_str());
        const double audio_end = std::atof(a["end"].c_str());
        EXPECT_LT(start, 0.03);
        EXPECT_NEAR(video_end - start, shown * frame, frame);
        EXPECT_NEAR(audio_end - start, shown * frame, frame);
        EXPECT_NEAR(audio_end, video_end, frame);
    }
}

// The lossless video decodes to the recorded frames scaled by the same
// filter, pixel for pixel, and to the recorded sound, sample for sample.
TEST(Video, LosslessEqualsTheRecording) {
    if (!have_ffmpeg()) GTEST_SKIP() << "ffmpeg not installed (scripts/deps.sh installs it)";
    ScratchDir dir("vorn_video_lossless");
    const std::string frames = "--mode 0 --keys 200:esc";
    ASSERT_EQ(run(vorn() + " " + frames + " --lossless --video " + (dir / "show.mkv") + " >/dev/null").status, 0);
    ASSERT_EQ(run(vorn() + " " + frames + " --headless --record " + (dir / "rec") + " >/dev/null").status, 0);

    const std::string filter = video_scale_filter(960, 720);
    const std::string from_video =
        read_all("ffmpeg -v error -i " + (dir / "show.mkv") + " -f rawvideo -pix_fmt rgb24 -");
    const std::string from_pngs = read_all("ffmpeg -v error -framerate 35043/500 -i " + (dir / "rec") +
                                           "/frame-%06d.png -vf " + filter + " -f rawvideo -pix_fmt rgb24 -");
    const std::size_t frame_bytes = 960 * 720 * 3;
    ASSERT_EQ(from_pngs.size(), 202 * frame_bytes);
    ASSERT_EQ(from_video.size(), from_pngs.size());
    for (std::size_t f = 0; f < 202; ++f)
        ASSERT_TRUE(from_video.compare(f * frame_bytes, frame_bytes, from_pngs, f * frame_bytes, frame_bytes) == 0)
            << "frame " << f;

    const std::string sound = read_all("ffmpeg -v error -i " + (dir / "show.mkv") + " -map 0:a -f s16le -");
    std::ifstream wav(dir / "rec/audio.wav", std::ios::binary);
    const std::string recorded((std::istreambuf_iterator<char>(wav)), std::istreambuf_iterator<char>());
    ASSERT_GT(recorded.size(), 44u);
    EXPECT_EQ(sound.size(), recorded.size() - 44);
    EXPECT_TRUE(sound == recorded.substr(44)) << "the sound differs from audio.wav";
}

// However ffmpeg fails, the program ends soon with status 1 and a message
// that says why; the show is not played to its end.
TEST(Video, FailingFfmpegEndsTheProgram) {
    if (!have_ffmpeg()) GTEST_SKIP() << "ffmpeg not installed (scripts/deps.sh installs it)";
    ScratchDir dir("vorn_video_fails");
    std::filesystem::create_directories(dir.path / "bin");
    // An ffmpeg that takes a few frames and is then killed.
    std::filesystem::create_directories(dir.path / "killed");
    {
        std::ofstream script(dir / "killed/ffmpeg");
        script << "#!/bin/sh\nhead -c 3000000 >/dev/null\nkill -KILL $$\n";
    }
    std::filesystem::permissions(dir / "killed/ffmpeg", std::filesystem::perms::owner_all);
    std::filesystem::create_symlink("/dev/full", dir / "full.mkv");
    struct Case {
        const char* what;
        std::string command;
        const char* says;
    } cases[] = {
        {"not installed", "env PATH=" + (dir / "bin") + " " + vorn() + " --video " + (dir / "a.mp4"), "not installed"},
        {"bad path", vorn() + " --video " + (dir / "no/such/folder/a.mp4"), "No such file or directory"},
        {"disk full", vorn() + " --video " + (dir / "full.mkv"), "No space left on device"},
        {"killed", "env PATH=" + (dir / "killed") + ":$PATH " + vorn() + " --video " + (dir / "a.mp4"), "signal 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole show would take minutes; a failure must end it at once.
        const Result r = run("timeout 60 " + c.command + " --mode 4 2>&1 >/dev/null");
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.out.find("vorn: "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        if (std::string(c.what) == "not installed") {
            EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        }
    }
}

TEST(Video, OptionsThatDoNotFit) {
    const char* wrong[] = {
        "--video show.avi",     "--video show.mp4 --lossless",
        "--lossless",           "--video show.mkv --video-size 800x600",
        "--video-size 960x720", "--video show.mp4 --contact-sheet sheet.png",
        "--overwrite",
    };
    for (const char* options : wrong) {
        const Result r = run(vorn() + " " + options + " 2>&1");
        EXPECT_EQ(r.status, 2) << options << ": " << r.out;
        EXPECT_EQ(r.out.rfind("vorn: ", 0), 0u) << options << ": " << r.out;
    }
}

}  // namespace
