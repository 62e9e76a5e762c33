#include "platform/runner.h"

#include <sys/wait.h>
#include <unistd.h>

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
    machine_reset();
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
    if (const int refused = host.start(&error)) {
        std::fprintf(stderr, "vorn: %s\n", error.c_str());
        return refused;
    }
    host.position_probe = show.position;
    int status = run_once(host, show);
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
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("vorn: pipe");
        return 1;
    }
    const pid_t child = fork();
    if (child < 0) {
        std::perror("vorn: fork");
        return 1;
    }
    if (child == 0) {
        close(fds[0]);
        FILE* out = fdopen(fds[1], "w");
        Options first = options;
        first.record_dir.clear();
        HeadlessHost host(first);
        host.on_scene = [&](int scene, std::uint64_t retrace) {
            std::fprintf(out, "%d %llu\n", scene, static_cast<unsigned long long>(retrace));
        };
        const int status = run_headless(show, host);
        std::fprintf(out, "0 %llu\n", static_cast<unsigned long long>(retraces_passed()));
        std::fclose(out);
        std::fflush(stdout);
        _exit(status);
    }
    close(fds[1]);
    FILE* in = fdopen(fds[0], "r");
    std::vector<std::pair<int, unsigned long long>> starts;
    int scene;
    unsigned long long retrace;
    while (std::fscanf(in, "%d %llu", &scene, &retrace) == 2) starts.emplace_back(scene, retrace);
    std::fclose(in);
    int child_status = 0;
    waitpid(child, &child_status, 0);
    if (starts.size() < 2) {
        std::fprintf(stderr, "vorn: the show ran no scene, so there is no contact sheet to make\n");
        return 1;
    }
    std::map<std::uint64_t, int> wanted;  // middle retrace -> index of the cell
    std::vector<SheetCell> cells;
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
        const std::uint64_t mid = (starts[i].second + starts[i + 1].second) / 2;
        if (wanted.count(mid)) continue;
        wanted[mid] = static_cast<int>(cells.size());
        cells.push_back({starts[i].first, {}});
    }
    Options second = options;
    second.record_dir.clear();
    HeadlessHost host(second);
    host.on_frame = [&](const std::uint8_t* rgb, std::uint64_t number) {
        auto it = wanted.find(number);
        if (it != wanted.end()) cells[it->second].rgb.assign(rgb, rgb + SCREEN_WIDTH * SCREEN_HEIGHT * 3);
    };
    const int status = run_headless(show, host);
    for (SheetCell& c : cells)
        if (c.rgb.empty()) c.rgb.assign(SCREEN_WIDTH * SCREEN_HEIGHT * 3, 0);
    if (!write_contact_sheet(options.contact_sheet, cells)) {
        std::fprintf(stderr, "vorn: cannot write %s\n", options.contact_sheet.c_str());
        return 1;
    }
    std::fprintf(stderr, "vorn: contact sheet of %zu scenes written to %s\n", cells.size(), options.contact_sheet.c_str());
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
    const int status = run_once(host, show);
    if (status != 2) host.finish();
    machine_set_host(nullptr);
    return status;
}
