// Row timing held against a peer: for songs of plain notes and the commands
// A, C and T (tempos of 46 and more), vorn-s3m --timeline reads the rows in
// the order libopenmpt plays them, and every row lasts as long, to within
// 0.05 ms per tick. Row lengths are compared, not absolute times: the two
// players round a tick differently (we to the timer's divisor, libopenmpt to
// whole output samples), and our first row comes one row later.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/music/s3m_builder.h"

#ifdef VORN_HAVE_OPENMPT
#include <libopenmpt/libopenmpt.h>
#endif

using namespace s3m;

namespace {

struct Row {
    int order, row;
    double ms;
    int speed;  // ticks of the row (ours)
};

// A song of about two and a half minutes: notes on four channels, speeds
// from 1 to 15, tempos from 46 to 255, and pattern breaks.
Module timing_song() {
    std::uint32_t seed = 12345;
    auto rnd = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(n));
    };
    Module m;
    m.instruments = {};
    for (int i = 0; i < 3; ++i) {
        Instrument in;
        in.data = square(1500 + 500 * i, 60);
        in.loop = true;
        in.loop_end = static_cast<std::uint32_t>(in.data.size());
        m.instruments.push_back(in);
    }
    m.patterns.clear();
    const int tempos[] = {46, 47, 60, 77, 99, 125, 131, 150, 200, 255};
    for (int p = 0; p < 12; ++p) {
        std::vector<Cell> cells;
        for (int r = 0; r < 64; ++r) {
            for (int c = 0; c < 4; ++c)
                if (rnd(4) == 0)
                    cells.push_back(
                        {.row = r, .channel = c, .note = note(3 + rnd(4), rnd(12)), .instrument = 1 + rnd(3)});
        }
        // Commands on channel 4: a speed, a tempo and maybe a break.
        const int speed_row = rnd(16), tempo_row = 16 + rnd(16);
        cells.push_back({.row = speed_row, .channel = 4, .command = cmd('A'), .parameter = 1 + rnd(15)});
        cells.push_back({.row = tempo_row, .channel = 5, .command = cmd('T'), .parameter = tempos[rnd(10)]});
        if (p % 3 == 1) {
            const int target = rnd(40);
            cells.push_back({.row = 40 + rnd(24),
                             .channel = 6,
                             .command = cmd('C'),
                             .parameter = (target / 10) << 4 | target % 10});
        }
        m.patterns.push_back(cells);
    }
    m.orders = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 3, 1, 0, 7, 4, 10};
    m.channels = 8;
    m.speed = 6;
    m.tempo = 125;
    return m;
}

std::vector<Row> our_rows(const std::string& file, double seconds) {
    const std::string command =
        std::string(VORN_BUILD_DIR) + "/vorn-s3m --timeline --seconds " + std::to_string(seconds) + " " + file;
    std::vector<Row> rows;
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) return rows;
    Row r{};
    while (std::fscanf(p, "%lf %d %d", &r.ms, &r.order, &r.row) == 3) rows.push_back(r);
    pclose(p);
    return rows;
}

#ifdef VORN_HAVE_OPENMPT
// Rows as libopenmpt plays them once through, with the output frame where
// each begins, at 48000 Hz.
std::vector<Row> peer_rows(const Bytes& module, double* duration) {
    std::vector<Row> rows;
    openmpt_module* mod = openmpt_module_create_from_memory2(module.data(), module.size(), nullptr, nullptr, nullptr,
                                                             nullptr, nullptr, nullptr, nullptr);
    if (!mod) return rows;
    *duration = openmpt_module_get_duration_seconds(mod);
    openmpt_module_set_repeat_count(mod, 0);
    const int rate = 48000;
    float frame[2];
    std::uint64_t at = 0;
    int order = -1, row = -1;
    // One frame at a time, so a row's first frame is known exactly.
    while (openmpt_module_read_interleaved_float_stereo(mod, rate, 1, frame) == 1) {
        const int o = openmpt_module_get_current_order(mod), r = openmpt_module_get_current_row(mod);
        if (o != order || r != row) {
            rows.push_back({o, r, at * 1000.0 / rate, openmpt_module_get_current_speed(mod)});
            order = o;
            row = r;
        }
        ++at;
    }
    openmpt_module_destroy(mod);
    return rows;
}
#endif

TEST(RowTimingPeer, RowsComeInTheSameOrderAndLastAsLongAsInLibopenmpt) {
#ifndef VORN_HAVE_OPENMPT
    GTEST_SKIP() << "libopenmpt not found";
#else
    const Bytes module = build(timing_song());
    const std::string file =
        (std::filesystem::temp_directory_path() / ("vorn_row_timing_" + std::to_string(getpid()) + ".s3m")).string();
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(module.data()), static_cast<std::streamsize>(module.size()));
    }
    double duration = 0;
    const std::vector<Row> peer = peer_rows(module, &duration);
    ASSERT_GT(duration, 120.0) << "the song must last two minutes at least";
    ASSERT_GT(peer.size(), 500u);
    const std::vector<Row> ours = our_rows(file, duration + 5);
    std::filesystem::remove(file);
    ASSERT_GT(ours.size(), peer.size());

    // Every row of the peer's pass, in the same sequence.
    for (std::size_t i = 0; i < peer.size(); ++i) {
        ASSERT_EQ(ours[i].order, peer[i].order) << "row " << i;
        ASSERT_EQ(ours[i].row, peer[i].row) << "row " << i;
    }
    // Each row as long (the last one of the peer's pass has no end there).
    double worst = 0;
    for (std::size_t i = 0; i + 1 < peer.size(); ++i) {
        const double mine = ours[i + 1].ms - ours[i].ms;
        const double theirs = peer[i + 1].ms - peer[i].ms;
        const double allowed = 0.05 * peer[i].speed;
        worst = std::max(worst, std::abs(mine - theirs) / peer[i].speed);
        ASSERT_NEAR(mine, theirs, allowed) << "order " << peer[i].order << " row " << peer[i].row;
    }
    RecordProperty("worst_ms_per_tick", std::to_string(worst));
    EXPECT_GT(peer.back().ms, 120000.0);
#endif
}

}  // namespace
