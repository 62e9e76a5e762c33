// The lettering picture (file 6): ten lines of pale, hard-edged capitals on black.
// The show lays 18-row windows of it over its effects and copies only bytes of 150
// or more, so every letter pixel has all three channels at 150 or more and every
// other pixel is black: no anti-aliased fringe.
#include <stdexcept>

#include "content/generators.h"
#include "content/lettering_layout.h"
#include "content/text_files.h"
#include "content/text_render.h"

namespace {

constexpr int W = 320, H = 300;
constexpr int cap_rows = 12;  // height of a capital in picture rows

}  // namespace

Bytes make_lettering_picture() {
    const std::vector<std::string> lines = read_text_lines("lettering.txt");
    if (lines.size() != lettering_layout::line_count) throw std::runtime_error("lettering.txt: expected ten lines");
    Image img(W, H);
    const TextStyle style{fonts::nimbus_narrow_bold, 22, 17, 0.6f};
    for (int i = 0; i < lettering_layout::line_count; ++i) {
        const int top = lettering_layout::line_rows[i];
        // Capitals centred in the 18-row window: rows top+3 .. top+14.
        const float middle = top + 3 + cap_rows / 2.0f;
        Mask cov = text_coverage(style, lines[static_cast<std::size_t>(i)], W, H, W / 2.0f, middle);
        for (int y = top; y < top + lettering_layout::window_rows; ++y) {
            const float t = clamp01((y - (top + 3)) / static_cast<float>(cap_rows - 1));
            // White at the top of the letters to pale ice blue, then a warm pale band.
            const Rgb c = ramp({{0.0f, rgb(255, 255, 255)},
                                {0.55f, rgb(175, 225, 255)},
                                {0.62f, rgb(255, 240, 190)},
                                {1.0f, rgb(255, 200, 165)}},
                               t);
            for (int x = 0; x < W; ++x)
                if (cov.at(x, y) >= 0.5f) img.at(x, y) = c;
        }
        for (int y = 0; y < H; ++y) {  // nothing of the line may fall outside its window
            if (y >= top && y < top + lettering_layout::window_rows) continue;
            for (int x = 0; x < W; ++x)
                if (cov.at(x, y) >= 0.5f)
                    throw std::runtime_error("lettering.txt: line " + std::to_string(i + 1) + " is too tall");
        }
    }
    return to_rgb_bytes(img);
}
