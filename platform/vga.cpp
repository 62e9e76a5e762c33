// The virtual graphics card. One device answers the VGA ports; its memory is
// four 64 KiB planes (the standard modes), a text buffer and a linear frame
// buffer that the VESA modes use (windowed through 0xA0000 or linear).
#include "platform/vga.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/vga_card.h"

using vga_card::Screen;
using vga_card::text_dac_index;
using vga_card::Vga;
using vga_card::vga;

namespace {

// Sixteen red, green and blue triples indexed by colour number; load_default_dac copies three
// bytes of each.
const byte ega_colours[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

// Rebuilds all 768 DAC bytes. In the text layout every entry is zeroed and colour c lands at entry
// text_dac_index[c], where the text and 16-colour scanouts look it up. In the graphics layout the
// 16 colours fill entries 0..15, a grey ramp fills 16..31 and generated hues fill 32..255.
void load_default_dac(bool text_mode) {
    auto& dac = vga->dac;
    // Makes the next scanout rebuild its RGB colour table from these bytes.
    vga->dac_changed = true;
    dac.fill(0);
    if (text_mode) {
        // The 64-entry EGA-compatible table: the 16 colours at their attribute places.
        for (int c = 0; c < 16; ++c) std::memcpy(&dac[3 * text_dac_index[c]], ega_colours[c], 3);
        return;
    }
    for (int c = 0; c < 16; ++c) std::memcpy(&dac[3 * c], ega_colours[c], 3);
    for (int i = 0; i < 16; ++i) {  // grey ramp
        // The ramp spans the 6-bit range: i = 0 gives 0, i = 1 gives 4, i = 15 gives 63.
        const byte g = static_cast<byte>(i * 63 / 15);
        dac[3 * (16 + i)] = dac[3 * (16 + i) + 1] = dac[3 * (16 + i) + 2] = g;
    }
    for (int i = 32; i < 256; ++i) {  // hues at three brightnesses
        // h is the step within a block of 24 and level is the block number: index 32 is h 0, level
        // 0, while index 255 is h 7, level 9. peak falls by 7 per level, from 63 down to 0.
        const int h = (i - 32) % 24, level = (i - 32) / 24;
        const int peak = 63 - level * 7;
        // seg picks one of six sectors of the colour wheel and f is how far into it. With peak 63
        // and h = 5, seg is 1 and f is 15, giving red 48 and green 63.
        const int seg = h / 4, f = (h % 4) * peak / 4;
        int r = 0, g = 0, b = 0;
        switch (seg) {
        case 0:
            r = peak;
            g = f;
            break;
        case 1:
            r = peak - f;
            g = peak;
            break;
        case 2:
            g = peak;
            b = f;
            break;
        case 3:
            g = peak - f;
            b = peak;
            break;
        case 4:
            b = peak;
            r = f;
            break;
        default:
            b = peak - f;
            r = peak;
            break;
        }
        dac[3 * i] = static_cast<byte>(r);
        dac[3 * i + 1] = static_cast<byte>(g);
        dac[3 * i + 2] = static_cast<byte>(b);
    }
}

// Fills only the 80 x 25 cells (4000 bytes) of the 32 KiB text buffer with spaces in attribute
// 0x07.
void clear_text() {
    for (int i = 0; i < 80 * 25; ++i) {
        vga->text[2 * i] = ' ';
        vga->text[2 * i + 1] = 0x07;
    }
}

// The card is there from program start; machine_reset() powers it on again.
struct PowerOn {
    // vga is constant-initialised to nullptr before any dynamic initialiser runs, so this test
    // sees whether the card already exists.
    PowerOn() {
        if (!vga) vga_reset();
    }
} power_on;

}  // namespace

// Replaces the whole card state with a fresh Vga. The old card is detached from its ports before a
// new one is made and the old one deleted. The same three port ranges are then attached to the new
// card, mode 03h is set and the clock is given monitor_scanout.
void vga_reset() {
    if (!vga) {
        vga = new Vga;
    } else {
        port_detach(vga);
        Vga* old = vga;
        vga = new Vga;
        delete old;
    }
    // Sequencer, DAC and other registers at 0x3C0..0x3CF; the CRTC index and data ports and Input
    // Status 1 follow.
    port_attach(0x3C0, 0x3CF, vga);
    port_attach(0x3D4, 0x3D5, vga);
    port_attach(0x3DA, 0x3DA, vga);
    vga_bios_set_mode(0x03);
    clock_set_monitor(vga_card::monitor_scanout);
}

// Every mode starts from cleared sequencer and CRTC registers and cleared planes, and the VESA
// window state is reset. Only text mode clears the text buffer and homes the cursor; the cursor
// shape is reset in every mode.
void vga_bios_set_mode(byte mode) {
    vga->vesa_linear = false;
    vga->bank_base = 0;
    vga->crtc.fill(0);
    vga->seq.fill(0);
    // Map mask with all four planes enabled, so unchained writes reach every plane.
    vga->seq[2] = 0x0F;
    vga->crtc[0x17] = 0xA3;
    for (auto& p : vga->planes) p.fill(0);
    vga->cursor.shape = 0x0607;
    switch (mode) {
    case 0x13:
        vga->screen = Screen::Vga256;
        vga->seq[4] = 0x0E;  // chain-4, odd/even off, extended memory
        // The low five bits of register 9 plus one give the scanout's row repeat: 0x41 shows each
        // of 200 rows twice, filling 400 lines.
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
    // Any mode number not listed above lands here.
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

// Fills a VESA mode information block for the three modes the card knows.
bool vga_vesa_mode_info(word mode, byte* block) {
    word width, height;
    byte bits;
    // Masking keeps the mode number only, so 0x4101 and 0x8101 describe the same mode as 0x101.
    switch (mode & 0x1FF) {
    case 0x101:
        width = 640;
        height = 480;
        bits = 8;
        break;
    case 0x155:
        width = 320;
        height = 400;
        bits = 8;
        break;
    case 0x10F:
        width = 320;
        height = 200;
        // 24 or 32 bits, depending on vga_set_direct_colour_bytes.
        bits = static_cast<byte>(8 * vga->direct_bytes);
        break;
    default: return false;
    }
    // The caller's block must hold at least 256 bytes.
    std::memset(block, 0, 256);
    const word attributes = 0x009B;  // supported, colour, graphics, linear buffer available
    // For example, 640 * 1 = 640 bytes per line for 0x101, or 320 * 4 = 1280 bytes for 0x10F at
    // four bytes a pixel.
    const word bytes_per_line = static_cast<word>(width * (bits / 8));
    auto put16 = [&](int at, word v) {
        block[at] = static_cast<byte>(v);
        block[at + 1] = static_cast<byte>(v >> 8);
    };
    put16(0, attributes);
    block[2] = 0x07;  // window A: exists, readable, writable
    put16(4, VESA_WINDOW_GRANULARITY_KB);
    put16(6, 64);      // window size in KB
    put16(8, 0xA000);  // window A segment
    put16(16, bytes_per_line);
    put16(18, width);
    put16(20, height);
    block[24] = 1;  // planes
    block[25] = bits;
    block[27] = bits == 8 ? 4 : 6;  // memory model: packed pixel / direct colour
    const dword lfb = PHYS_LINEAR_FB;
    std::memcpy(block + 40, &lfb, 4);
    return true;
}

// Unknown numbers return false and leave the card unchanged. Otherwise the screen switches, the
// window returns to bank 0 and the registers are set as for chained graphics.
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
    // Bit 14 selects the linear frame buffer; the 32-bit direct-colour scanout reads byte order
    // from it.
    vga->vesa_linear = mode & 0x4000;
    vga->bank_base = 0;
    vga->seq.fill(0);
    vga->seq[2] = 0x0F;
    vga->seq[4] = 0x0E;
    vga->crtc.fill(0);
    // Row repeat 2 for the 320 x 200 mode (200 rows on 400 lines) and 1 otherwise.
    vga->crtc[9] = s == Screen::Vesa320x200Direct ? 0x41 : 0x40;
    vga->crtc[0x17] = 0xA3;
    // Bit 15 set keeps the frame buffer's contents.
    if (!(mode & 0x8000)) std::fill(vga->linear.begin(), vga->linear.end(), 0);
    // The direct-colour mode stores RGB in its pixels, so the DAC is left untouched.
    if (s != Screen::Vesa320x200Direct) load_default_dac(false);
    return true;
}

void vga_vesa_set_window(word position) {
    // Window A moves in 64 KiB steps: position 3 puts bank_base at 196608.
    vga->bank_base = static_cast<dword>(position) * VESA_WINDOW_GRANULARITY_KB * 1024;
}

// Any value other than 4 selects 3 bytes per pixel.
void vga_set_direct_colour_bytes(int bytes) { vga->direct_bytes = bytes == 4 ? 4 : 3; }

namespace {

// Splits [offset, offset + length) of the 64 KiB window, whose offsets wrap,
// into runs that do not wrap: run(window offset, index into the caller's
// bytes, length).
template <typename Run>
void window_runs(dword offset, std::size_t length, Run run) {
    // Splits a range so that no run crosses the window's end. For example, offset 0xFFF0 with
    // length 0x20 gives run(0xFFF0, 0, 0x10) and then run(0, 0x10, 0x10). A length of 0 makes no
    // calls.
    std::size_t done = 0;
    while (done < length) {
        const dword o = (offset + static_cast<dword>(done)) & 0xFFFF;
        // Each run ends by 0x10000, so copies into a 64 KiB plane never run past it.
        const std::size_t n = std::min<std::size_t>(length - done, 0x10000 - o);
        run(o, done, n);
        done += n;
    }
}

// The VESA modes' bytes behind window offset `o` (a run from there stays
// inside the frame buffer: banks start on 64 KiB boundaries).
byte* vesa_window(dword o) { return &vga->linear[(vga->bank_base + o) % LINEAR_FB_SIZE]; }

}  // namespace

// Routes a write by mode: VESA modes go into the banked frame buffer, chain-4 spreads bytes across
// the planes, and planar modes copy into every plane the map mask enables.
void vga_window_write(dword offset, const byte* source, std::size_t length) {
    window_runs(offset, length, [&](dword o, std::size_t at, std::size_t n) {
        const byte* s = source + at;
        if (vga->vesa()) {
            std::memcpy(vesa_window(o), s, n);
        } else if (vga->chained()) {
            // In chain-4, address o maps to plane o & 3 at byte o >> 2: address 5 is plane 1, byte
            // 1.
            for (std::size_t i = 0; i < n; ++i, ++o) vga->planes[o & 3][o >> 2] = s[i];
        } else {
            // Only the low four bits of sequencer register 2 select planes.
            const byte mask = vga->seq[2] & 15;
            for (int p = 0; p < 4; ++p)
                if (mask & (1 << p)) std::memcpy(&vga->planes[p][o], s, n);
        }
    });
}

// Same routing as vga_window_write, with one value repeated instead of source bytes.
void vga_window_fill(dword offset, byte value, std::size_t length) {
    window_runs(offset, length, [&](dword o, std::size_t, std::size_t n) {
        if (vga->vesa()) {
            std::memset(vesa_window(o), value, n);
        } else if (vga->chained()) {
            for (std::size_t i = 0; i < n; ++i, ++o) vga->planes[o & 3][o >> 2] = value;
        } else {
            const byte mask = vga->seq[2] & 15;
            for (int p = 0; p < 4; ++p)
                if (mask & (1 << p)) std::memset(&vga->planes[p][o], value, n);
        }
    });
}

// Reads back through the same window mapping as vga_window_write.
void vga_window_read(dword offset, byte* destination, std::size_t length) {
    window_runs(offset, length, [&](dword o, std::size_t at, std::size_t n) {
        byte* d = destination + at;
        if (vga->vesa()) {
            std::memcpy(d, vesa_window(o), n);
        } else if (vga->chained()) {
            for (std::size_t i = 0; i < n; ++i, ++o) d[i] = vga->planes[o & 3][o >> 2];
        } else {
            std::memcpy(d, &vga->planes[0][o], n);
        }
    });
}

// These pointers and references refer to the current card object; vga_reset deletes it, so any
// taken earlier must be fetched again.
byte* vga_text_memory() { return vga->text.data(); }
byte* vga_linear_memory() { return vga->linear.data(); }
TextCursor& vga_cursor() { return vga->cursor; }
const byte* vga_dac() { return vga->dac.data(); }
// Indices past the 0x19 CRTC registers read as 0xFF, as the data port does.
byte vga_crtc(byte index) { return index < vga->crtc.size() ? vga->crtc[index] : 0xFF; }
// Only the low three bits select a register, as the index port keeps them.
byte vga_sequencer(byte index) { return vga->seq[index & 7]; }
