// The monitor's picture stays what it was: a CRC of every 7th frame of the
// show's first few thousand retraces in four modes (and of the whole show in
// one), against the table in scanout_crcs.txt. scripts/scanout-crcs.sh
// writes the table anew from the build's scanout.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

#include "driver/demo.h"
#include "effects/scroller.h"
#include "music/sp32.h"
#include "platform/clock.h"
#include "tests/driver/show_harness.h"

namespace {

constexpr std::uint64_t EVERY = 7;
const char* const TABLE = VORN_SOURCE_DIR "/tests/video/scanout_crcs.txt";

using Key = std::pair<int, std::uint64_t>;  // mode, retrace

// CRCs of the wanted frames of `mode` up to `retraces` (0: the whole show).
std::map<Key, std::uint32_t> scan(int mode, std::uint64_t retraces) {
    lineraster = 0;
    textpos = 0;
    SP_MASTERVOLUME = 64;
    SP_QUIET = 0;
    ShowHarness show(mode);
    if (retraces) show.keys.push_back({retraces, 0x011B});  // Esc ends the show there
    std::map<Key, std::uint32_t> crcs;
    show.frame_wanted = [&](std::uint64_t r) { return r % EVERY == 0 && (!retraces || r < retraces); };
    show.on_frame = [&](const std::uint8_t* rgb, std::uint64_t r) {
        crcs[{mode, r}] = static_cast<std::uint32_t>(crc32(0, rgb, SCREEN_WIDTH * SCREEN_HEIGHT * 3));
    };
    show.run(demo_main, true);
    return crcs;
}

std::map<Key, std::uint32_t> read_table() {
    std::map<Key, std::uint32_t> table;
    std::ifstream in(TABLE);
    std::string line;
    while (std::getline(in, line)) {
        int mode;
        unsigned long long retrace;
        unsigned crc;
        if (std::sscanf(line.c_str(), "%d %llu %x", &mode, &retrace, &crc) == 3) table[{mode, retrace}] = crc;
    }
    return table;
}

TEST(ScanoutCrcs, EveryModeScansOutThePicturesItDidBefore) {
    const std::vector<std::pair<int, std::uint64_t>> runs = {{0, 3000}, {1, 3000}, {3, 3000}, {4, 3000}, {6, 0}};
    std::map<Key, std::uint32_t> got;
    for (const auto& [mode, retraces] : runs) got.merge(scan(mode, retraces));

    if (const char* out = std::getenv("VORN_WRITE_SCANOUT_CRCS")) {
        std::ofstream o(out);
        o << "# mode retrace crc32 of the 640 x 400 RGB picture\n";
        char line[64];
        for (const auto& [key, crc] : got) {
            std::snprintf(line, sizeof line, "%d %llu %08x\n", key.first, static_cast<unsigned long long>(key.second),
                          crc);
            o << line;
        }
        GTEST_SKIP() << "table written to " << out;
    }
    const std::map<Key, std::uint32_t> table = read_table();
    ASSERT_FALSE(table.empty()) << "no table at " << TABLE;
    EXPECT_EQ(got.size(), table.size());
    int wrong = 0;
    for (const auto& [key, crc] : table) {
        auto it = got.find(key);
        if (it == got.end()) {
            ADD_FAILURE() << "mode " << key.first << " retrace " << key.second << ": not shown";
        } else if (it->second != crc && ++wrong <= 5) {
            ADD_FAILURE() << "mode " << key.first << " retrace " << key.second << ": picture differs";
        }
    }
    EXPECT_EQ(wrong, 0) << "frames whose picture differs";
}

}  // namespace
