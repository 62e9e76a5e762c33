// The end screen: 19 rows of 80 text cells (character, attribute). The KELVO logo
// is set in half-block "pixels" (two a cell, each 8 x 8 on screen) with a chrome
// gradient: light cyan over cyan above the horizon, magenta over light magenta
// below, and a dark grey shadow; under it a line of letters.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "content/generators.h"
#include "content/text_render.h"

namespace {

constexpr int cols = 80, rows = 19;
constexpr int logo_top = 4;    // first text row of the logo
constexpr int logo_rows = 10;  // text rows of the logo, 20 half-block pixels

enum : std::uint8_t {
    full = 219,
    lower = 220,
    upper = 223,
    cyan = 3,
    magenta = 5,
    grey = 7,
    dark = 8,
    light_cyan = 11,
    light_magenta = 13,
    light_cyan_on_cyan = 59,
    light_magenta_on_magenta = 93,
    dark_on_grey = 120,
};

// Colour of logo pixel row p (0..19): the chrome gradient.
std::uint8_t chrome(int p) {
    if (p <= 4) return light_cyan;
    if (p <= 9) return cyan;
    if (p <= 14) return magenta;
    return light_magenta;
}

void put(Bytes& img, int row, int col, std::uint8_t ch, std::uint8_t attr) {
    img[(static_cast<std::size_t>(row) * cols + col) * 2] = ch;
    img[(static_cast<std::size_t>(row) * cols + col) * 2 + 1] = attr;
}

void put_text(Bytes& img, int row, int col, const std::string& s, std::uint8_t attr) {
    for (std::size_t i = 0; i < s.size(); ++i)
        put(img, row, col + static_cast<int>(i), static_cast<std::uint8_t>(s[i]), attr);
}

// One cell from its upper and lower pixel colours (0: empty).
void put_pixels(Bytes& img, int row, int col, std::uint8_t top, std::uint8_t bottom) {
    if (!top && !bottom) return;
    if (top == bottom) return put(img, row, col, full, top);
    if (!bottom) return put(img, row, col, upper, top);
    if (!top) return put(img, row, col, lower, bottom);
    if (top == light_cyan && bottom == cyan) return put(img, row, col, upper, light_cyan_on_cyan);
    if (top == magenta && bottom == light_magenta) return put(img, row, col, lower, light_magenta_on_magenta);
    if (top == grey && bottom == dark) return put(img, row, col, lower, dark_on_grey);
    // Any other pair: the lower colour fills the cell's lower half, the upper one wins.
    return put(img, row, col, upper, top);
}

}  // namespace

Bytes make_endscreen_image() {
    Bytes img(static_cast<std::size_t>(cols) * rows * 2);
    for (std::size_t i = 0; i < img.size(); i += 2) img[i] = ' ', img[i + 1] = grey;

    // The logo as a pixel mask, 80 x 20.
    const int ph = logo_rows * 2;
    Mask big(cols * 4, ph * 4);
    TextStyle style{fonts::gothic_demi, 76, 112, 8};
    draw_text_centred(big, style, "KELVO", cols * 2.0f, ph * 2.0f);
    Mask logo = downsample(big, 4);
    auto on = [&](int x, int y) { return logo.get(x, y) >= 0.5f; };

    std::uint8_t pix[logo_rows * 2 + 2][cols] = {};
    for (int y = 0; y < ph + 2; ++y)
        for (int x = 0; x < cols; ++x) {
            if (y < ph && on(x, y))
                pix[y][x] = chrome(y);
            else if (on(x - 1, y - 1))  // shadow falling to the lower right
                pix[y][x] = dark;
        }
    for (int r = 0; r < logo_rows + 1; ++r)
        for (int x = 0; x < cols; ++x) put_pixels(img, logo_top + r, x, pix[2 * r][x], pix[2 * r + 1][x]);

    // A horizon of shades under the logo, the title in its gap, and a line of letters.
    for (int x = 6; x < 74; ++x) {
        const int edge = std::min(x - 6, 73 - x);
        put(img, 15, x, edge < 6 ? 176 : (edge < 16 ? 177 : 178), edge < 16 ? dark : grey);
    }
    put_text(img, 15, 33, "  v o r n  ", light_cyan);
    put_text(img, 16, 26, "thanks for watching", grey);
    put_text(img, 16, 46, " - kelvo", light_magenta);
    for (std::size_t i = 1; i < img.size(); i += 2) {
        std::uint8_t a = img[i];
        if (a != cyan && a != magenta && a != grey && a != dark && a != light_cyan && a != light_magenta &&
            a != light_cyan_on_cyan && a != light_magenta_on_magenta && a != dark_on_grey)
            throw std::logic_error("end screen: attribute outside the palette");
    }
    return img;
}
