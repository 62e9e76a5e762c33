// Frame presentation: the work buffer (or an indexed frame with its palette)
// is blended into fakebuffer in the layout of the mode, then copied into
// video memory after the retrace. When the host will never look at a picture
// the blend and the copies are left out (nothing else reads fakebuffer or
// video memory); the registers, the page flip and the retrace wait stay.
#include <cstdint>
#include <cstring>

#include "platform/clock.h"
#include "platform/physmem.h"
#include "platform/ports.h"
#include "video/drav20.h"
#include "video/vesa.h"

namespace {

// Blends the frame's bytes into fakebuffer's by `mix` (in plain loops the
// compiler turns into vector code).
template <typename Mix>
void blend24(byte* __restrict to, const byte* __restrict frame, Mix mix) {
    for (int i = 0; i < WORKBUFFER_SIZE; ++i) to[i] = static_cast<byte>(mix(to[i], frame[i]));
}

void mode_x_copy(bool shown) {
    if (!shown) {
        for (int p = 0; p < 4; ++p) {
            outp(0x3C4, 2);
            outp(0x3C5, static_cast<byte>(1 << p));
        }
        return;
    }
    static byte planes[4][24000];
    for (int j = 0; j < 24000; ++j) {
        std::uint32_t four;  // the bytes of planes 0-3, lowest first
        std::memcpy(&four, fakebuffer + 4 * j, 4);
        planes[0][j] = static_cast<byte>(four);
        planes[1][j] = static_cast<byte>(four >> 8);
        planes[2][j] = static_cast<byte>(four >> 16);
        planes[3][j] = static_cast<byte>(four >> 24);
    }
    for (int p = 0; p < 4; ++p) {
        outp(0x3C4, 2);
        outp(0x3C5, static_cast<byte>(1 << p));
        phys_write(PHYS_VGA_WINDOW + 4000 + pageoffset, planes[p], sizeof planes[p]);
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
    const bool shown = machine_pictures_wanted();
    switch (mode) {
    case 0:
        if (shown) prepare18(frame, palette);
        outp(0x3D4, 0x0D);
        outp(0x3D5, static_cast<byte>(pageoffset & 0xFF));
        outp(0x3D4, 0x0C);
        outp(0x3D5, static_cast<byte>(pageoffset >> 8));
        pageoffset ^= 0x8000;
        rasterwait();
        mode_x_copy(shown);
        break;
    case 1:
        if (shown) prepare18(frame, palette);
        rasterwait();
        bankswitch(0);
        if (shown) phys_write(PHYS_VGA_WINDOW + 16000, fakebuffer, 49536);
        bankswitch(1);
        if (shown) phys_write(PHYS_VGA_WINDOW, fakebuffer + 49536, 46464);
        break;
    case 2:
        if (shown) prepare18(frame, palette);
        rasterwait();
        if (shown) phys_write(linearaddress + 16000, fakebuffer, 96000);
        break;
    case 3:
        if (shown) prepare24(frame, palette);
        rasterwait();
        bankswitch(0);
        if (shown) phys_write(PHYS_VGA_WINDOW, fakebuffer, 65536);
        bankswitch(1);
        if (shown) phys_write(PHYS_VGA_WINDOW, fakebuffer + 65536, 30464);
        break;
    case 4:
        if (shown) prepare24(frame, palette);
        rasterwait();
        if (shown) phys_write(linearaddress, fakebuffer, 96000);
        break;
    case 5:
        if (shown) prepare24(frame, palette);
        rasterwait();
        if (shown) windowed_32bit_copy();
        break;
    case 6:
        if (shown) prepare24(frame, palette);
        rasterwait();
        if (shown) linear_32bit_copy();
        break;
    case 7:
        if (shown) phys_write(PHYS_VGA_WINDOW, frame, 64000);
        break;
    default: break;  // 8-11: nothing to present
    }
}

}  // namespace

void prepare24(const byte* frame, const byte* palette) {
    if (sourcedepth == 8) {
        // Byte 0 takes the second palette component and byte 1 the first:
        // the colours are looked up first, then blended in one vector pass.
        static byte colours[WORKBUFFER_SIZE];
        for (int n = 0; n < 32000; ++n) {
            const byte* p = palette + 3 * frame[n];
            colours[3 * n] = p[1];
            colours[3 * n + 1] = p[0];
            colours[3 * n + 2] = p[2];
        }
        blend24(fakebuffer, colours, [](unsigned f, unsigned c) { return (f >> 2) * 3 + c; });
        return;
    }
    switch (motionblur) {
    case 0: std::memcpy(fakebuffer, frame, WORKBUFFER_SIZE); break;
    case 1: blend24(fakebuffer, frame, [](unsigned f, unsigned i) { return (16 * f - f + i) >> 4; }); break;
    case 2: blend24(fakebuffer, frame, [](unsigned f, unsigned i) { return (3 * f + i) >> 2; }); break;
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
