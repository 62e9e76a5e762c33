// The graphics card's state (vga_card.cpp), shared by the card (vga.cpp) and
// the monitor's scanout (vga_scanout.cpp). Nothing else includes this.
#pragma once
#include <array>
#include <cstdint>

#include "platform/clock.h"
#include "platform/memory_map.h"
#include "platform/ports.h"
#include "platform/text_cursor.h"
#include "platform/types.h"
#include "platform/zeroed_buffer.h"

namespace vga_card {

enum class Screen { Text, Vga256, Vga16, Vesa640x480x8, Vesa320x400x8, Vesa320x200Direct };

struct Vga final : PortDevice {
    Screen screen = Screen::Text;
    std::array<byte, 8> seq{};
    std::array<byte, 0x19> crtc{};
    byte seq_index = 0, crtc_index = 0;
    std::array<byte, 768> dac{};
    bool dac_changed = true;  // the scanout's colour table is to be made anew
    int dac_write = 0, dac_read = 0;
    int retrace_reads = 0;  // reads of Input Status 1 left that see the retrace
    std::array<std::array<byte, 65536>, 4> planes{};
    std::array<byte, 32768> text{};
    ZeroedBuffer<byte> linear{LINEAR_FB_SIZE};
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
        case 0x3D5:
            if (crtc_index < crtc.size()) crtc[crtc_index] = v;
            break;
        case 0x3C7: dac_read = v * 3; break;
        case 0x3C8: dac_write = v * 3; break;
        case 0x3C9:
            dac[dac_write] = v & 63;
            dac_write = (dac_write + 1) % 768;
            dac_changed = true;
            break;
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
        case 0x3C9: {
            byte v = dac[dac_read];
            dac_read = (dac_read + 1) % 768;
            return v;
        }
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
    bool vesa() const {
        return screen == Screen::Vesa640x480x8 || screen == Screen::Vesa320x400x8 ||
               screen == Screen::Vesa320x200Direct;
    }
};

extern Vga* vga;

// The monitor as the clock runs it, into the clock's own picture, which keeps
// what was drawn last: a text screen that shows just what was drawn last time
// is not drawn again (vga_scanout.cpp).
void monitor_scanout(std::uint8_t* rgb, std::uint64_t retrace);
// Where the attribute controller of the text modes sends the 16 colours.
extern const byte text_dac_index[16];

}  // namespace vga_card
