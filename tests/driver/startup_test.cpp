// The program as a user runs it: start-up lines, exits and recordings.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "driver/demo.h"
#include "driver/memory.h"
#include "platform/host.h"
#include "platform/host_headless.h"
#include "platform/machine.h"
#include "platform/vga.h"

namespace {

// status is the exit code, or -1 when the process did not exit normally, e.g. when killed by a
// signal.
struct ProgramRun {
    int status;
    std::string out;
};

// Runs build/vorn with `args` in `dir`, standard output captured, the command
// line led by `prefix` (e.g. "timeout 20 ").
ProgramRun vorn(const std::string& args, const std::string& dir = VORN_BUILD_DIR, const std::string& prefix = "") {
    // Standard error goes to /dev/null, so only standard output lands in `out`. The prefix comes
    // before the program so a command such as timeout can wrap it.
    const std::string cmd = "cd '" + dir + "' && " + prefix + "'" VORN_BUILD_DIR "/vorn' " + args + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    const int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// A missing file reads as an empty string, which the tests take to mean the file was not written.
std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(Startup, PrintsItsLinesInOrderAndRecords) {
    const std::string dir = ::testing::TempDir() + "rec-startup";
    // The directory is removed first so files from an earlier run can't make the file checks pass.
    std::system(("rm -rf '" + dir + "'").c_str());
    const ProgramRun r = vorn("--headless --mode 4 --frames 5 --record '" + dir + "'");
    EXPECT_EQ(r.status, 0);
    const char* lines[] = {
        "\nDEMO_INIT: ALLOCATING MEMORY (8 MBYTES REQUIRED!)\n",
        "DEMO_INIT: INITIALIZING VIDEO SUBSYSTEM\n",
        "SV_INIT: LINEAR FRAMEBUFFER AT 3584 MB\n",
        "SV_INIT: [ 18 BIT TRUECOLOR, MODE X          ] \n",
        "         [ 32 BIT TRUECOLOR, VESA, LINEAR    ]\n",
        "DEMO_INIT: GENERATING SURFACE PATTERNS\n",
        "DEMO_INIT: LOADING GRAPHICS\n",
    };
    // Each line is searched for from where the previous one was found, so the lines must appear in
    // this order. When a line is missing, `at` stays put and the later lines are still checked.
    std::size_t at = 0;
    for (const char* line : lines) {
        const std::size_t found = r.out.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << "in:\n" << r.out;
        if (found != std::string::npos) at = found;
    }
    // With --frames 5 the recording must hold a frame numbered 5 and a non-empty audio file.
    EXPECT_FALSE(read_file(dir + "/frame-000005.png").empty());
    EXPECT_FALSE(read_file(dir + "/audio.wav").empty());
}

TEST(Startup, MissingDataFile) {
    const ProgramRun r = vorn("--headless --mode 0 --data /nonexistent/VORN.EXE");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Overlay file not found, terminating...\n"), std::string::npos) << r.out;
}

// No data file anywhere: the show's own line on standard output, and one
// line on standard error naming both places looked in and how to make it.
TEST(Startup, MissingDataFileSaysWhereItLooked) {
    // The pid makes the directories unique to this process, so test runs going on at the same time
    // don't share them.
    const std::string tag = std::to_string(getpid());
    const std::string program_dir = ::testing::TempDir() + "lone-program-" + tag,
                      here = ::testing::TempDir() + "lone-here-" + tag;
    // The program is copied alone into a fresh directory and started from another empty one, so
    // neither place holds a data file.
    std::system(("rm -rf '" + program_dir + "' '" + here + "' && mkdir -p '" + program_dir + "' '" + here +
                 "' && cp '" VORN_BUILD_DIR "/vorn' '" + program_dir + "/'")
                    .c_str());
    // Redirections apply left to right: 2>&1 sends standard error to the pipe, then >out.txt moves
    // standard output to the file. The pipe therefore carries only the error text.
    const std::string cmd = "cd '" + here + "' && '" + program_dir + "/vorn' --headless --mode 0 2>&1 >out.txt";
    FILE* p = popen(cmd.c_str(), "r");
    std::string err;
    char line[1024];
    while (std::fgets(line, sizeof line, p)) err += line;
    const int status = pclose(p);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // Exactly one newline means the error message is a single line.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    for (const std::string& part :
         {here, program_dir, std::string("VORN.EXE"), std::string("--target data"), std::string("--data FILE")})
        EXPECT_NE(err.find(part), std::string::npos) << part << " is not in: " << err;
    EXPECT_NE(read_file(here + "/out.txt").find("Overlay file not found, terminating...\n"), std::string::npos);
    std::system(("rm -rf '" + program_dir + "' '" + here + "'").c_str());
}

// A FIFO or a device named as the data file is refused with a message, not
// waited on or read without end.
TEST(Startup, DataFileThatIsNotAFile) {
    const std::string fifo = ::testing::TempDir() + "vorn-fifo.exe";
    std::remove(fifo.c_str());
    // Opening a FIFO for reading blocks until a writer appears, and /dev/zero reads without end.
    // The timeout ends the run if the program does either.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& data : {fifo, std::string("/dev/zero")}) {
        const ProgramRun r =
            vorn("--headless --mode 0 --frames 3 --data '" + data + "'", VORN_BUILD_DIR, "timeout 20 ");
        EXPECT_EQ(r.status, 1) << data;
        EXPECT_NE(r.out.find("Overlay file " + data + " cannot be opened (not a regular file), terminating...\n"),
                  std::string::npos)
            << r.out;
    }
    std::remove(fifo.c_str());
}

TEST(Startup, TwoHeadlessRunsRecordTheSameFrames) {
    const std::string a = ::testing::TempDir() + "rec-a", b = ::testing::TempDir() + "rec-b";
    std::system(("rm -rf '" + a + "' '" + b + "'").c_str());
    ASSERT_EQ(vorn("--headless --mode 2 --frames 12 --record '" + a + "'").status, 0);
    ASSERT_EQ(vorn("--headless --mode 2 --frames 12 --record '" + b + "'").status, 0);
    int compared = 0;
    // Frames 0 through 12 are compared. A frame missing from both runs compares equal as two empty
    // strings, so `compared` requires at least four frames that were really written.
    for (int f = 0; f <= 12; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06d.png", f);
        const std::string fa = read_file(a + name), fb = read_file(b + name);
        EXPECT_EQ(fa, fb) << name;
        if (!fa.empty()) ++compared;
    }
    EXPECT_GE(compared, 4);
    EXPECT_EQ(read_file(a + "/audio.wav"), read_file(b + "/audio.wav"));
}

TEST(Startup, CommandLineErrors) {
    for (const char* args : {"--mode 9", "--keys 5:nokey", "--frames x", "--bogus", "--record /tmp/x", "--headless=1",
                             "--mode=", "--scale blurry", "--volume 101", "--volume=-1"}) {
        const ProgramRun r = vorn(args);
        EXPECT_EQ(r.status, 2) << args;
    }
    EXPECT_EQ(vorn("--help").status, 0);
    // The name=value form is accepted for options that take a value. --headless=1 and --mode=
    // above are rejected, so a flag takes no value and an empty value is refused.
    EXPECT_EQ(vorn("--headless --mode=0 --frames=3 --keys=2:x").status, 0);
    EXPECT_NE(vorn("--version").out.find("vorn "), std::string::npos);
}

// Out of memory: text output only, no mode set, status 0.
TEST(Startup, AllocationFailure) {
    struct Case {
        const char* name;
        std::size_t limit;
    } cases[] = {
        {"the buffers themselves", 1000000},
        {"the 700,000 bytes to spare", 2067336 + 100000},
    };
    for (const auto& c : cases) {
        Options options;
        options.headless = true;
        HeadlessHost host(options);
        // The show runs in-process, so the host and the heap limit are set before demo_main. Both
        // are undone afterwards, the limit by setting it back to 0.
        machine_reset();
        machine_set_host(&host);
        set_show_heap_limit(c.limit);
        ::testing::internal::CaptureStdout();
        int status = -1;
        try {
            // demo_main is expected to end through ProgramExit. If it returned instead, status
            // would stay -1 and the check below would fail.
            demo_main();
        } catch (const ProgramExit& e) {
            status = e.status;
        }
        const std::string out = ::testing::internal::GetCapturedStdout();
        set_show_heap_limit(0);
        machine_set_host(nullptr);
        EXPECT_EQ(status, 0) << c.name;
        const std::size_t a = out.find("DEMO_INIT: NOT ENOUGH MEMORY!\n");
        const std::size_t b = out.find("DEMO_DEINIT: RELEASING MEMORY\n");
        EXPECT_NE(a, std::string::npos) << c.name << out;
        EXPECT_NE(b, std::string::npos) << c.name << out;
        EXPECT_LT(a, b);
        // No video line in the output and the CRTC register still holding its text-mode value show
        // the failure came before any mode was set.
        EXPECT_EQ(out.find("INITIALIZING VIDEO"), std::string::npos) << c.name;
        EXPECT_EQ(vga_crtc(9), 0x4F) << "still in text mode";
        // pic1 left null shows no graphics buffer was kept.
        EXPECT_EQ(pic1, nullptr);
    }
}

}  // namespace

namespace {
TEST(Startup, WindowWithoutADisplaySaysSo) {
    // With no display variables and no SDL video driver named, the windowed run cannot open a
    // window. It must exit with 1 and print one line of error that points to --headless.
    const std::string cmd = "cd '" VORN_BUILD_DIR
                            "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ./vorn --mode 0 2>&1 >/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    // buf starts zeroed and n is at most 511, so the terminator always falls inside the buffer.
    // Output past 511 bytes is not read.
    char buf[512] = {0};
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, p);
    buf[n] = 0;
    const int status = pclose(p);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string err(buf);
    EXPECT_NE(err.find("--headless"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}
}  // namespace

namespace {
// The data file is found in the current directory whatever the case of its
// name, else beside the program.
TEST(Startup, FindsTheDataFile) {
    const std::string here = ::testing::TempDir() + "lookup-here", empty = ::testing::TempDir() + "lookup-empty";
    std::system(("rm -rf '" + here + "' '" + empty + "' && mkdir -p '" + here + "' '" + empty + "'").c_str());
    // A damaged file in the current directory must be the one read, not the good one beside the program.
    {
        // The file uses a lower-case name while the program uses VORN.EXE, so finding it tests the
        // case-blind lookup. Being too short, it must be reported as damaged with status 1.
        std::ofstream f(here + "/vorn.exe", std::ios::binary);
        f << "too short";
    }
    const ProgramRun local = vorn("--headless --mode 0 --frames 3", here);
    EXPECT_EQ(local.status, 1);
    EXPECT_NE(local.out.find("vorn.exe is damaged"), std::string::npos) << local.out;
    // From an empty directory the program falls back to the data file beside it in the build
    // directory, so it runs without any overlay message.
    const ProgramRun beside = vorn("--headless --mode 0 --frames 3", empty);
    EXPECT_EQ(beside.status, 0) << beside.out;
    EXPECT_EQ(beside.out.find("Overlay file"), std::string::npos) << beside.out;
}
}  // namespace

namespace {
// The contact sheet: one labelled cell per scene that ran, five to a row.
TEST(Startup, ContactSheetOfTheScenesThatRan) {
    const std::string sheet = ::testing::TempDir() + "sheet.png";
    std::remove(sheet.c_str());
    // 1700 frames are enough for scenes 1 to 6 to start.
    const ProgramRun r = vorn("--headless --mode 4 --frames 1700 --contact-sheet '" + sheet + "'");
    EXPECT_EQ(r.status, 0);
    const std::string png = read_file(sheet);
    ASSERT_GT(png.size(), 24u);
    // Reads a big-endian 32-bit value. In a PNG, bytes 16 and 20 are the width and height in the
    // IHDR chunk that follows the 8-byte signature.
    auto be32 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(png[at])) << 24 |
               static_cast<unsigned>(static_cast<unsigned char>(png[at + 1])) << 16 |
               static_cast<unsigned>(static_cast<unsigned char>(png[at + 2])) << 8 |
               static_cast<unsigned>(static_cast<unsigned char>(png[at + 3]));
    };
    // Scenes 1 to 6 start before retrace 1,700: two rows of 320 x 240 cells with 8-pixel gaps.
    EXPECT_EQ(be32(16), 5u * 320 + 6 * 8);
    // Two rows of 240 with three 8-pixel gaps give 504. The width above is 5*320 + 6*8 = 1648.
    EXPECT_EQ(be32(20), 2u * 240 + 3 * 8);
}
}  // namespace
