#include "content/icon.h"

#include <algorithm>
#include <cmath>

#include "content/generators.h"

namespace {

constexpr int LOGO_WIDTH = 640;
constexpr int LOGO_HEIGHT = 100;
constexpr int TITLE_LEFT = 320;  // the right half holds the title
constexpr int TITLE_WIDTH = 320;

}  // namespace

Bytes make_icon(int size) {
    const Bytes logo = make_logo_picture();
    // The 320 x 100 half fills the 4:3 screen when the show scrolls to it.
    const int height = size * 3 / 4;
    const int top = (size - height) / 2;
    Bytes icon(static_cast<std::size_t>(size) * size * 4, 0);
    auto at = [&](int x, int y, int c) {
        x = std::clamp(x, 0, TITLE_WIDTH - 1);
        y = std::clamp(y, 0, LOGO_HEIGHT - 1);
        return static_cast<double>(logo[(static_cast<std::size_t>(y) * LOGO_WIDTH + TITLE_LEFT + x) * 3 + c]);
    };
    for (int y = 0; y < height; ++y) {
        // Each icon pixel averages the logo over its own footprint (a few
        // samples across, bilinear between rows), so thin strokes survive.
        const double sy = (y + 0.5) * LOGO_HEIGHT / height - 0.5;
        const int y0 = static_cast<int>(std::floor(sy));
        const double fy = sy - y0;
        for (int x = 0; x < size; ++x) {
            const double left = static_cast<double>(x) * TITLE_WIDTH / size;
            const double right = static_cast<double>(x + 1) * TITLE_WIDTH / size;
            const int taps = 4;
            std::uint8_t* out = &icon[(static_cast<std::size_t>(top + y) * size + x) * 4];
            for (int c = 0; c < 3; ++c) {
                double sum = 0;
                for (int t = 0; t < taps; ++t) {
                    const int sx = static_cast<int>(left + (right - left) * (t + 0.5) / taps);
                    sum += at(sx, y0, c) * (1 - fy) + at(sx, y0 + 1, c) * fy;
                }
                out[c] = static_cast<std::uint8_t>(std::lround(sum / taps));
            }
            out[3] = 255;
        }
    }
    return icon;
}
