// The virtual graphics card. One device answers the VGA ports; its memory is
// four 64 KiB planes (the standard modes), a text buffer and a linear frame
// buffer that the VESA modes use (windowed through 0xA0000 or linear).
#include "platform/vga.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/cp437_font.h"
#include "platform/memory_map.h"
#include "platform/ports.h"

namespace {

enum class Screen { Text, Vga256, Vga16, Vesa640x480x8, Vesa320x400x8, Vesa320x200Direct };

struct Vga final : PortDevice {
    Screen screen = Screen::Text;
    std::array<byte, 8> seq{};
    std::array<byte, 0x19> crtc{};
    byte seq_index = 0, crtc_index = 0;
    std::array<byte, 768> dac{};
    int dac_write = 0, dac_read = 0;
    int retrace_reads = 0;  // reads of Input Status 1 left that see the retrace
    std::array<std::array<byte, 65536>, 4> planes{};
    std::array<byte, 32768> text{};
    std::vector<byte> linear = std::vector<byte>(LINEAR_FB_SIZE);
    dword bank_base = 0;
    bool vesa_linear = false;
    int direct_bytes = 3;
    TextCursor cursor;

    // What the monitor last drew of a text screen into the clock's picture
    // (see monitor_scanout).
    struct TextShown {
        bool valid = false;
        bool blink_on = false, cursor_on = false;
        TextCursor cursor;
        std::array<byte, 4000> cells{};
        std::array<byte, 768> dac{};
    } text_shown;

    void write8(word port, byte v) override {
        switch (port) {
        case 0x3C4: seq_index = v & 7; break;
        case 0x3C5: seq[seq_index] = v; break;
        case 0x3D4: crtc_index = v; break;
        case 0x3D5: if (crtc_index < crtc.size()) crtc[crtc_index] = v; break;
        case 0x3C7: dac_read = v * 3; break;
        case 0x3C8: dac_write = v * 3; break;
        case 0x3C9: dac[dac_write] = v & 63; dac_write = (dac_write + 1) % 768; break;
        default: break;
        }
    }

    byte read8(word port) override {
        switch (port) {
        case 0x3C4: return seq_index;
        case 0x3C5: return seq[seq_index];
        case 0x3D4: return crtc_index;
        case 0x3D5: return crtc_index < crtc.size() ? crtc[crtc_index] : 0xFF;
        case 0x3C8: return static_cast<byte>(dac_write / 3);
        case 0x3C9: { byte v = dac[dac_read]; dac_read = (dac_read + 1) % 768; return v; }
        case 0x3DA:
            // The retrace is an instant: a read outside it waits for the next
            // one, which is then seen (bits 3 and 0) by that read and the next.
            if (retrace_reads == 0) {
                wait_next_retrace();
                retrace_reads = 2;
            }
            --retrace_reads;
            return 0x09;
        default: return 0xFF;
        }
    }

    bool chained() const { return seq[4] & 0x08; }
    bool vesa() const { return screen == Screen::Vesa640x480x8 || screen == Screen::Vesa320x400x8 ||
                               screen == Screen::Vesa320x200Direct; }

    byte* window_byte(dword o) {
        if (vesa()) return &linear[(bank_base + o) % LINEAR_FB_SIZE];
        return nullptr;
    }

    void window_put(dword o, byte v) {
        o &= 0xFFFF;
        if (byte* p = window_byte(o)) { *p = v; return; }
        if (chained()) { planes[o & 3][o >> 2] = v; return; }
        const byte mask = seq[2] & 15;
        for (int p = 0; p < 4; ++p)
            if (mask & (1 << p)) planes[p][o] = v;
    }

    byte window_get(dword o) {
        o &= 0xFFFF;
        if (byte* p = window_byte(o)) return *p;
        if (chained()) return planes[o & 3][o >> 2];
        return planes[0][o];
    }
};

Vga* vga = nullptr;

const byte ega_colours[16][3] = {
    {0, 0, 0}, {0, 0, 42}, {0, 42, 0}, {0, 42, 42}, {42, 0, 0}, {42, 0, 42}, {42, 21, 0}, {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};
// Where the attribute controller of the text modes sends the 16 colours.
const byte text_dac_index[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

void load_default_dac(bool text_mode) {
    auto& dac = vga->dac;
    dac.fill(0);
    if (text_mode) {
        // The 64-entry EGA-compatible table: the 16 colours at their attribute places.
        for (int c = 0; c < 16; ++c)
            std::memcpy(&dac[3 * text_dac_index[c]], ega_colours[c], 3);
        return;
    }
    for (int c = 0; c < 16; ++c) std::memcpy(&dac[3 * c], ega_colours[c], 3);
    for (int i = 0; i < 16; ++i) {  // grey ramp
        const byte g = static_cast<byte>(i * 63 / 15);
        dac[3 * (16 + i)] = dac[3 * (16 + i) + 1] = dac[3 * (16 + i) + 2] = g;
    }
    for (int i = 32; i < 256; ++i) {  // hues at three brightnesses
        const int h = (i - 32) % 24, level = (i - 32) / 24;
        const int peak = 63 - level * 7;
        const int seg = h / 4, f = (h % 4) * peak / 4;
        int r = 0, g = 0, b = 0;
        switch (seg) {
        case 0: r = peak; g = f; break;
        case 1: r = peak - f; g = peak; break;
        case 2: g = peak; b = f; break;
        case 3: g = peak - f; b = peak; break;
        case 4: b = peak; r = f; break;
        default: b = peak - f; r = peak; break;
        }
        dac[3 * i] = static_cast<byte>(r);
        dac[3 * i + 1] = static_cast<byte>(g);
        dac[3 * i + 2] = static_cast<byte>(b);
    }
}

inline std::uint8_t to8(byte v6) { return static_cast<std::uint8_t>((v6 & 63) * 255 / 63); }

void put_pixel2(std::uint8_t* line, int x, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::uint8_t* p = line + 6 * x;
    p[0] = p[3] = r;
    p[1] = p[4] = g;
    p[2] = p[5] = b;
}

void scan_text(std::uint8_t* rgb, std::uint64_t retrace) {
    const bool blink_on = ((retrace >> 5) & 1) == 0;
    const bool cursor_on = ((retrace >> 4) & 1) == 0 && !(vga->cursor.shape & 0x2000);
    for (int r = 0; r < 25; ++r) {
        for (int c = 0; c < 80; ++c) {
            const byte ch = vga->text[2 * (80 * r + c)];
            const byte attr = vga->text[2 * (80 * r + c) + 1];
            const byte* fg = &vga->dac[3 * text_dac_index[attr & 15]];
            const byte* bg = &vga->dac[3 * text_dac_index[(attr >> 4) & 7]];
            const bool hide_fg = (attr & 0x80) && !blink_on;
            const bool cursor_here = cursor_on && r == vga->cursor.row && c == vga->cursor.column;
            const int cstart = ((vga->cursor.shape >> 8) & 31) * 2, cend = (vga->cursor.shape & 31) * 2 + 1;
            for (int line = 0; line < 16; ++line) {
                byte bits = hide_fg ? 0 : cp437_font[ch][line];
                if (cursor_here && line >= cstart && line <= cend) bits = 0xFF;
                std::uint8_t* out = rgb + ((16 * r + line) * SCREEN_WIDTH + 8 * c) * 3;
                for (int px = 0; px < 8; ++px) {
                    const byte* col = (bits & (0x80 >> px)) ? fg : bg;
                    out[3 * px] = to8(col[0]);
                    out[3 * px + 1] = to8(col[1]);
                    out[3 * px + 2] = to8(col[2]);
                }
            }
        }
    }
}

int row_repeat() { return (vga->crtc[9] & 31) + 1; }

void scan_vga256(std::uint8_t* rgb) {
    const int rep = row_repeat();
    const dword start = vga->crtc[0x0C] << 8 | vga->crtc[0x0D];
    for (int l = 0; l < SCREEN_HEIGHT; ++l) {
        const int r = l / rep;
        std::uint8_t* line = rgb + l * SCREEN_WIDTH * 3;
        for (int xx = 0; xx < 320; ++xx) {
            const byte v = vga->planes[xx & 3][(start + r * 80 + (xx >> 2)) & 0xFFFF];
            const byte* c = &vga->dac[3 * v];
            put_pixel2(line, xx, to8(c[0]), to8(c[1]), to8(c[2]));
        }
    }
}

void scan_vga16(std::uint8_t* rgb) {
    for (int l = 0; l < SCREEN_HEIGHT; ++l) {
        const int r = l * 480 / SCREEN_HEIGHT;
        std::uint8_t* out = rgb + l * SCREEN_WIDTH * 3;
        for (int xx = 0; xx < 640; ++xx) {
            int v = 0;
            for (int p = 0; p < 4; ++p)
                if (vga->planes[p][r * 80 + (xx >> 3)] & (0x80 >> (xx & 7))) v |= 1 << p;
            const byte* c = &vga->dac[3 * text_dac_index[v]];
            out[3 * xx] = to8(c[0]);
            out[3 * xx + 1] = to8(c[1]);
            out[3 * xx + 2] = to8(c[2]);
        }
    }
}

void scan_vesa8(std::uint8_t* rgb, int width, int height) {
    const int rep = row_repeat();
    for (int l = 0; l < SCREEN_HEIGHT; ++l) {
        const int r = height == 480 ? l * 480 / SCREEN_HEIGHT : l / rep;
        std::uint8_t* out = rgb + l * SCREEN_WIDTH * 3;
        for (int xx = 0; xx < SCREEN_WIDTH; ++xx) {
            const int sx = width == 640 ? xx : xx / 2;
            const byte v = r < height ? vga->linear[r * width + sx] : 0;
            const byte* c = &vga->dac[3 * v];
            out[3 * xx] = to8(c[0]);
            out[3 * xx + 1] = to8(c[1]);
            out[3 * xx + 2] = to8(c[2]);
        }
    }
}

void scan_direct(std::uint8_t* rgb) {
    const int rep = row_repeat();
    const int bpp = vga->direct_bytes;
    const bool swap = bpp == 4 && !vga->vesa_linear;  // windowed 32-bit pixels are blue, green, red
    for (int l = 0; l < SCREEN_HEIGHT; ++l) {
        const int r = l / rep;
        std::uint8_t* line = rgb + l * SCREEN_WIDTH * 3;
        for (int xx = 0; xx < 320; ++xx) {
            if (r >= 200) { put_pixel2(line, xx, 0, 0, 0); continue; }
            const byte* p = &vga->linear[(r * 320 + xx) * bpp];
            if (swap) put_pixel2(line, xx, p[2], p[1], p[0]);
            else put_pixel2(line, xx, p[0], p[1], p[2]);
        }
    }
}

void clear_text() {
    for (int i = 0; i < 80 * 25; ++i) {
        vga->text[2 * i] = ' ';
        vga->text[2 * i + 1] = 0x07;
    }
}

// The card is there from program start; machine_reset() powers it on again.
struct PowerOn {
    PowerOn() {
        if (!vga) vga_reset();
    }
} power_on;

}  // namespace

namespace {
void monitor_scanout(std::uint8_t* rgb, std::uint64_t retrace);
}

void vga_reset() {
    if (!vga) {
        vga = new Vga;
    } else {
        port_detach(vga);
        Vga* old = vga;
        vga = new Vga;
        delete old;
    }
    port_attach(0x3C0, 0x3CF, vga);
    port_attach(0x3D4, 0x3D5, vga);
    port_attach(0x3DA, 0x3DA, vga);
    vga_bios_set_mode(0x03);
    clock_set_monitor(monitor_scanout);
}

void vga_bios_set_mode(byte mode) {
    vga->vesa_linear = false;
    vga->bank_base = 0;
    vga->crtc.fill(0);
    vga->seq.fill(0);
    vga->seq[2] = 0x0F;
    vga->crtc[0x17] = 0xA3;
    for (auto& p : vga->planes) p.fill(0);
    vga->cursor.shape = 0x0607;
    switch (mode) {
    case 0x13:
        vga->screen = Screen::Vga256;
        vga->seq[4] = 0x0E;  // chain-4, odd/even off, extended memory
        vga->crtc[9] = 0x41;
        vga->crtc[0x14] = 0x40;
        load_default_dac(false);
        break;
    case 0x12:
        vga->screen = Screen::Vga16;
        vga->seq[4] = 0x06;
        vga->crtc[9] = 0x40;
        load_default_dac(true);
        break;
    default:  // 0x03 and anything else: 80 x 25 colour text
        vga->screen = Screen::Text;
        vga->seq[4] = 0x02;
        vga->crtc[9] = 0x4F;
        load_default_dac(true);
        clear_text();
        vga->cursor.column = vga->cursor.row = 0;
        break;
    }
}

bool vga_vesa_mode_info(word mode, byte* block) {
    word width, height;
    byte bits;
    switch (mode & 0x1FF) {
    case 0x101: width = 640; height = 480; bits = 8; break;
    case 0x155: width = 320; height = 400; bits = 8; break;
    case 0x10F: width = 320; height = 200; bits = static_cast<byte>(8 * vga->direct_bytes); break;
    default: return false;
    }
    std::memset(block, 0, 256);
    const word attributes = 0x009B;  // supported, colour, graphics, linear buffer available
    const word bytes_per_line = static_cast<word>(width * (bits / 8));
    auto put16 = [&](int at, word v) { block[at] = static_cast<byte>(v); block[at + 1] = static_cast<byte>(v >> 8); };
    put16(0, attributes);
    block[2] = 0x07;  // window A: exists, readable, writable
    put16(4, VESA_WINDOW_GRANULARITY_KB);
    put16(6, 64);         // window size in KB
    put16(8, 0xA000);     // window A segment
    put16(16, bytes_per_line);
    put16(18, width);
    put16(20, height);
    block[24] = 1;        // planes
    block[25] = bits;
    block[27] = bits == 8 ? 4 : 6;  // memory model: packed pixel / direct colour
    const dword lfb = PHYS_LINEAR_FB;
    std::memcpy(block + 40, &lfb, 4);
    return true;
}

bool vga_vesa_set_mode(word mode) {
    const word number = mode & 0x1FF;
    Screen s;
    switch (number) {
    case 0x101: s = Screen::Vesa640x480x8; break;
    case 0x155: s = Screen::Vesa320x400x8; break;
    case 0x10F: s = Screen::Vesa320x200Direct; break;
    default: return false;
    }
    vga->screen = s;
    vga->vesa_linear = mode & 0x4000;
    vga->bank_base = 0;
    vga->seq.fill(0);
    vga->seq[2] = 0x0F;
    vga->seq[4] = 0x0E;
    vga->crtc.fill(0);
    vga->crtc[9] = s == Screen::Vesa320x200Direct ? 0x41 : 0x40;
    vga->crtc[0x17] = 0xA3;
    if (!(mode & 0x8000)) std::fill(vga->linear.begin(), vga->linear.end(), 0);
    if (s != Screen::Vesa320x200Direct) load_default_dac(false);
    return true;
}

void vga_vesa_set_window(word position) {
    vga->bank_base = static_cast<dword>(position) * VESA_WINDOW_GRANULARITY_KB * 1024;
}

void vga_set_direct_colour_bytes(int bytes) { vga->direct_bytes = bytes == 4 ? 4 : 3; }

void vga_window_write(dword offset, const byte* source, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) vga->window_put(offset + static_cast<dword>(i), source[i]);
}

void vga_window_fill(dword offset, byte value, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) vga->window_put(offset + static_cast<dword>(i), value);
}

void vga_window_read(dword offset, byte* destination, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) destination[i] = vga->window_get(offset + static_cast<dword>(i));
}

byte* vga_text_memory() { return vga->text.data(); }
byte* vga_linear_memory() { return vga->linear.data(); }
TextCursor& vga_cursor() { return vga->cursor; }
const byte* vga_dac() { return vga->dac.data(); }
byte vga_crtc(byte index) { return index < vga->crtc.size() ? vga->crtc[index] : 0xFF; }
byte vga_sequencer(byte index) { return vga->seq[index & 7]; }

namespace {

// The monitor as the clock runs it, into the clock's own picture, which keeps
// what was drawn last. The text screens (start-up, menu, end screen) stand
// still for long stretches: one that shows just what was drawn last time
// (the same cells and colours, the same blink and cursor phase where they
// matter) is not drawn again.
void monitor_scanout(std::uint8_t* rgb, std::uint64_t retrace) {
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
    scan_text(rgb, retrace);
    last.valid = true;
    last.blink_on = blink_on;
    last.cursor_on = cursor_on;
    last.cursor = vga->cursor;
    std::memcpy(last.cells.data(), vga->text.data(), last.cells.size());
    last.dac = vga->dac;
}

}  // namespace

void vga_scanout(std::uint8_t* rgb, std::uint64_t retrace) {
    switch (vga->screen) {
    case Screen::Text: scan_text(rgb, retrace); break;
    case Screen::Vga256: scan_vga256(rgb); break;
    case Screen::Vga16: scan_vga16(rgb); break;
    case Screen::Vesa640x480x8: scan_vesa8(rgb, 640, 480); break;
    case Screen::Vesa320x400x8: scan_vesa8(rgb, 320, 400); break;
    case Screen::Vesa320x200Direct: scan_direct(rgb); break;
    }
}
