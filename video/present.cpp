// Frame presentation: the work buffer (or an indexed frame with its palette)
// is blended into fakebuffer in the layout of the mode, then copied into
// video memory after the retrace.
#include <cstring>

#include "platform/physmem.h"
#include "platform/ports.h"
#include "video/drav20.h"
#include "video/vesa.h"

namespace {
constexpr sdword SOURCEDEPTH_START = 24;
}

byte motionblur = 0;
sdword sourcedepth = SOURCEDEPTH_START;
sdword pageoffset = 0;
byte fakebuffer[FAKEBUFFER_SIZE];

void present_reset() {
    motionblur = 0;
    sourcedepth = SOURCEDEPTH_START;
    pageoffset = 0;
    std::memset(fakebuffer, 0, sizeof fakebuffer);
}

namespace {

// Stores intensity `i` of channel `c` (0 red, 1 green, 2 blue) at `at`,
// blended with what is there by `blur` (0, 1 or 2).
inline void store18(byte* at, int c, int i, int blur) {
    const int old = c == 0 ? *at : (*at & 63);
    int v;
    switch (blur) {
    case 0: v = i; break;
    case 1: v = (15 * old + i) >> 4; break;
    default: v = (3 * old + i) >> 2; break;
    }
    *at = static_cast<byte>(64 * c + v);
}

// The byte of fakebuffer holding channel c of pixel (x, y) in the 18-bit layout:
// the three sub-pixels of a pixel sit on three lines, odd columns one line lower.
inline byte* subpixel(int x, int y, int c) { return fakebuffer + (3 * y + c + (x & 1)) * 320 + x; }

void mode_x_copy() {
    byte plane[24000];
    for (int p = 0; p < 4; ++p) {
        outp(0x3C4, 2);
        outp(0x3C5, static_cast<byte>(1 << p));
        for (int j = 0; j < 24000; ++j) plane[j] = fakebuffer[4 * j + p];
        phys_write(PHYS_VGA_WINDOW + 4000 + pageoffset, plane, sizeof plane);
    }
}

void windowed_32bit_copy() {
    static byte pixels[128000];
    for (int n = 0; n < 32000; ++n) {
        pixels[4 * n] = fakebuffer[3 * n + 2];
        pixels[4 * n + 1] = fakebuffer[3 * n + 1];
        pixels[4 * n + 2] = fakebuffer[3 * n];
        pixels[4 * n + 3] = fakebuffer[3 * n + 3];
    }
    // Video offset 20,480 + 4n: pixels 0-11,263 in bank 0, 11,264-27,647 in bank 1, the rest in bank 2.
    bankswitch(0);
    phys_write(PHYS_VGA_WINDOW + 20480, pixels, 4 * 11264);
    bankswitch(1);
    phys_write(PHYS_VGA_WINDOW, pixels + 4 * 11264, 4 * 16384);
    bankswitch(2);
    phys_write(PHYS_VGA_WINDOW, pixels + 4 * 27648, 4 * 4352);
}

void linear_32bit_copy() {
    static byte pixels[128000];
    for (int n = 0; n < 32000; ++n) std::memcpy(pixels + 4 * n, fakebuffer + 3 * n, 4);
    phys_write(linearaddress + 20480, pixels, sizeof pixels);
}

void present(sdword mode, const byte* frame, const byte* palette) {
    switch (mode) {
    case 0:
        prepare18(frame, palette);
        outp(0x3D4, 0x0D);
        outp(0x3D5, static_cast<byte>(pageoffset & 0xFF));
        outp(0x3D4, 0x0C);
        outp(0x3D5, static_cast<byte>(pageoffset >> 8));
        pageoffset ^= 0x8000;
        rasterwait();
        mode_x_copy();
        break;
    case 1:
        prepare18(frame, palette);
        rasterwait();
        bankswitch(0);
        phys_write(PHYS_VGA_WINDOW + 16000, fakebuffer, 49536);
        bankswitch(1);
        phys_write(PHYS_VGA_WINDOW, fakebuffer + 49536, 46464);
        break;
    case 2:
        prepare18(frame, palette);
        rasterwait();
        phys_write(linearaddress + 16000, fakebuffer, 96000);
        break;
    case 3:
        prepare24(frame, palette);
        rasterwait();
        bankswitch(0);
        phys_write(PHYS_VGA_WINDOW, fakebuffer, 65536);
        bankswitch(1);
        phys_write(PHYS_VGA_WINDOW, fakebuffer + 65536, 30464);
        break;
    case 4:
        prepare24(frame, palette);
        rasterwait();
        phys_write(linearaddress, fakebuffer, 96000);
        break;
    case 5:
        prepare24(frame, palette);
        rasterwait();
        windowed_32bit_copy();
        break;
    case 6:
        prepare24(frame, palette);
        rasterwait();
        linear_32bit_copy();
        break;
    case 7:
        phys_write(PHYS_VGA_WINDOW, frame, 64000);
        break;
    default:
        break;  // 8-11: nothing to present
    }
}

}  // namespace

void prepare18(const byte* frame, const byte* palette) {
    if (sourcedepth == 8) {
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 320; ++x) {
                const byte* p = palette + 3 * frame[320 * y + x];
                for (int c = 0; c < 3; ++c) store18(subpixel(x, y, c), c, p[c], 2);
            }
        return;
    }
    if (motionblur > 2) return;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 320; ++x) {
            const byte* p = frame + 960 * y + 3 * x;
            for (int c = 0; c < 3; ++c) store18(subpixel(x, y, c), c, p[c] >> 2, motionblur);
        }
}

void prepare24(const byte* frame, const byte* palette) {
    if (sourcedepth == 8) {
        // Byte 0 takes the second palette component and byte 1 the first.
        for (int n = 0; n < 32000; ++n) {
            const byte* p = palette + 3 * frame[n];
            byte* f = fakebuffer + 3 * n;
            f[0] = static_cast<byte>((f[0] >> 2) * 3 + p[1]);
            f[1] = static_cast<byte>((f[1] >> 2) * 3 + p[0]);
            f[2] = static_cast<byte>((f[2] >> 2) * 3 + p[2]);
        }
        return;
    }
    switch (motionblur) {
    case 0: std::memcpy(fakebuffer, frame, 96000); break;
    case 1:
        for (int i = 0; i < 96000; ++i) fakebuffer[i] = static_cast<byte>((16 * fakebuffer[i] - fakebuffer[i] + frame[i]) >> 4);
        break;
    case 2:
        for (int i = 0; i < 96000; ++i) fakebuffer[i] = static_cast<byte>((3 * fakebuffer[i] + frame[i]) >> 2);
        break;
    default: break;
    }
}

void display(sdword mode, const byte* frame) {
    sourcedepth = 24;
    present(mode, frame, nullptr);
}

void display256(sdword mode, const byte* frame, const byte* palette) {
    sourcedepth = 8;
    present(mode, frame, palette);
}
