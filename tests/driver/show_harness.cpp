/*
 * Drives a single scene or the whole show in-process on a headless host, and checks the text-mode
 * end screen the show leaves behind. run() resets the machine and merges the mode-menu keys with
 * the test's keys into one schedule ordered by retrace. It then attaches a HarnessHost that passes
 * scene starts and the chosen frames to the harness callbacks, and turns the show's ProgramExit
 * into a status. Every retrace handed to a callback is counted from `start`, which run() takes at
 * its beginning. shows_end_screen compares text memory with the end-screen image, then checks on a
 * scanned-out picture that each full-block cell is one solid colour, the same for every block of
 * an attribute.
 */
#include "tests/driver/show_harness.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "driver/demo.h"
#include "driver/loader.h"
#include "driver/memory.h"
#include "driver/scenes.h"
#include "driver/show_reset.h"
#include "effects/endscreen.h"
#include "platform/host.h"
#include "platform/host_headless.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/physmem.h"
#include "platform/vga.h"
#include "video/drav20.h"
#include "video/vesa.h"

ShowHarness::ShowHarness(sdword chosen_mode) : mode(chosen_mode) {}

// Memory is freed here rather than at the end of run(), so a test can still read the show's
// buffers after run() returns (e.g. fontbuffer == pic3).
ShowHarness::~ShowHarness() {
    machine_set_host(nullptr);
    DeAllocateMem();
}

// The retrace count is rebased to run()'s start: with start 1000 and 1030 retraces passed, this
// gives 30.
std::uint64_t ShowHarness::retraces() const { return retraces_passed() - start; }

namespace {
// Forwards the show's scene starts and frames to the harness.
struct HarnessHost : HeadlessHost {
    HarnessHost(const Options& o, ShowHarness& h) : HeadlessHost(o), harness(h) {}
    // The base host handles the scene start before the test sees it. position is the driver's song
    // position at that moment.
    void scene_started(int number, const char* where) override {
        HeadlessHost::scene_started(number, where);
        if (harness.on_scene) harness.on_scene(number, position, harness.retraces());
    }
    void show_frame(const std::uint8_t* rgb, std::uint64_t number) override {
        HeadlessHost::show_frame(rgb, number);
        // Once part_done is set, on_frame is not called, so frames shown while host.finish() runs
        // are not reported. The frame number is rebased to start, as it is for frame_wanted.
        if (harness.on_frame && !harness.part_done && wanted(number)) harness.on_frame(rgb, number - harness.start);
    }
    // A frame that on_frame wants must be scanned out. Otherwise the base host decides, so
    // frame_wanted can spare scanouts of frames nobody looks at.
    bool wants_picture(std::uint64_t number) const override {
        return (harness.on_frame && wanted(number)) || HeadlessHost::wants_picture(number);
    }
    bool wants_pictures() const override { return harness.on_frame || HeadlessHost::wants_pictures(); }
    bool wanted(std::uint64_t number) const {
        return !harness.frame_wanted || harness.frame_wanted(number - harness.start);
    }
    ShowHarness& harness;
};
}  // namespace

int ShowHarness::run(const std::function<void()>& part, bool whole_show) {
    Options options;
    options.headless = true;
    machine_reset();
    if (whole_show) show_reset();
    // start is taken after the resets, so retrace 0 is where the part begins.
    start = retraces_passed();
    if (whole_show) {
        // The mode menu's answer, as --mode gives it.
        for (int d = 0; d < mode; ++d) options.keys.push_back({start + 1 + d, KEY_DOWN});
        options.keys.push_back({start + 1 + static_cast<std::uint64_t>(mode), KEY_ENTER});
    }
    // The test's keys are given relative to run() and shifted here to absolute retraces.
    for (ScheduledKey key : keys) options.keys.push_back({key.retrace + start, key.key});
    // A stable sort keeps keys due at the same retrace in the order they were added, so menu keys
    // come before test keys.
    std::stable_sort(options.keys.begin(), options.keys.end(),
                     [](const ScheduledKey& a, const ScheduledKey& b) { return a.retrace < b.retrace; });
    HarnessHost host(options, *this);
    std::string error;
    host.start(&error);
    machine_set_host(&host);
    set_data_file_path(VORN_BUILD_DIR "/VORN.EXE");
    int status = -1;
    part_done = false;
    try {
        // A lone scene needs the setup the show's start would do: buffers, the linear address read
        // from VESA mode info, the chosen video mode and a cleared fakebuffer.
        if (!whole_show) {
            AllocateMem();
            vesa_addy = 0;
            vesa_get_mode_info(0x101);
            linearaddress = vesa_addy;
            videomode = mode;
            std::memset(fakebuffer, 0, sizeof fakebuffer);
            setvmode(videomode);
        }
        part();
    } catch (const ProgramExit& e) {
        status = e.status;
    }
    // This is set before finish() so frames shown while the host winds down don't reach on_frame.
    part_done = true;
    host.finish(&error);
    machine_set_host(nullptr);
    return status;
}

std::vector<byte> text_screen() {
    // Two bytes per cell, character then attribute, for 4000 bytes in all.
    std::vector<byte> cells(80 * 25 * 2);
    phys_read(PHYS_TEXT_SCREEN, cells.data(), cells.size());
    return cells;
}

bool shows_end_screen(std::uint64_t retrace, std::string* why) {
    const std::vector<byte> cells = text_screen();
    // Only the first ENDSCREEN_SIZE bytes are compared, so the rows below the image may hold
    // anything.
    if (std::memcmp(cells.data(), ACiDDRAW_IMAGE, ENDSCREEN_SIZE) != 0) {
        *why = "the text screen's top 19 rows are not the end screen";
        return false;
    }
    std::vector<std::uint8_t> rgb(SCREEN_WIDTH * SCREEN_HEIGHT * 3);
    vga_scanout(rgb.data(), retrace);
    std::map<byte, std::uint32_t> colour_of;  // attribute -> colour of a full block
    int blocks = 0;
    for (int text_row = 0; text_row < ENDSCREEN_ROWS; ++text_row) {
        for (int column = 0; column < ENDSCREEN_COLUMNS; ++column) {
            const byte* cell = ACiDDRAW_IMAGE + 2 * (text_row * 80 + column);
            // Only cells holding character 219 are checked. Each of these should fill its whole 8
            // x 16 cell in one colour, which makes its attribute's colour readable from the
            // picture.
            if (cell[0] != 219) continue;
            std::uint32_t first = 0;
            for (int py = 0; py < 16; ++py) {
                for (int px = 0; px < 8; ++px) {
                    // The cell at (text_row, column) starts at pixel x = column*8, y =
                    // text_row*16. For example, row 2, column 3 starts at (24, 32).
                    const std::uint8_t* p = &rgb[((text_row * 16 + py) * SCREEN_WIDTH + column * 8 + px) * 3];
                    const std::uint32_t c = p[0] << 16 | p[1] << 8 | p[2];
                    if (py == 0 && px == 0) first = c;
                    if (c != first) {
                        *why = "the full block at text_row " + std::to_string(text_row) + ", column " +
                               std::to_string(column) + " is not one colour on the monitor";
                        return false;
                    }
                }
            }
            // A block whose foreground (the attribute's low four bits) is not 0 must not come out
            // black.
            if (first == 0 && (cell[1] & 15) != 0) {
                *why = "the full block at row " + std::to_string(row) + ", column " + std::to_string(column) +
                       " is black on the monitor";
                return false;
            }
            // The first block of each attribute sets the expected colour, and every later block of
            // that attribute must match it.
            auto [it, fresh] = colour_of.emplace(cell[1], first);
            if (!fresh && it->second != first) {
                *why = "two full blocks of attribute " + std::to_string(cell[1]) + " differ on the monitor";
                return false;
            }
            ++blocks;
        }
    }
    // An image with no full blocks would pass every check without testing anything, so it counts
    // as a failure.
    if (blocks == 0) {
        *why = "the end screen has no full blocks to look for";
        return false;
    }
    return true;
}
