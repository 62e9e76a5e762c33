// The monitor: what the card's memory, DAC and CRTC put on the screen, as a
// 640 x 400 RGB picture. Each distinct source row is made once in a line
// buffer and copied to every monitor line that shows it (the CRTC's maximum
// scan line repeats rows); the DAC is turned into 8-bit RGB only when it
// has changed.
#include <bit>
#include <cstring>

#include "platform/cp437_font.h"
#include "platform/vga.h"
#include "platform/vga_card.h"

static_assert(std::endian::native == std::endian::little, "pixels are stored as little-endian words");

using namespace vga_card;

namespace {

constexpr int LINE = SCREEN_WIDTH * 3;  // bytes of one monitor line

inline std::uint32_t to8(byte v6) { return static_cast<std::uint32_t>((v6 & 63) * 255 / 63); }

// The DAC's 256 colours as r | g << 8 | b << 16.
std::uint32_t colours[256];

void update_colours() {
    if (!vga->dac_changed) return;
    for (int i = 0; i < 256; ++i)
        colours[i] = to8(vga->dac[3 * i]) | to8(vga->dac[3 * i + 1]) << 8 | to8(vga->dac[3 * i + 2]) << 16;
    vga->dac_changed = false;
}

// A line being made: 640 pixels and room for the word the last one writes past its end.
struct Row {
    alignas(8) std::uint8_t bytes[LINE + 8];
    // Pixel x in colour c (the fourth byte written is overwritten by the next pixel).
    void put1(int x, std::uint32_t c) { std::memcpy(bytes + 3 * x, &c, 4); }
    // Pixels 2x and 2x + 1 in colour c.
    void put2(int x, std::uint32_t c) {
        const std::uint64_t w = c | static_cast<std::uint64_t>(c) << 24;
        std::memcpy(bytes + 6 * x, &w, 8);
    }
};

// Fills the picture line by line: `source(l)` tells which source row line l
// shows, `make(r, row)` draws source row r. Lines that show the same row as
// the line above are copies of it.
template <typename Source, typename Make>
void scan_rows(std::uint8_t* rgb, Source source, Make make) {
    Row row;
    int shown = -1;
    for (int l = 0; l < SCREEN_HEIGHT; ++l) {
        std::uint8_t* out = rgb + l * LINE;
        const int r = source(l);
        if (l > 0 && r == shown) {
            std::memcpy(out, out - LINE, LINE);
            continue;
        }
        make(r, row);
        std::memcpy(out, row.bytes, LINE);
        shown = r;
    }
}

int row_repeat() { return (vga->crtc[9] & 31) + 1; }

void scan_text(std::uint8_t* rgb, std::uint64_t retrace) {
    const bool blink_on = ((retrace >> 5) & 1) == 0;
    const bool cursor_on = ((retrace >> 4) & 1) == 0 && !(vga->cursor.shape & 0x2000);
    const int cstart = ((vga->cursor.shape >> 8) & 31) * 2, cend = (vga->cursor.shape & 31) * 2 + 1;
    Row row;
    for (int r = 0; r < 25; ++r) {
        for (int line = 0; line < 16; ++line) {
            for (int c = 0; c < 80; ++c) {
                const byte ch = vga->text[2 * (80 * r + c)];
                const byte attr = vga->text[2 * (80 * r + c) + 1];
                const std::uint32_t fg = colours[text_dac_index[attr & 15]];
                const std::uint32_t bg = colours[text_dac_index[(attr >> 4) & 7]];
                const bool hide_fg = (attr & 0x80) && !blink_on;
                const bool cursor_here = cursor_on && r == vga->cursor.row && c == vga->cursor.column;
                std::uint32_t bits = hide_fg ? 0 : cp437_font[ch][line];
                if (cursor_here && line >= cstart && line <= cend) bits = 0xFF;
                for (int px = 0; px < 8; ++px) {
                    const std::uint32_t on = 0u - ((bits >> (7 - px)) & 1u);
                    row.put1(8 * c + px, (fg & on) | (bg & ~on));
                }
            }
            std::memcpy(rgb + (16 * r + line) * LINE, row.bytes, LINE);
        }
    }
}

void scan_vga256(std::uint8_t* rgb) {
    const int rep = row_repeat();
    const dword start = vga->crtc[0x0C] << 8 | vga->crtc[0x0D];
    scan_rows(
        rgb, [rep](int l) { return l / rep; },
        [start](int r, Row& row) {
            const dword at = start + static_cast<dword>(r) * 80;
            for (int k = 0; k < 80; ++k) {
                const dword a = (at + static_cast<dword>(k)) & 0xFFFF;
                for (int p = 0; p < 4; ++p) row.put2(4 * k + p, colours[vga->planes[p][a]]);
            }
        });
}

void scan_vga16(std::uint8_t* rgb) {
    scan_rows(
        rgb, [](int l) { return l * 480 / SCREEN_HEIGHT; },
        [](int r, Row& row) {
            for (int xx = 0; xx < 640; ++xx) {
                const int at = r * 80 + (xx >> 3), shift = 7 - (xx & 7);
                int v = 0;
                for (int p = 0; p < 4; ++p) v |= ((vga->planes[p][at] >> shift) & 1) << p;
                row.put1(xx, colours[text_dac_index[v]]);
            }
        });
}

void scan_vesa8(std::uint8_t* rgb, int width, int height) {
    const int rep = row_repeat();
    auto source = [height, rep](int l) { return height == 480 ? l * 480 / SCREEN_HEIGHT : l / rep; };
    scan_rows(rgb, source, [width, height](int r, Row& row) {
        if (r >= height) {  // below the picture: colour 0
            for (int x = 0; x < 320; ++x) row.put2(x, colours[0]);
            return;
        }
        const byte* p = &vga->linear[static_cast<std::size_t>(r) * width];
        if (width == 640) {
            for (int x = 0; x < 640; ++x) row.put1(x, colours[p[x]]);
        } else {
            for (int x = 0; x < 320; ++x) row.put2(x, colours[p[x]]);
        }
    });
}

// The direct-colour row: each pixel's three bytes, in the order the pixel
// size and the access give them, shown twice.
template <int BYTES, bool SWAP>
void direct_row(int r, Row& row) {
    if (r >= 200) {
        std::memset(row.bytes, 0, LINE);
        return;
    }
    const byte* p = &vga->linear[static_cast<std::size_t>(r) * 320 * BYTES];
    for (int x = 0; x < 320; ++x, p += BYTES) {
        std::uint32_t w;
        std::memcpy(&w, p, 4);  // the frame buffer goes on far past the picture
        if (SWAP) w = (w & 0xFF) << 16 | (w & 0xFF00) | (w >> 16 & 0xFF);
        row.put2(x, w & 0xFFFFFF);
    }
}

void scan_direct(std::uint8_t* rgb) {
    const int rep = row_repeat();
    auto source = [rep](int l) { return l / rep; };
    if (vga->direct_bytes == 3)
        scan_rows(rgb, source, direct_row<3, false>);
    else if (vga->vesa_linear)
        scan_rows(rgb, source, direct_row<4, false>);
    else
        scan_rows(rgb, source, direct_row<4, true>);  // windowed 32-bit pixels are blue, green, red
}

}  // namespace

void vga_scanout(std::uint8_t* rgb, std::uint64_t retrace) {
    update_colours();
    switch (vga->screen) {
    case Screen::Text: scan_text(rgb, retrace); break;
    case Screen::Vga256: scan_vga256(rgb); break;
    case Screen::Vga16: scan_vga16(rgb); break;
    case Screen::Vesa640x480x8: scan_vesa8(rgb, 640, 480); break;
    case Screen::Vesa320x400x8: scan_vesa8(rgb, 320, 400); break;
    case Screen::Vesa320x200Direct: scan_direct(rgb); break;
    }
}

// The text screens (start-up, menu, end screen) stand still for long
// stretches: one that shows just what was drawn last time (the same cells and
// colours, the same blink and cursor phase where they matter) is not drawn again.
void vga_card::monitor_scanout(std::uint8_t* rgb, std::uint64_t retrace) {
    Vga::TextShown& last = vga->text_shown;
    if (vga->screen != Screen::Text) {
        last.valid = false;
        vga_scanout(rgb, retrace);
        return;
    }
    bool blinking = false;
    for (int i = 1; i < 4000 && !blinking; i += 2) blinking = (vga->text[i] & 0x80) != 0;
    const bool blink_on = blinking && ((retrace >> 5) & 1) == 0;
    const bool cursor_on = ((retrace >> 4) & 1) == 0 && !(vga->cursor.shape & 0x2000);
    const bool same = last.valid && last.blink_on == blink_on && last.cursor_on == cursor_on &&
                      last.cursor.row == vga->cursor.row && last.cursor.column == vga->cursor.column &&
                      last.cursor.shape == vga->cursor.shape &&
                      std::memcmp(last.cells.data(), vga->text.data(), last.cells.size()) == 0 && last.dac == vga->dac;
    if (same) return;
    vga_scanout(rgb, retrace);
    last.valid = true;
    last.blink_on = blink_on;
    last.cursor_on = cursor_on;
    last.cursor = vga->cursor;
    std::memcpy(last.cells.data(), vga->text.data(), last.cells.size());
    last.dac = vga->dac;
}
