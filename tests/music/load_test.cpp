// Module loading, fitting and upload.
#include <gtest/gtest.h>

#include <vector>

#include "tests/music/player_fixture.h"

using namespace s3m;

namespace {

class LoadTest : public PlayerTest {};

// Each image ends the program with status 0 and the same message: all zeros, the signature with
// its last byte at 0x2F changed, and an image of only four bytes.
TEST_F(LoadTest, RefusesImagesWithoutTheSignature) {
    struct Case {
        const char* what;
        Bytes image;
    };
    Bytes wrong = build(Module{});
    wrong[0x2F] = 'X';
    const std::vector<Case> cases = {
        {"all zero", Bytes(4096, 0)},
        {"SCRX", wrong},
        {"shorter than the header", Bytes{'S', 'C', 'R', 'M'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SP_QUIET = 1;  // error messages are printed all the same
        testing::internal::CaptureStdout();
        EXPECT_EQ(start_image(c.image), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "SP_ERROR: MUSIC FORMAT UNKNOWN OR MUSIC FILE NOT FOUND!");
    }
}

// SP_ORDERS drops both markers and keeps the 8 that follows the 255, giving 5, 6, 7, 8;
// SP_SONGLENGTH counts only the 3 entries before the 255, and SP_ORDERCOUNT keeps the header's 6.
TEST_F(LoadTest, CompactsTheOrderListKeepingEntriesAfterAnEndMarker) {
    Module m;
    m.orders = {5, 6, 254, 7, 255, 8};
    m.patterns.resize(9);
    ASSERT_EQ(start(m), -1);
    EXPECT_EQ(SP_SONGLENGTH, 3);
    EXPECT_EQ(std::vector<int>(SP_ORDERS, SP_ORDERS + 5), (std::vector<int>{5, 6, 7, 8, 0}));
    EXPECT_EQ(SP_ORDERCOUNT, 6);
    EXPECT_EQ(SP_PATTERNCOUNT, 9);
}

// The 32 channel settings at 0x40, with missing ones padded to 255; in the mixed list 255, 16 and
// 128 are not counted, which leaves 13, and repeated values such as fourteen 3s all count.
TEST_F(LoadTest, CountsEnabledChannelsAndPicksTheOutputRate) {
    struct Case {
        std::vector<int> settings;
        dword channels, rate;
        byte voices_register;
    };
    std::vector<int> sixteen = {0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15};
    std::vector<int> mixed = {0, 255, 1, 16, 2, 128, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The rate falls from 44100 to 38587 at 16 channels and to 19293 at 32; the voices register
    // reads 0xC0 plus the voice count minus one, with at least 14 voices, so 0, 13 and 14 channels
    // all read 0xCD, 16 reads 0xCF and 32 reads 0xDF.
    const std::vector<Case> cases = {
        {sixteen, 16, 38587, 0xCF},
        {mixed, 13, 44100, 0xCD},
        {std::vector<int>(14, 3), 14, 44100, 0xCD},
        {std::vector<int>(32, 15), 32, 19293, 0xDF},
        {{}, 0, 44100, 0xCD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        Bytes b = build(Module{});
        for (int i = 0; i < 32; ++i) b[0x40 + i] = i < static_cast<int>(c.settings.size()) ? c.settings[i] : 255;
        ASSERT_EQ(start_image(b), -1);
        EXPECT_EQ(SP_CHANNELS, c.channels);
        EXPECT_EQ(SP_MIXRATE, c.rate);
        EXPECT_EQ(gf1_card()->voice(0).control & 3, 3);
        // Register 0x8E is selected at base + 3 and read back at base + 5.
        outp(0x323, 0x8E);
        EXPECT_EQ(inp(0x325), c.voices_register);
        SP_STOP();
    }
}

// Type 2 on the second instrument fails the start even though no pattern plays it.
TEST_F(LoadTest, RefusesAnInstrumentTypeAboveOneEvenWhenUnused) {
    Module m;
    m.instruments = {square_instrument(), square_instrument()};
    m.instruments[1].type = 2;
    testing::internal::CaptureStdout();
    EXPECT_EQ(start(m), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "SP_ERROR: INCORRECT SAMPLE TYPE!");
}

// Samples sit back to back from address 0 with absolute loop points: the looped one fills 0 to
// 60000, the empty one takes no room and starts at 60000, and the one-shot runs from 60000 to
// 69261, the total size; mode 8 marks a loop and 0 a one-shot.
TEST_F(LoadTest, LaysSamplesBackToBackWithLoopsAndEnds) {
    Module m;
    Instrument looped;
    looped.data = Bytes(60000, 0x90);
    looped.loop = true;
    looped.loop_begin = 2482;
    looped.loop_end = 51958;
    Instrument empty = square_instrument(100);
    empty.no_sample_pointer = true;
    Instrument oneshot;
    oneshot.data = Bytes(9261, 0x70);
    m.instruments = {looped, empty, oneshot};
    ASSERT_EQ(start(m), -1);

    EXPECT_EQ(SP_GUSSTART[0], 0u);
    EXPECT_EQ(SP_GUSLOOP[0], 2482u);
    EXPECT_EQ(SP_GUSEND[0], 51958u);
    EXPECT_EQ(SP_VOICEMODE[0], 8);
    EXPECT_EQ(SP_SAMPLELENGTH[1], 0);  // no sample data: length 0 whatever the header says
    EXPECT_EQ(SP_GUSSTART[1], 60000u);
    EXPECT_EQ(SP_GUSSTART[2], 60000u);
    EXPECT_EQ(SP_GUSEND[2], 60000u + 9261u);
    EXPECT_EQ(SP_VOICEMODE[2], 0);
    EXPECT_EQ(SP_SAMPLESSIZE, 69261u);
    EXPECT_EQ(SP_GUSMEMORY, 1048576u);
}

// The 7-byte square instrument goes first, so the second instrument starts at address 7; each of
// its bytes has bit 7 flipped, so 0x00 becomes 0x80 and 0x7F becomes 0xFF.
TEST_F(LoadTest, UploadInvertsTheTopBitOfEveryByte) {
    Module m;
    Instrument in;
    in.data = {0x00, 0x80, 0xFF, 0x7F, 0x01};
    m.instruments = {square_instrument(7), in};
    ASSERT_EQ(start(m), -1);
    const std::vector<byte> expected = {0x80, 0x00, 0x7F, 0xFF, 0x81};
    for (dword k = 0; k < expected.size(); ++k) EXPECT_EQ(gf1_card()->memory_byte(7 + k), expected[k]) << k;
}

// Three blocks for three instruments, the empty one included; the stop then prints two lines of
// its own.
TEST_F(LoadTest, PrintsItsStatusLinesAndOneBlockPerInstrument) {
    Module m;
    Instrument empty;
    m.instruments = {square_instrument(), empty, square_instrument()};
    SP_QUIET = 0;
    testing::internal::CaptureStdout();
    ASSERT_EQ(start(m), -1);
    const std::string out = testing::internal::GetCapturedStdout();
    // The console mirror drops the carriage returns.
    EXPECT_EQ(out,
              "SP_INIT: INITIALIZING GUS\n"
              "SP_INIT: 1024K MEMORY ON BOARD\n"
              "SP_INIT: DUMPING SAMPLES TO GUS: \u25A0\u25A0\u25A0\n"  // CP437 0xFE on a UTF-8 terminal
              "SP_INIT: HOOKING INT 8H\n"
              "SP_INIT: PLAYING\n");
    SP_QUIET = 0;
    testing::internal::CaptureStdout();
    SP_STOP();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "SP_DEINIT: STOPPING\nSP_DEINIT: UN-HOOKING INT 8H\n");
}

TEST_F(LoadTest, QuietStartAndStopPrintNothing) {
    Module m;
    m.instruments = {square_instrument()};
    SP_QUIET = 1;
    testing::internal::CaptureStdout();
    ASSERT_EQ(start(m), -1);
    SP_STOP();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Each installed size from 256 KiB to 1 MiB is measured exactly and printed in K.
TEST_F(LoadTest, MeasuresCardMemory) {
    struct Case {
        dword installed;
        dword measured;
        const char* line;
    };
    const std::vector<Case> cases = {
        {262144, 262144, "SP_INIT: 256K MEMORY ON BOARD\n"},
        {524288, 524288, "SP_INIT: 512K MEMORY ON BOARD\n"},
        {786432, 786432, "SP_INIT: 768K MEMORY ON BOARD\n"},
        {1048576, 1048576, "SP_INIT: 1024K MEMORY ON BOARD\n"},
    };
    for (const Case& c : cases) {
        gf1_install(0x220, c.installed);
        SP_QUIET = 0;
        testing::internal::CaptureStdout();
        ASSERT_EQ(start(Module{}), -1);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(SP_GUSMEMORY, c.measured);
        EXPECT_NE(out.find(c.line), std::string::npos) << out;
        SP_QUIET = 1;
        SP_STOP();
    }
}

// 866927 bytes of samples on a card of 786432: the first three large
// instruments are halved, then it fits.
TEST(FitSamples, HalvesLargeInstrumentsInOrderOnlyUntilTheyFit) {
    std::vector<word> lengths = {9261};
    for (int i = 0; i < 14; ++i) lengths.push_back(60000);
    lengths.push_back(17666);
    SP_INSTRUMENTCOUNT = static_cast<word>(lengths.size());
    for (dword i = 0; i < 99; ++i) {
        SP_SAMPLELENGTH[i] = i < lengths.size() ? lengths[i] : 0;
        SP_LOOPBEGIN[i] = SP_LOOPEND[i] = 0;
        SP_C2SPD[i] = 8363;
        SP_REDUCTION[i] = 0;
    }
    SP_GUSMEMORY = 786432;
    SP_QUIET = 0;
    testing::internal::CaptureStdout();
    SP_FITSAMPLES();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "SP_INIT: DOUBLING MEMORY\n");
    SP_QUIET = 1;
    // Instrument 0, at 9261 bytes, is passed over; instruments 1 to 3 are halved, each saving
    // 30000, and 866927 - 90000 = 776927 fits in 786432, so the rest stay whole; one message is
    // printed for all three.
    for (dword i = 0; i < lengths.size(); ++i) {
        const bool halved = i >= 1 && i <= 3;
        EXPECT_EQ(SP_REDUCTION[i], halved ? 1 : 0) << i;
        EXPECT_EQ(SP_SAMPLELENGTH[i], halved ? 30000 : lengths[i]) << i;
    }
    EXPECT_EQ(SP_SAMPLESSIZE, 776927u);
}

TEST_F(LoadTest, DoublingHalvesDataLoopsAndRateTogether) {
    gf1_install(0x220, 262144);
    Module m;
    Instrument big;
    big.data.resize(20000);
    for (std::size_t k = 0; k < big.data.size(); ++k) big.data[k] = static_cast<byte>(k * 7);
    big.loop = true;
    big.loop_begin = 10140;
    big.loop_end = 20000;
    Instrument filler;
    filler.data = Bytes(62500, 0x80);
    m.instruments = {big, filler, filler, filler, filler};
    ASSERT_EQ(start(m), -1);
    // 270000 bytes on a 256 KiB card: the first halving (big, 10000) makes it fit.
    EXPECT_EQ(SP_REDUCTION[0], 1);
    EXPECT_EQ(SP_SAMPLELENGTH[0], 10000);
    // Loop begin 10140 halves to 5070 and the end 20000 to 10000; C2SPD 8363 halves with
    // truncation to 4181.
    EXPECT_EQ(SP_LOOPBEGIN[0], 5070);
    EXPECT_EQ(SP_LOOPEND[0], 10000);
    EXPECT_EQ(SP_C2SPD[0], 4181);
    EXPECT_EQ(SP_REDUCTION[1], 0);
    EXPECT_EQ(SP_GUSSTART[1], 10000u);
    // Byte k on the card is byte 2k of the data with bit 7 flipped, so halving keeps the even
    // bytes.
    for (dword k = 0; k < 10000; k += 997)
        EXPECT_EQ(gf1_card()->memory_byte(k), static_cast<byte>((2 * k * 7) ^ 0x80)) << k;
}

// 548000 bytes on a 256 KiB card: halving everything leaves 274000, so the
// first instrument is halved a second time.
TEST_F(LoadTest, QuadringKeepsEveryFourthByteOfTheFirstInstrument) {
    gf1_install(0x220, 262144);
    Module m;
    for (int i = 0; i < 10; ++i) {
        Instrument in;
        // Each byte is k * 3 + i, so an uploaded byte shows which offset and which instrument it
        // came from.
        in.data.resize(i == 4 ? 8000 : 60000);
        for (std::size_t k = 0; k < in.data.size(); ++k) in.data[k] = static_cast<byte>(k * 3 + i);
        m.instruments.push_back(in);
    }
    SP_QUIET = 0;
    testing::internal::CaptureStdout();
    ASSERT_EQ(start(m), -1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("SP_INIT: 256K MEMORY ON BOARD\nSP_INIT: DOUBLING MEMORY\nSP_INIT: QUADRING MEMORY\n"),
              std::string::npos)
        << out;
    SP_QUIET = 1;
    EXPECT_EQ(SP_REDUCTION[0], 2);
    EXPECT_EQ(SP_SAMPLELENGTH[0], 15000);
    // 8363 / 4 truncates to 2090; the first instrument went from 60000 to 15000, saving 15000
    // more, and 274000 - 15000 = 259000 fits in 262144.
    EXPECT_EQ(SP_C2SPD[0], 2090);
    for (int i = 1; i < 10; ++i) EXPECT_EQ(SP_REDUCTION[i], 1) << i;
    EXPECT_EQ(SP_SAMPLELENGTH[4], 4000);
    EXPECT_EQ(SP_SAMPLESSIZE, 259000u);
    // Quartering keeps every fourth byte of the first instrument, and halving every second byte of
    // the next one, which starts at 15000.
    for (dword k = 0; k < 15000; k += 1499)
        EXPECT_EQ(gf1_card()->memory_byte(k), static_cast<byte>((4 * k * 3) ^ 0x80)) << k;
    EXPECT_EQ(SP_GUSSTART[1], 15000u);
    for (dword k = 0; k < 30000; k += 2999)
        EXPECT_EQ(gf1_card()->memory_byte(15000 + k), static_cast<byte>((2 * k * 3 + 1) ^ 0x80)) << k;
}

}  // namespace
