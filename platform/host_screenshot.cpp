/*
 * Saves the window's current picture as a PNG in the current directory, stretched from 640 x 400
 * to 1280 x 960 by copying the nearest source pixel. claim_name reserves a time-stamped name by
 * creating the file, and write_screenshot then fills that file.
 */
#include "platform/host_screenshot.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <vector>

#include "platform/clock.h"
#include "platform/png.h"

namespace {

std::vector<std::uint8_t> stretch_to_4x3(const std::uint8_t* rgb) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(SCREENSHOT_WIDTH) * SCREENSHOT_HEIGHT * 3);
    for (int y = 0; y < SCREENSHOT_HEIGHT; ++y) {
        const std::uint8_t* src =
            rgb + static_cast<std::size_t>(y * SCREEN_HEIGHT / SCREENSHOT_HEIGHT) * SCREEN_WIDTH * 3;
        std::uint8_t* dst = out.data() + static_cast<std::size_t>(y) * SCREENSHOT_WIDTH * 3;
        for (int x = 0; x < SCREENSHOT_WIDTH; ++x) {
            // x*640/1280 is x/2, so every column is doubled.
            const std::uint8_t* p = src + (x * SCREEN_WIDTH / SCREENSHOT_WIDTH) * 3;
            dst[3 * x] = p[0];
            dst[3 * x + 1] = p[1];
            dst[3 * x + 2] = p[2];
        }
    }
    return out;
}

// A name not yet taken, claimed by creating the file.
std::string claim_name() {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    for (int n = 1; n < 100; ++n) {
        char name[64];
        if (n == 1)
            std::snprintf(name, sizeof name, "vorn-%s.png", stamp);
        else
            std::snprintf(name, sizeof name, "vorn-%s-%d.png", stamp, n);
        // O_EXCL makes the create fail when the name exists, so two screenshots in the same second
        // get -2, -3 and so on instead of overwriting each other.
        const int fd = open(name, O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd >= 0) {
            close(fd);
            return name;
        }
    }
    // After 99 taken names it gives up, and write_screenshot returns false.
    return "";
}

}  // namespace

bool write_screenshot(const std::uint8_t* rgb, std::string* path) {
    const std::string name = claim_name();
    if (name.empty()) return false;
    char dir[PATH_MAX];
    *path = getcwd(dir, sizeof dir) ? std::string(dir) + "/" + name : name;
    const std::vector<std::uint8_t> picture = stretch_to_4x3(rgb);
    PngOptions options;
    options.level = 6;
    return write_png(name, picture.data(), SCREENSHOT_WIDTH, SCREENSHOT_HEIGHT, options);
}
