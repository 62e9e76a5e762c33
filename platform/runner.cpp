/*
 * Runs the show and picks its host from the options: a contact sheet, a headless host or a window.
 * Each run resets the machine and the show, points the machine at the host, and calls the show's
 * main until it returns or unwinds. A ProgramExit gives the exit status. Any other std::exception
 * is printed and gives status 2, which skips the host's finish step. In the window, a SceneRestart
 * thrown out of a run restarts the host at that scene, and the show runs again from the start.
 */
#include "platform/runner.h"

#include <cstdio>
#include <exception>
#include <map>
#include <vector>

#include "platform/contact_sheet.h"
#include "platform/host.h"
#include "platform/host_headless.h"
#include "platform/host_window.h"
#include "platform/machine.h"
#include "platform/vga.h"

namespace {

// Runs the show once on `host`; returns its exit status.
int run_once(Host& host, const ShowEntry& show) {
    // Resetting before each run clears state left from an earlier pass, such as the contact
    // sheet's first run or a scene restart.
    machine_reset();
    show.reset();
    machine_set_host(&host);
    int status = 0;
    try {
        show.main();
    } catch (const ProgramExit& e) {
        status = e.status;
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "vorn: %s\n", e.what());
        status = 2;
    }
    return status;
}

int run_headless(const ShowEntry& show, HeadlessHost& host) {
    std::string error;
    // A refusal from start is a nonzero status, returned as the exit status.
    if (const int refused = host.start(&error)) {
        std::fprintf(stderr, "vorn: %s\n", error.c_str());
        return refused;
    }
    host.position_probe = show.position;
    int status = run_once(host, show);
    // After status 2 the host is not finished. A failed finish turns any other status into 1.
    if (status != 2 && !host.finish(&error)) {
        std::fprintf(stderr, "vorn: %s\n", error.c_str());
        status = 1;
    }
    machine_set_host(nullptr);
    return status;
}

// Two runs of the same deterministic show: the first finds where every scene
// starts and ends, the second keeps the frame from the middle of each.
int run_contact_sheet(const Options& options, const ShowEntry& show) {
    std::vector<std::pair<int, std::uint64_t>> starts;
    {
        Options first = options;
        // Neither pass records, so only the sheet is written.
        first.record_dir.clear();
        HeadlessHost host(first);
        host.on_scene = [&](int scene, std::uint64_t retrace) { starts.emplace_back(scene, retrace); };
        run_headless(show, host);
        // The retrace at the end of the show is added as a closing mark so that the last scene has
        // an end. Its scene number 0 never becomes a cell, because the loop below stops one short.
        starts.emplace_back(0, retraces_passed());
    }
    if (starts.size() < 2) {
        std::fprintf(stderr, "vorn: the show ran no scene, so there is no contact sheet to make\n");
        return 1;
    }
    std::map<std::uint64_t, int> wanted;  // middle retrace -> index of the cell
    std::vector<SheetCell> cells;
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
        // For example, a scene starting at retrace 100 followed by one at 301 gives a middle of
        // 200.
        const std::uint64_t mid = (starts[i].second + starts[i + 1].second) / 2;
        // Scenes with the same middle, such as empty scenes, share one cell, which is labelled
        // with the first of them.
        if (wanted.count(mid)) continue;
        wanted[mid] = static_cast<int>(cells.size());
        cells.push_back({starts[i].first, {}});
    }
    Options second = options;
    second.record_dir.clear();
    HeadlessHost host(second);
    host.on_frame = [&](const std::uint8_t* rgb, std::uint64_t number) {
        auto it = wanted.find(number);
        // A frame is SCREEN_WIDTH x SCREEN_HEIGHT pixels of 3 RGB bytes.
        if (it != wanted.end()) cells[it->second].rgb.assign(rgb, rgb + SCREEN_WIDTH * SCREEN_HEIGHT * 3);
    };
    // Tells the host which frame numbers the sheet needs.
    host.frame_wanted = [&](std::uint64_t number) { return wanted.count(number) != 0; };
    const int status = run_headless(show, host);
    for (SheetCell& c : cells)
        if (c.rgb.empty()) c.rgb.assign(SCREEN_WIDTH * SCREEN_HEIGHT * 3, 0);
    if (!write_contact_sheet(options.contact_sheet, cells)) {
        std::fprintf(stderr, "vorn: cannot write %s\n", options.contact_sheet.c_str());
        return 1;
    }
    std::fprintf(stderr, "vorn: contact sheet of %zu scenes written to %s\n", cells.size(),
                 options.contact_sheet.c_str());
    return status;
}

}  // namespace

int run_show(const Options& options, const ShowEntry& show) {
    if (!options.contact_sheet.empty()) return run_contact_sheet(options, show);
    if (options.headless) {
        HeadlessHost host(options);
        return run_headless(show, host);
    }
    WindowHost host(options);
    std::string error;
    if (!host.start(&error)) {
        std::fprintf(stderr, "vorn: %s\n", error.c_str());
        return 1;
    }
    int status = 0;
    for (;;) {
        try {
            status = run_once(host, show);
            // Finish only after a run that did not fail with an exception.
            if (status != 2) host.finish();
            break;
        } catch (const SceneRestart& jump) {
            // Back to a scene: the show again from the start, up to it.
            host.restart(jump.scene);
        }
    }
    machine_set_host(nullptr);
    return status;
}
