// The main module's music routines: the port from ULTRASND, the two songs
// read from the data file, and the position copied for the driver.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "driver/demo.h"
#include "driver/loader.h"
#include "driver/memory.h"
#include "music/music_driver.h"
#include "platform/environment.h"
#include "tests/music/player_fixture.h"

using namespace s3m;

namespace {

// Points modplace at a zeroed buffer of MODPLACE_SIZE and remembers the data file path; TearDown
// restores both, clears the environment and deletes the temporary file.
class MusicDriverTest : public PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        saved_modplace = modplace;
        buffer.assign(MODPLACE_SIZE, 0);
        modplace = buffer.data();
        // A missing path is stored as an empty string so that TearDown has something to restore.
        saved_path = data_file_path() ? data_file_path() : "";
    }
    void TearDown() override {
        PlayerTest::TearDown();
        modplace = saved_modplace;
        set_data_file_path(saved_path.c_str());
        environment_reset();
        std::filesystem::remove(file);
    }

    // A data file with `first` at ofs1 and `second` at ofs2.
    void write_data_file(const Bytes& first, const Bytes& second) {
        // Zero bytes long enough for the second song's full length at ofs2, plus 100; afterwards
        // the data file path points the loader at this file.
        Bytes d(ofs2 + SONG2_LENGTH + 100, 0);
        std::copy(first.begin(), first.end(), d.begin() + ofs1);
        std::copy(second.begin(), second.end(), d.begin() + ofs2);
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(d.data()), static_cast<std::streamsize>(d.size()));
        out.close();
        set_data_file_path(file.c_str());
    }

    // Turns a ProgramExit from the routine into its status; -1 means the routine returned
    // normally.
    int run(void (*routine)()) {
        try {
            routine();
        } catch (const ProgramExit& e) {
            return e.status;
        }
        return -1;
    }

    std::vector<byte> buffer;
    byte* saved_modplace = nullptr;
    std::string saved_path;
    std::string file =
        (std::filesystem::temp_directory_path() / ("vorn_music_driver_" + std::to_string(getpid()) + ".dat")).string();
};

TEST_F(MusicDriverTest, PortFromTheFirstThreeCharactersOfUltrasnd) {
    struct Case {
        const char* value;
        word base;
    };
    // Hex digits from at most the first three characters: "26x0" stops at the x and gives 0x26,
    // "2" gives 0x2 and an empty value gives 0; each case overwrites the 0x999 set before it and
    // prints nothing.
    const std::vector<Case> cases = {{"240,1,1,5,5", 0x240}, {"220", 0x220}, {"2", 0x2}, {"26x0", 0x26}, {"", 0}};
    for (const Case& c : cases) {
        environment_set("ULTRASND", c.value);
        SP_GUSBASE = 0x999;
        testing::internal::CaptureStdout();
        getgusport();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(SP_GUSBASE, c.base) << c.value;
    }
    // An unset variable prints the error line and leaves the base at 0.
    environment_set("ULTRASND", nullptr);
    SP_GUSBASE = 0;
    testing::internal::CaptureStdout();
    getgusport();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "SP_ERROR: ULTRASND ENVIRONMENT VARIABLE NOT FOUND!\n");
    EXPECT_EQ(SP_GUSBASE, 0);
}

TEST_F(MusicDriverTest, StartmusicPlaysTheFirstSongAndUpdateinfoFollowsIt) {
    Module first, second;
    first.orders = {0, 0, 0};
    second.instruments = {square_instrument()};
    second.speed = 3;
    write_data_file(build(first), build(second));
    // With no ULTRASND the base stays 0, so startmusic probes and finds the card at 0x220.
    environment_set("ULTRASND", nullptr);
    SP_GUSBASE = 0;
    getgusport();
    testing::internal::CaptureStdout();
    ASSERT_EQ(run(startmusic), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "DEMO_INIT: LOADING MUSIC\n");
    EXPECT_EQ(SP_GUSBASE, 0x220);  // found by the probe
    EXPECT_EQ(SP_SONGLENGTH, 2);
    // updateinfo copies the order and row into position and row: 255 and 64 before the first row,
    // order 0 and row 1 after 6 ticks, and row 32 after 31 more rows.
    updateinfo();
    EXPECT_EQ(position, 255);
    EXPECT_EQ(row, 64);
    ticks(6);
    updateinfo();
    EXPECT_EQ(position, 0);
    EXPECT_EQ(row, 1);
    ticks(6 * 31);
    updateinfo();
    EXPECT_EQ(row, 32);

    // The song change of the show: quiet, stop, the second song.
    SP_QUIET = 1;
    testing::internal::CaptureStdout();
    stopmusic();
    ASSERT_EQ(run(startmusic2), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The second song's values: no orders, one instrument, speed 3.
    EXPECT_EQ(SP_SONGLENGTH, 0);
    EXPECT_EQ(SP_INSTRUMENTCOUNT, 1);
    EXPECT_EQ(SP_SPEEDDEFAULT, 3);
}

TEST_F(MusicDriverTest, UnreadableDataFileEndsWithTheFormatMessage) {
    // Status 0, with the player's message following the loading line.
    set_data_file_path("/nonexistent/VORN.EXE");
    SP_QUIET = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(run(startmusic), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "DEMO_INIT: LOADING MUSIC\nSP_ERROR: MUSIC FORMAT UNKNOWN OR MUSIC FILE NOT FOUND!");
}

// A data file that ends before the second song: the player is given what was
// read (nothing), not the first song left in the buffer, and refuses it.
TEST_F(MusicDriverTest, SecondSongMissingEndsWithTheFormatMessage) {
    Module first;
    write_data_file(build(first), build(first));
    // Cutting the file at ofs2 leaves the second song no bytes at all.
    std::filesystem::resize_file(file, ofs2);
    SP_GUSBASE = 0;
    testing::internal::CaptureStdout();
    ASSERT_EQ(run(startmusic), -1);
    // Discards the output of the first start.
    testing::internal::GetCapturedStdout();
    SP_QUIET = 0;
    stopmusic();
    testing::internal::CaptureStdout();
    EXPECT_EQ(run(startmusic2), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "SP_ERROR: MUSIC FORMAT UNKNOWN OR MUSIC FILE NOT FOUND!");
}

}  // namespace
