// The song on the headless host: the timer and the sound move with the
// retraces, and audio.wav holds exactly the sound to the end of the last frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "music/sp32.h"
#include "platform/gf1.h"
#include "platform/host_headless.h"
#include "platform/machine.h"
#include "platform/pit.h"
#include "platform/sound.h"
#include "tests/music/s3m_builder.h"

using namespace s3m;

namespace {

// The 16-bit stereo frames of a WAV file.
std::vector<std::int16_t> wav_frames(const std::filesystem::path& path) {
    // Walks the RIFF chunks from offset 12, past the RIFF header and the WAVE tag, reading each
    // 4-byte size in host byte order; returns the data chunk as size / 2 int16 values with left
    // and right interleaved, or an empty vector when there is no data chunk.
    std::ifstream in(path, std::ios::binary);
    std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::size_t at = 12; at + 8 <= b.size();) {
        std::uint32_t size;
        std::memcpy(&size, &b[at + 4], 4);
        if (std::memcmp(&b[at], "data", 4) == 0) {
            std::vector<std::int16_t> s(size / 2);
            std::memcpy(s.data(), &b[at + 8], size);
            return s;
        }
        at += 8 + size;
    }
    return {};
}

TEST(HeadlessMusic, SongKeepsStepWithTheRetracesAndTheRecording) {
    Module m;
    Instrument held;
    // One looped square note at row 0 of pattern 0, so sound runs from the first row onward.
    held.data = square(4000, 80);
    held.loop = true;
    held.loop_end = 4000;
    m.instruments = {held};
    m.patterns[0] = {{.row = 0, .channel = 0, .note = note(5, 0), .instrument = 1}};
    m.orders = {0, 0};
    Bytes image = build(m);

    // The process id keeps concurrent runs from sharing a directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vorn_headless_music_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    Options options;
    options.headless = true;
    options.record_dir = dir.string();
    HeadlessHost host(options);
    std::string error;
    ASSERT_EQ(host.start(&error), 0) << error;
    machine_reset();
    machine_set_host(&host);
    // Base 0 makes the player probe for the card; quiet keeps its status lines off stdout.
    SP_GUSBASE = 0;
    SP_QUIET = 1;
    SP_START(image.data(), static_cast<dword>(image.size()));

    struct Position {
        int order, row;
    };
    std::vector<Position> seen;
    for (int n = 0; n < 200; ++n) {
        wait_next_retrace();
        seen.push_back({SP_ACTORDER, SP_ACTROW});
    }
    ASSERT_TRUE(host.finish(&error)) << error;
    machine_set_host(nullptr);
    SP_STOP();

    // Tick k falls at k x 23863 / 1193182 s; rows at ticks 6, 12, ...
    const double tick = 23863.0 / PIT_HZ;
    for (int n = 0; n < 200; ++n) {
        const double t = n / RETRACE_HZ;  // the clock once retrace n has come
        const long ticks = std::lround(std::floor(t / tick));
        // When a retrace falls within 1% of a tick, floating point cannot tell which side of the
        // retrace the tick came on, so that retrace is not checked.
        if (std::fabs(t / tick - std::round(t / tick)) < 0.01) continue;  // a tick right at the retrace
        const long rows = ticks / 6;
        // Fewer than 6 ticks means no row has played yet, and the position still reads order 255,
        // row 64.
        if (rows == 0) {
            EXPECT_EQ(seen[n].order, 255) << n;
            EXPECT_EQ(seen[n].row, 64) << n;
        } else {
            // Rows count from 1: after r rows the order is (r - 1) / 64 and the row is (r - 1) %
            // 64 + 1, so r = 64 gives order 0, row 64 and r = 65 gives order 1, row 1.
            EXPECT_EQ(seen[n].order, (rows - 1) / 64) << n;
            EXPECT_EQ(seen[n].row, (rows - 1) % 64 + 1) << n;
        }
    }

    const std::vector<std::int16_t> audio = wav_frames(dir / "audio.wav");
    // Frames 0 to 200 (finish shows the last one), the sound to the end of frame 200.
    ASSERT_EQ(audio.size(), 2 * retrace_sample(201, sound_output_rate()));
    // Sample index of the first row, 6 ticks in; the sound must be exactly zero up to one sample
    // before it, which allows for the truncation.
    const std::size_t first_row = static_cast<std::size_t>(6 * tick * sound_output_rate());
    for (std::size_t i = 0; i < 2 * (first_row - 1); ++i) ASSERT_EQ(audio[i], 0) << "sound before the first row";
    double energy = 0;
    // Sums from 10 samples past the first row to the end; a mean above 1000 over the whole buffer
    // shows that the note is heard.
    for (std::size_t i = 2 * (first_row + 10); i < audio.size(); ++i) energy += std::fabs(audio[i]);
    EXPECT_GT(energy / static_cast<double>(audio.size()), 1000.0);
    std::filesystem::remove_all(dir);
}

// Without a recording the headless host does not mix: the timer, the song
// and the card's voices must still move exactly as when it records.
TEST(HeadlessMusic, NotListeningMovesSongAndCardAsListeningDoes) {
    Module m;
    Instrument looped, once;
    looped.data = square(300, 7);
    looped.loop = true;
    looped.loop_end = 300;
    once.data = square(900, 13);
    m.instruments = {looped, once};
    m.patterns[0] = {{.row = 0, .channel = 0, .note = note(5, 0), .instrument = 1},
                     {.row = 0, .channel = 1, .note = note(6, 3), .instrument = 2},
                     {.row = 9, .channel = 2, .note = note(3, 7), .instrument = 2},
                     {.row = 17, .channel = 1, .note = note(7, 11), .instrument = 1}};
    m.orders = {0, 0};
    Bytes image = build(m);

    struct Run {
        std::vector<std::pair<int, int>> rows;
        std::vector<Gf1Voice> voices;
    };
    // Plays the same song for 300 retraces with or without a recording directory, collecting the
    // position after each retrace and every card voice at the end.
    auto play = [&](bool record) {
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("vorn_headless_listen_" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        Options options;
        options.headless = true;
        // This is the only difference between the two runs.
        if (record) options.record_dir = dir.string();
        HeadlessHost host(options);
        std::string error;
        EXPECT_EQ(host.start(&error), 0) << error;
        machine_reset();
        machine_set_host(&host);
        SP_GUSBASE = 0;
        SP_QUIET = 1;
        SP_START(image.data(), static_cast<dword>(image.size()));
        Run r;
        for (int n = 0; n < 300; ++n) {
            wait_next_retrace();
            r.rows.emplace_back(SP_ACTORDER, SP_ACTROW);
        }
        for (int v = 0; v < GF1_VOICES; ++v) r.voices.push_back(gf1_card()->voice(v));
        EXPECT_TRUE(host.finish(&error)) << error;
        machine_set_host(nullptr);
        SP_STOP();
        std::filesystem::remove_all(dir);
        return r;
    };
    const Run heard = play(true), unheard = play(false);
    EXPECT_EQ(heard.rows, unheard.rows);
    int running = 0;
    for (int v = 0; v < GF1_VOICES; ++v) {
        EXPECT_EQ(heard.voices[v].position, unheard.voices[v].position) << "voice " << v;
        EXPECT_EQ(heard.voices[v].control, unheard.voices[v].control) << "voice " << v;
        // Counts the voices whose two low control bits are both clear, that is, the running ones.
        running += !(heard.voices[v].control & 3);
    }
    EXPECT_GT(running, 0);  // the comparison saw voices in motion
}

}  // namespace
