// vorn: plays the show in a window, or headless on a virtual clock.
#include <cstdio>
#include <string>

#include "driver/demo.h"
#include "driver/loader.h"
#include "driver/show_reset.h"
#include "platform/environment.h"
#include "platform/options.h"
#include "platform/program_files.h"
#include "platform/runner.h"

namespace {

std::string song_position() { return "order " + std::to_string(position) + " row " + std::to_string(row); }

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parse_options(argc, argv, &options, &error)) {
        std::fprintf(stderr, "vorn: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(usage_text("vorn").c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("vorn %s\n", VORN_VERSION);
        return 0;
    }
    std::string data = options.data_file;
    if (data.empty()) data = find_program_file("vorn.exe");
    if (data.empty() || !program_file_readable(data)) {
        // The first load says so on the screen, as the show does; the user
        // also hears where we looked and how to make the file.
        say_data_file_missing(data);
        if (data.empty()) data = "VORN.EXE";
    }
    set_data_file_path(data.c_str());
    // The virtual PC is set up like a machine with the card installed: its
    // AUTOEXEC.BAT names the card's port. A value from the real environment wins.
    if (!environment_get("ULTRASND")) environment_set("ULTRASND", "220,1,1,11,5");
    return run_show(options, ShowEntry{demo_main, song_position, show_reset});
}
