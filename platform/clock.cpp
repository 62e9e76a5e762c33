/*
 * Keeps the retrace count, and at each retrace lets the host wait for it. When the host wants that
 * retrace's picture, the monitor draws into one shared 640 x 400 RGB buffer, which is handed to
 * the host; input is then polled.
 */
#include "platform/clock.h"

#include <vector>

#include "platform/host.h"

namespace {
std::uint64_t retraces = 0;
Host* current_host = nullptr;
MonitorScanout monitor = nullptr;
std::vector<std::uint8_t> picture(SCREEN_WIDTH* SCREEN_HEIGHT * 3);
}  // namespace

std::uint64_t retraces_passed() { return retraces; }

void wait_next_retrace() {
    const std::uint64_t number = retraces;
    if (current_host) current_host->wait_for_retrace(number);
    retraces = number + 1;
    if (current_host) {
        if (current_host->wants_picture(number)) {
            if (monitor) monitor(picture.data(), number);
            current_host->show_frame(picture.data(), number);
        }
        current_host->poll_input();
    }
}

void machine_set_host(Host* host) { current_host = host; }
Host* machine_host() { return current_host; }
bool machine_pictures_wanted() { return !current_host || current_host->wants_pictures(); }

void clock_set_monitor(MonitorScanout scanout) { monitor = scanout; }

void clock_reset() { retraces = 0; }
