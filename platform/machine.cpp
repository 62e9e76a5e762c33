#include "platform/machine.h"

#include <vector>

#include "platform/gf1.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/pit.h"
#include "platform/services.h"
#include "platform/vga.h"

namespace {
std::uint64_t retraces = 0;
Host* current_host = nullptr;
std::vector<std::uint8_t> picture(SCREEN_WIDTH * SCREEN_HEIGHT * 3);
}

std::uint64_t retraces_passed() { return retraces; }

void wait_next_retrace() {
    const std::uint64_t number = retraces;
    if (current_host) current_host->wait_for_retrace(number);
    retraces = number + 1;
    if (current_host) {
        vga_scanout(picture.data(), number);
        current_host->show_frame(picture.data(), number);
        current_host->poll_input();
    }
}

void machine_set_host(Host* host) { current_host = host; }
Host* machine_host() { return current_host; }

void machine_reset() {
    retraces = 0;
    vga_reset();
    keyboard_clear();
    pit_reset();
    services_reset();
    gf1_install(gf1_default_base());
}
