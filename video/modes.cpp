// Start-up banner, the mode menu and mode set-up.
#include <cstdio>

#include "platform/physmem.h"
#include "platform/ports.h"
#include "platform/services.h"
#include "video/drav20.h"
#include "video/vesa.h"

// Set to 0 by dravinit and moved one menu line at a time, so it stays in 0..6 for setvmode and
// display.
sdword videomode = 0;
dword linearaddress = 0;

namespace {

const char banner[] = "KELVO INTEGRATED DEMO ENGINE (TARN) 1.4 INITIALIZATION IN PROGRESS, PLEASE WAIT!";
constexpr byte BAR_ATTRIBUTE = 0x5D;  // light magenta on magenta
constexpr byte PLAIN_ATTRIBUTE = 0x07;
constexpr int MENU_FIRST_ROW = 4;

// The index goes to 0x3D4 before the value goes to 0x3D5, because the data port writes whichever
// register the index port selected last.
void crtc(byte index, byte value) {
    outp(0x3D4, index);
    outp(0x3D5, value);
}

void bar(int line, byte attribute) {
    for (int column = 10; column <= 44; ++column)
        phys_write8(PHYS_TEXT_SCREEN + 2 * (80 * (MENU_FIRST_ROW + line) + column) + 1, attribute);
}

}  // namespace

void headermessy() {
    bios_set_video_mode(0x03);
    for (int i = 0; i < 80; ++i) {
        // The banner is exactly 80 characters, one full text row, so its terminator is never read.
        phys_write8(PHYS_TEXT_SCREEN + 2 * i, static_cast<byte>(banner[i]));
        phys_write8(PHYS_TEXT_SCREEN + 2 * i + 1, BAR_ATTRIBUTE);
    }
}

void dravinitl() {
    // Cleared first because vesa_get_mode_info returns early on failure without touching
    // vesa_addy, and a stale value would be printed as an address.
    vesa_addy = 0;
    vesa_get_mode_info(0x101);
    linearaddress = vesa_addy;
    if (vesa_addy == 0) {
        dos_print("SV_INIT: LINEAR FRAMEBUFFER NOT DETECTED\n\r$");
    } else {
        char line[64];
        std::snprintf(line, sizeof line, "SV_INIT: LINEAR FRAMEBUFFER AT %d MB\n\r$",
                      static_cast<int>(vesa_addy >> 20));
        dos_print(line);
    }
    dravinit();
}

void dravinit() {
    // Sets bit 0x2000 of the cursor shape, which the BIOS takes as cursor off while the menu is
    // shown.
    bios_set_cursor_shape(static_cast<word>(bios_get_cursor_shape() | 0x2000));
    dos_print("SV_INIT: [ 18 BIT TRUECOLOR, MODE X          ] \n\r$");
    dos_print("         [ 18 BIT TRUECOLOR, VESA, NONLINEAR ]\n\r$");
    dos_print("         [ 18 BIT TRUECOLOR, VESA, LINEAR    ]\n\r$");
    dos_print("         [ 24 BIT TRUECOLOR, VESA, NONLINEAR ]\n\r$");
    dos_print("         [ 24 BIT TRUECOLOR, VESA, LINEAR    ]\n\r$");
    dos_print("         [ 32 BIT TRUECOLOR, VESA, NONLINEAR ]\n\r$");
    dos_print("         [ 32 BIT TRUECOLOR, VESA, LINEAR    ]\n\r$");
    videomode = 0;
    bar(videomode, BAR_ATTRIBUTE);
    for (;;) {
        // The scan code is in the high byte and the character in the low byte; 0x50 and 0x48 are
        // the down and up arrows, and Enter is character 13.
        const word key = bios_read_key();
        const byte scan = key >> 8, character = key & 0xFF;
        if (scan == 0x50) {
            // Arrow presses at the first or last line are ignored, keeping the bar on one of the
            // seven printed lines.
            if (videomode != 6) {
                bar(videomode, PLAIN_ATTRIBUTE);
                ++videomode;
                bar(videomode, BAR_ATTRIBUTE);
            }
        } else if (scan == 0x48) {
            if (videomode != 0) {
                bar(videomode, PLAIN_ATTRIBUTE);
                --videomode;
                bar(videomode, BAR_ATTRIBUTE);
            }
        } else if (character == 13) {
            return;
        }
    }
}

// Modes 1-6 pair up: 2, 4 and 6 are 1, 3 and 5 with VESA bit 0x4000 set, which asks for the linear
// frame buffer.
void setvmode(sdword mode) {
    switch (mode) {
    case 0: {  // Mode X: 320 x 400, four planes
        bios_set_video_mode(0x13);
        outp(0x3C4, 4);
        byte memory_mode = inp(0x3C5);
        memory_mode = static_cast<byte>((memory_mode & ~0x08) | 0x04);
        outp(0x3C5, memory_mode);
        crtc(0x09, 0x40);
        crtc(0x14, 0x00);
        crtc(0x17, 0xE3);
        outp(0x3C4, 2);
        outp(0x3C5, 0x0F);
        // All four planes are enabled by the map mask just written, so this clears both Mode X
        // pages that present alternates between.
        phys_fill(PHYS_VGA_WINDOW, 0, 65536);
        // The 18-bit layout stores 64 x channel plus intensity, so these modes need the four
        // 64-entry ramps.
        setramppal();
        break;
    }
    case 1:
        vesa_set_mode(0x155);
        setramppal();
        break;
    case 2:
        vesa_set_mode(0x4155);
        setramppal();
        break;
    case 3:
    case 4:
        vesa_set_direct_colour_bytes(3);  // the viewer chose 24-bit pixels
        vesa_set_mode(mode == 3 ? 0x10F : 0x410F);
        crtc(0x09, 0x03);
        break;
    case 5:
    case 6:
        vesa_set_direct_colour_bytes(4);  // the viewer chose 32-bit pixels
        vesa_set_mode(mode == 5 ? 0x10F : 0x410F);
        crtc(0x09, 0x02);
        break;
    case 7: bios_set_video_mode(0x13); break;
    case 9: bios_set_video_mode(0x12); break;
    case 10: vesa_set_mode(0x101); break;
    case 11: bios_set_video_mode(0x03); break;
    default: break;  // 8: nothing
    }
}
