// vorn: plays the show in a window, or headless on a virtual clock.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <strings.h>

#include "driver/demo.h"
#include "driver/loader.h"
#include "platform/options.h"
#include "platform/runner.h"

namespace {

std::string directory_of_program() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string path(buf, static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The data file in `dir`, its name compared without regard to case.
std::string find_in(const std::string& dir) {
    std::string found;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (strcasecmp(e->d_name, "vorn.exe") == 0) {
                found = dir + "/" + e->d_name;
                break;
            }
        }
        closedir(d);
    }
    return found;
}

std::string song_position() {
    return "order " + std::to_string(position) + " row " + std::to_string(row);
}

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
    if (data.empty()) data = find_in(".");
    if (data.empty()) data = find_in(directory_of_program());
    if (data.empty()) data = find_in(directory_of_program() + "/../share/vorn");  // installed
    if (data.empty()) data = "VORN.EXE";  // not there: the first load says so
    set_data_file_path(data.c_str());
    // The virtual PC is set up like a machine with the card installed: its
    // AUTOEXEC.BAT names the card's port. A value from the real environment wins.
    setenv("ULTRASND", "220,1,1,11,5", 0);
    return run_show(options, ShowEntry{demo_main, song_position});
}
