// Modules that say more than they hold: the player reads only within the
// image and the tables, and plays or refuses them safely.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/pit.h"
#include "tests/music/player_fixture.h"

using namespace s3m;

namespace {

// Fixture that adds a bounded play loop to PlayerTest, so every test here can run a damaged module
// for many rows and check, after each tick, that the position and the pattern reader stayed inside
// the image and the order list.
class RobustnessTest : public PlayerTest {
  protected:
    // Runs `rows` rows at speed 6 rendering the card between ticks, and checks
    // the position and the pattern reader stay within bounds.
    void play_rows(int rows) {
        // The buffer holds 800 frames of two floats each, which is the frame count passed to
        // render at 48000 Hz.
        std::vector<float> out(2 * 800);
        // This assumes speed 6, so each row is six ticks: 200 rows make 1200 ticks, each followed
        // by a render.
        for (int t = 0; t < rows * 6; ++t) {
            POLLMUSIC();
            gf1_card()->render(out.data(), 800, 48000);
            ASSERT_GE(SP_ACTROW, 1);
            ASSERT_LE(SP_ACTROW, 64);
            if (SP_ACTORDER != 255) {  // 255: not begun
                ASSERT_LE(SP_ACTORDER, SP_SONGLENGTH);
            }
            // The pattern reader may reach the image end but never pass it, even when a
            // parapointer or a length word points beyond the file.
            ASSERT_LE(SP_PATTERNPOS, SP_MODULESIZE);
        }
    }
};

// Every file in the test data directory must either start (negative status) or be refused with
// status 0 and one of the two error lines; at least 21 must play and at least 4 be refused, so the
// set cannot silently shrink to one kind.
TEST_F(RobustnessTest, RealWorldOddAndBrokenFilesPlayOrAreRefused) {
    const std::filesystem::path dir = std::filesystem::path(VORN_TESTDATA_DIR) / "s3m";
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    int played = 0, refused = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        // Markdown notes sit beside the modules and are not modules.
        if (entry.path().extension() == ".md") continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses keep this a variable definition rather than a function
        // declaration; the whole file becomes the image.
        Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The refusal message goes to stdout, so it is captured and compared as the complete
        // output.
        testing::internal::CaptureStdout();
        const int status = start_image(file);
        const std::string said = testing::internal::GetCapturedStdout();
        if (status >= 0) {
            EXPECT_EQ(status, 0);
            EXPECT_TRUE(said == "SP_ERROR: INCORRECT SAMPLE TYPE!" ||
                        said == "SP_ERROR: MUSIC FORMAT UNKNOWN OR MUSIC FILE NOT FOUND!")
                << said;
            ++refused;
            continue;
        }
        ++played;
        // A started module is played for 1200 ticks with the bounds checked on every tick, then
        // stopped before the next file.
        play_rows(200);
        SP_STOP();
    }
    EXPECT_GT(played, 20);
    EXPECT_GT(refused, 3);
}

// Each case breaks one header count built at 0x20 (orders), 0x22 (instruments) or 0x24 (patterns),
// or makes the first order byte at 0x60 a 255 marker; the default module has no room for the new
// count, so every case must be refused.
TEST_F(RobustnessTest, TablesTooSmallForTheModuleRefuseIt) {
    struct Case {
        const char* what;
        void (*change)(Bytes&);
    };
    const std::vector<Case> cases = {
        {"100 instruments", [](Bytes& b) { put16(b, 0x22, 100); }},
        {"257 patterns", [](Bytes& b) { put16(b, 0x24, 257); }},
        {"no orders", [](Bytes& b) { put16(b, 0x20, 0); }},
        {"only markers", [](Bytes& b) { b[0x60] = 255; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh default image for each case: one order entry, one empty pattern and no
        // instruments.
        Bytes b = build(Module{});
        c.change(b);
        testing::internal::CaptureStdout();
        EXPECT_EQ(start_image(b), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "SP_ERROR: MUSIC FORMAT UNKNOWN OR MUSIC FILE NOT FOUND!");
    }
    // 300 orders of which 256 are kept fit the list.
    Module m;
    m.orders.assign(300, 0);
    // Places 254 markers at entries 0, 6, ... 258, spread across the 300 entries.
    for (int i = 0; i < 44; ++i) m.orders[static_cast<std::size_t>(i * 6)] = 254;
    EXPECT_EQ(start(m), -1);
    EXPECT_EQ(SP_SONGLENGTH, 255);
}

// Pattern 0 has parapointer 0 and order entry 2 names pattern 7, which lies beyond the table; both
// must play as 64 empty rows, with pattern 1's note between them.
TEST_F(RobustnessTest, PatternsWithoutDataPlayAsEmptyRows) {
    Module m;
    m.instruments = {square_instrument()};
    m.patterns = {{}, {{.row = 2, .channel = 0, .note = note(5, 0), .instrument = 1}}};
    m.orders = {0, 1, 7};  // pattern 7 has no parapointer at all
    m.empty_pattern_pointer_zero = true;
    ASSERT_EQ(start(m), -1);
    ASSERT_EQ(SP_PATTERNPTRS[0], 0);
    ticks(6);
    // After the first row tick the reader is parked at the image end, so it has read no data for
    // pattern 0.
    EXPECT_EQ(SP_PATTERNPOS, SP_MODULESIZE);
    play_rows(63);
    EXPECT_EQ(SP_ACTORDER, 0);
    EXPECT_EQ(SP_NOTE[0], 0);
    // Three rows of entry 1, whose note sits in row 2.
    ticks(18);
    EXPECT_EQ(SP_ACTORDER, 1);
    EXPECT_EQ(SP_NOTE[0], note(5, 0));
    // Runs the rest of pattern 1 and all of the missing pattern 7, then wraps to entry 0.
    play_rows(62 + 64 + 1);
    EXPECT_EQ(SP_ACTORDER, 0);
}

TEST_F(RobustnessTest, DataCutShortByTheImageEnd) {
    Module m;
    m.instruments = {square_instrument(3000)};
    m.patterns[0] = {{.row = 0, .channel = 0, .note = note(5, 0), .instrument = 1}};
    Bytes b = build(m);
    // Cut the file 1000 bytes into the sample: the rest reaches the card as silence.
    const std::size_t header = static_cast<std::size_t>(b[0x60 + 1] | b[0x60 + 2] << 8) * 16;
    // The sample parapointer is at header offset 0x0E, also in 16-byte units.
    const std::size_t data = static_cast<std::size_t>(b[header + 0x0E] | b[header + 0x0F] << 8) * 16;
    b.resize(data + 1000);
    ASSERT_EQ(start_image(b), -1);
    EXPECT_EQ(SP_SAMPLELENGTH[0], 3000);
    // Bytes that were read reach the card with the top bit flipped, turning unsigned data centred
    // on 0x80 into signed data.
    EXPECT_EQ(gf1_card()->memory_byte(999), static_cast<byte>(b[data + 999] ^ 0x80));
    for (dword k = 1000; k < 3000; k += 250) EXPECT_EQ(gf1_card()->memory_byte(k), 0) << k;

    // Cut inside the pattern: the rest of it is empty rows.
    Module cut;
    cut.patterns[0] = {{.row = 0, .channel = 0, .volume = 10}, {.row = 40, .channel = 0, .volume = 30}};
    Bytes c = build(cut);
    // With no instruments, the first pattern parapointer directly follows the single order byte at
    // 0x60.
    const std::size_t pattern = static_cast<std::size_t>(c[0x60 + 1] | c[0x60 + 2] << 8) * 16;
    // Keeps the length word and 20 packed bytes: row 0 takes 3 (mask, volume, end) and rows 1 to
    // 17 one each, so the row-40 cell with volume 30 is cut off.
    c.resize(pattern + 2 + 20);
    ASSERT_EQ(start_image(c), -1);
    play_rows(64 * 3);
    // Only the row-0 volume of 10 was ever set.
    EXPECT_EQ(GUSVOLUMES[0], 10);
}

TEST_F(RobustnessTest, OutOfTableNumbersPlayNothingInstead) {
    Module m;
    Instrument no_rate = square_instrument(2000, 50);
    no_rate.c2spd = 0;
    m.instruments = {no_rate};
    m.patterns[0] = {
        {.row = 0, .channel = 0, .note = note(4, 0), .instrument = 1},     // c2spd 0: played at 8363
        {.row = 1, .channel = 1, .note = note(5, 0), .instrument = 120},   // no such instrument
        {.row = 2, .channel = 0, .note = note(9, 11), .instrument = 1},    // above B-8: pitch kept
        {.row = 3, .channel = 2, .command = cmd('J'), .parameter = 0x47},  // never had a note or instrument
        {.row = 3, .channel = 3, .command = cmd('Q'), .parameter = 0x01},
        {.row = 3, .channel = 4, .note = note(5, 0), .command = cmd('S'), .parameter = 0xD1},
        {.row = 4, .channel = 0, .note = note(8, 11), .instrument = 1, .command = cmd('J'), .parameter = 0xFF},
        {.row = 5, .channel = 0, .volume = 200},
    };
    // Eight channels so the builder gives channels 0 to 7 settings and channels 2 to 4 can carry
    // the commands below.
    m.channels = 8;
    ASSERT_EQ(start(m), -1);
    ticks(6);
    // A C2SPD of 0 plays at 8363, giving 1712 for C-4, as a normal instrument does.
    EXPECT_EQ(SP_PERIOD[0], 1712);
    ticks(6);
    EXPECT_EQ(GUSVOLUMES[1], 0);
    EXPECT_EQ(SP_SAMPLENUM[1], 120);
    // Instrument 120 is recorded but stays silent: volume 0 and the voice still stopped (low
    // control bits set).
    EXPECT_NE(voice(1).control & 3, 0);
    ticks(6);
    // The note above B-8 leaves the period from row 0 unchanged.
    EXPECT_EQ(SP_PERIOD[0], 1712);
    ticks(6);
    // J, Q and SD1 on channels that never had a note or an instrument start no voice.
    for (int c = 2; c <= 4; ++c) EXPECT_NE(voice(c).control & 3, 0) << c;
    ticks(6);  // J with offsets carrying past B-8: those steps keep the pitch
    EXPECT_EQ(SP_PERIOD[0], 56);
    ticks(6);
    // A volume byte of 200 reaches the card as table entry 64.
    EXPECT_EQ(voice(0).volume, SP_VOLUMETABLE[64]);
}

// Tempo 0 gives the longest timer divisor, and speed 0 makes every tick a row tick.
TEST_F(RobustnessTest, HeaderTempoAndSpeedOfZero) {
    Module m;
    m.tempo = 0;
    m.speed = 0;
    ASSERT_EQ(start(m), -1);
    EXPECT_EQ(pit_divisor(), 65536u);
    ticks(3);
    EXPECT_EQ(SP_ACTROW, 3);  // every tick reads a row
}

}  // namespace
