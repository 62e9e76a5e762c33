/*
 * Builds a grid of pictures, five to a row on a dark grey background, each box-filtered to 320 x
 * 240 with its scene number printed in a black box at its top left, and writes the grid as a PNG.
 */
#include "platform/contact_sheet.h"

#include <string>

#include "platform/cp437_font.h"
#include "platform/png.h"
#include "platform/vga.h"

namespace {

constexpr int CELL_W = 320, CELL_H = 240, GAP = 8, COLUMNS = 5;

// Box-filters the 640 x 400 picture to 320 x 240 (its 4:3 shape).
void shrink(const std::uint8_t* src, std::uint8_t* sheet, int sheet_w, int ox, int oy) {
    for (int y = 0; y < CELL_H; ++y) {
        // 400 rows map to 240 unevenly: cell row 0 averages source row 0 alone and row 1 averages
        // rows 1 and 2, so count is 2 or 4.
        const int y0 = y * SCREEN_HEIGHT / CELL_H, y1 = (y + 1) * SCREEN_HEIGHT / CELL_H;
        for (int x = 0; x < CELL_W; ++x) {
            int sum[3] = {0, 0, 0}, count = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = 2 * x; sx < 2 * x + 2; ++sx, ++count)
                    for (int c = 0; c < 3; ++c) sum[c] += src[(sy * SCREEN_WIDTH + sx) * 3 + c];
            std::uint8_t* d = sheet + ((oy + y) * sheet_w + ox + x) * 3;
            for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(sum[c] / count);
        }
    }
}

void label(std::uint8_t* sheet, int sheet_w, int ox, int oy, const std::string& text) {
    // The box is 8 pixels per character plus 6 wide and 18 high; glyphs start 3 pixels in and 1
    // down, with bit 7 leftmost.
    const int w = 8 * static_cast<int>(text.size()) + 6, h = 18;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* d = sheet + ((oy + y) * sheet_w + ox + x) * 3;
            d[0] = d[1] = d[2] = 0;
        }
    for (std::size_t i = 0; i < text.size(); ++i)
        for (int line = 0; line < 16; ++line) {
            const unsigned char bits = cp437_font[static_cast<unsigned char>(text[i])][line];
            for (int px = 0; px < 8; ++px)
                if (bits & (0x80 >> px)) {
                    std::uint8_t* d = sheet + ((oy + 1 + line) * sheet_w + ox + 3 + 8 * static_cast<int>(i) + px) * 3;
                    d[0] = 255;
                    d[1] = 255;
                    d[2] = 85;
                }
        }
}

}  // namespace

bool write_contact_sheet(const std::string& path, const std::vector<SheetCell>& cells) {
    const int count = static_cast<int>(cells.size());
    // Zero cells still give one empty row; 7 cells give 2 rows and a 1648 x 504 sheet.
    const int rows = count ? (count + COLUMNS - 1) / COLUMNS : 1;
    const int w = COLUMNS * CELL_W + (COLUMNS + 1) * GAP, h = rows * CELL_H + (rows + 1) * GAP;
    std::vector<std::uint8_t> sheet(static_cast<std::size_t>(w) * h * 3, 24);
    for (int i = 0; i < count; ++i) {
        const int ox = GAP + (i % COLUMNS) * (CELL_W + GAP), oy = GAP + (i / COLUMNS) * (CELL_H + GAP);
        shrink(cells[i].rgb.data(), sheet.data(), w, ox, oy);
        label(sheet.data(), w, ox, oy, std::to_string(cells[i].scene));
    }
    return write_png(path, sheet.data(), w, h);
}
