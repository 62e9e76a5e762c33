// Presentation in all seven modes: what reaches video memory and what the
// monitor shows.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/machine.h"
#include "platform/physmem.h"
#include "platform/ports.h"
#include "platform/vga.h"
#include "video/drav20.h"
#include "video/vesa.h"

namespace {

struct Present : ::testing::Test {
    std::vector<byte> frame = std::vector<byte>(96000);
    std::vector<byte> indexed = std::vector<byte>(32000);
    std::vector<byte> palette = std::vector<byte>(768);
    std::vector<std::uint8_t> screen = std::vector<std::uint8_t>(SCREEN_WIDTH * SCREEN_HEIGHT * 3);

    void SetUp() override {
        machine_reset();
        std::memset(fakebuffer, 0, sizeof fakebuffer);
        pageoffset = 0;
        motionblur = 0;
        vesa_addy = 0;
        vesa_get_mode_info(0x101);
        linearaddress = vesa_addy;
        // A frame whose every pixel differs: red from x, green from y, blue from both.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 320; ++x) {
                byte* p = &frame[960 * y + 3 * x];
                p[0] = static_cast<byte>(x * 255 / 319);
                p[1] = static_cast<byte>(y * 255 / 99);
                p[2] = static_cast<byte>((x + 3 * y) & 255);
            }
        for (int i = 0; i < 256; ++i) {
            palette[3 * i] = static_cast<byte>(i & 63);
            palette[3 * i + 1] = static_cast<byte>((i >> 2) & 63);
            palette[3 * i + 2] = static_cast<byte>(63 - (i & 63));
        }
        for (int n = 0; n < 32000; ++n) indexed[n] = static_cast<byte>(n * 7);
    }

    // The picture the monitor shows at pixel (x, y) of the 320-wide frame,
    // screen line `line`.
    const std::uint8_t* shown(int x, int line) {
        vga_scanout(screen.data(), 0);
        return &screen[(line * SCREEN_WIDTH + 2 * x) * 3];
    }
};

// The 18-bit layout: sub-pixels on three lines, odd columns one line lower.
TEST_F(Present, EighteenBitLayoutPlainAndBlended) {
    setvmode(2);
    frame[0] = frame[1] = frame[2] = 255;  // white at (0, 0)
    display(2, frame.data());
    EXPECT_EQ(fakebuffer[0], 63);
    EXPECT_EQ(fakebuffer[320], 127);
    EXPECT_EQ(fakebuffer[640], 191);
    // Odd column 1 of row 99: its blue falls on line 300, outside the shown lines.
    const byte* p = &frame[960 * 99 + 3];
    EXPECT_EQ(fakebuffer[300 * 320 + 1], 128 + (p[2] >> 2));
    EXPECT_EQ(fakebuffer[298 * 320 + 1], p[0] >> 2);
    EXPECT_EQ(fakebuffer[1], 0) << "line 0 of odd columns is never written";

    // Blends of a constant white screen from black converge below full.
    struct Case {
        byte blur;
        int settle;
        int low, high;
    } cases[] = {{1, 200, 48, 63}, {2, 60, 60, 63}};
    for (const auto& c : cases) {
        std::memset(fakebuffer, 0, sizeof fakebuffer);
        std::vector<byte> white(96000, 255);
        motionblur = c.blur;
        for (int i = 0; i < c.settle; ++i) display(2, white.data());
        EXPECT_GE(fakebuffer[320 * 30], c.low) << int(c.blur);
        EXPECT_LE(fakebuffer[320 * 30], c.high) << int(c.blur);
    }
    EXPECT_EQ(fakebuffer[320 * 30], 60) << "3:1 from black stays 3 below";
}

TEST_F(Present, BlurOutsideTheKnownValuesLeavesTheBufferAlone) {
    for (sdword mode : {2, 4}) {
        setvmode(mode);
        std::memset(fakebuffer, 0x55, sizeof fakebuffer);
        motionblur = 3;
        display(mode, frame.data());
        for (int i = 0; i < 96000; i += 997) ASSERT_EQ(fakebuffer[i], 0x55) << mode;
    }
}

// Every mode: video memory holds the frame where the mode puts it, and the
// monitor shows the frame's colours.
TEST_F(Present, EveryModeShowsTheFrame) {
    for (sdword mode = 0; mode <= 6; ++mode) {
        SCOPED_TRACE(mode);
        SetUp();
        setvmode(mode);
        display(mode, frame.data());
        if (mode == 0) display(mode, frame.data());  // Mode X shows the page drawn by the previous call
        // Pixel (x, y) = (101, 37) of the frame, on its screen line.
        const int x = 101, y = 37;
        const byte* want = &frame[960 * y + 3 * x];
        if (mode <= 2) {
            // 18-bit: line 50 + 3y + c + 1 (odd column) holds channel c as a ramp index.
            for (int c = 0; c < 3; ++c) {
                const std::uint8_t* got = shown(x, 50 + 3 * y + c + 1);
                EXPECT_EQ(got[c], (want[c] >> 2) * 255 / 63) << "channel " << c;
                EXPECT_EQ(got[(c + 1) % 3], 0);
            }
        } else {
            const int repeat = mode <= 4 ? 4 : 3;
            const int first_line = mode <= 4 ? 0 : 16 * 3;
            for (int r = 0; r < repeat; ++r) {
                const std::uint8_t* got = shown(x, first_line + repeat * y + r);
                EXPECT_EQ(got[0], want[0]);
                EXPECT_EQ(got[1], want[1]);
                EXPECT_EQ(got[2], want[2]);
            }
        }
    }
}

TEST_F(Present, VideoMemoryLayouts) {
    // Modes 3 and 4: 100 rows of 960 bytes from offset 0.
    setvmode(4);
    display(4, frame.data());
    EXPECT_EQ(std::memcmp(vga_linear_memory(), frame.data(), 96000), 0);

    // Mode 6: 4-byte pixels from 20,480, bytes as they are; the fourth byte is the next pixel's red.
    SetUp();
    setvmode(6);
    display(6, frame.data());
    const byte* v = vga_linear_memory() + 20480;
    EXPECT_EQ(v[4 * 500], frame[1500]);
    EXPECT_EQ(v[4 * 500 + 2], frame[1502]);
    EXPECT_EQ(v[4 * 500 + 3], frame[1503]);

    // Mode 5: windowed, bytes 0 and 2 exchanged, three banks.
    SetUp();
    setvmode(5);
    display(5, frame.data());
    v = vga_linear_memory() + 20480;
    for (int n : {0, 11263, 11264, 27647, 27648, 31999}) {
        EXPECT_EQ(v[4 * n], frame[3 * n + 2]) << n;
        EXPECT_EQ(v[4 * n + 1], frame[3 * n + 1]) << n;
        EXPECT_EQ(v[4 * n + 2], frame[3 * n]) << n;
    }

    // Mode 1: 300 lines of 320 from video offset 16,000 through two banks.
    SetUp();
    setvmode(1);
    display(1, frame.data());
    EXPECT_EQ(std::memcmp(vga_linear_memory() + 16000, fakebuffer, 96000), 0);
    // Mode 3: the same 96,000 bytes from offset 0.
    SetUp();
    setvmode(3);
    display(3, frame.data());
    EXPECT_EQ(std::memcmp(vga_linear_memory(), frame.data(), 96000), 0);
}

TEST_F(Present, ModeXFlipsPages) {
    setvmode(0);
    // The first presentation shows the cleared page 0 and draws into 32,768.
    display(0, frame.data());
    EXPECT_EQ(pageoffset, 0x8000);
    EXPECT_EQ(vga_crtc(0x0C), 0);
    EXPECT_EQ(shown(101, 200)[0] | shown(101, 200)[1] | shown(101, 200)[2], 0);
    byte plane_byte;
    outp(0x3C4, 2);
    outp(0x3C5, 1);
    // Reads come from plane 0: byte j of a plane holds fakebuffer[4j + p].
    phys_read(PHYS_VGA_WINDOW + 32768 + 4000 + 10, &plane_byte, 1);
    EXPECT_EQ(plane_byte, fakebuffer[40]);
    display(0, frame.data());
    EXPECT_EQ(pageoffset, 0);
    EXPECT_EQ(vga_crtc(0x0C), 0x80);
    // Lines 0-49 stay black.
    EXPECT_EQ(shown(10, 20)[0] | shown(10, 20)[1] | shown(10, 20)[2], 0);
}

// Indexed frames: 3:1 blends towards the palette (18-bit) or towards four
// times the 6-bit component, with red and green exchanged (truecolour).
TEST_F(Present, IndexedFrames) {
    std::vector<byte> idx(32000, 9);
    std::vector<byte> pal(768, 0);
    pal[27] = 10;
    pal[28] = 63;
    pal[29] = 20;
    setvmode(4);
    // b = (b >> 2) x 3 + p settles at 4p from above, but from black it stops
    // where the truncation holds it: 243 for 63, 31 for 10, 71 for 20.
    for (int i = 0; i < 40; ++i) display256(4, idx.data(), pal.data());
    EXPECT_EQ(fakebuffer[0], 243);  // byte 0 takes the second component
    EXPECT_EQ(fakebuffer[1], 31);   // byte 1 the first
    EXPECT_EQ(fakebuffer[2], 71);
    std::memset(fakebuffer, 255, sizeof fakebuffer);
    for (int i = 0; i < 40; ++i) display256(4, idx.data(), pal.data());
    EXPECT_EQ(fakebuffer[0], 252);
    EXPECT_EQ(fakebuffer[1], 40);
    EXPECT_EQ(fakebuffer[2], 80);
    setvmode(2);
    std::memset(fakebuffer, 0, sizeof fakebuffer);
    motionblur = 0;  // indexed frames blend whatever the blur says
    display256(2, idx.data(), pal.data());
    EXPECT_EQ(fakebuffer[0], (0 + 10) >> 2);
    EXPECT_EQ(fakebuffer[320], 64 + ((0 + 63) >> 2));
}

TEST_F(Present, Mode7CopiesIndicesAndUsesTheDac) {
    setvmode(7);
    std::vector<byte> pic(64000);
    for (int i = 0; i < 64000; ++i) pic[i] = static_cast<byte>(i / 320);
    std::vector<byte> pal(768);
    for (int i = 0; i < 256; ++i) {
        pal[3 * i] = static_cast<byte>(i / 4);
        pal[3 * i + 1] = 0;
        pal[3 * i + 2] = 63;
    }
    setpal8(pal.data());
    display(7, pic.data());
    const std::uint8_t* got = shown(5, 2 * 120 + 1);  // row 120, shown twice
    EXPECT_EQ(got[0], (120 / 4) * 255 / 63);
    EXPECT_EQ(got[2], 255);
}

}  // namespace

namespace {

// Each mode with each blur setting, for a truecolour and an indexed frame: the
// first presentation from black stores the blend of 0 and the new value, and
// the monitor shows what the mode's layout holds.
TEST_F(Present, EveryModeEveryBlurBothFrameKinds) {
    const int x = 64, y = 20;  // even column
    for (sdword mode = 0; mode <= 6; ++mode)
        for (int blur = 0; blur <= 2; ++blur)
            for (bool indexed_frame : {false, true}) {
                SCOPED_TRACE(::testing::Message()
                             << "mode " << mode << " blur " << blur << " indexed " << indexed_frame);
                SetUp();
                setvmode(mode);
                motionblur = static_cast<byte>(blur);
                const byte* p = indexed_frame ? &palette[3 * indexed[320 * y + x]] : &frame[960 * y + 3 * x];
                if (indexed_frame)
                    display256(mode, indexed.data(), palette.data());
                else
                    display(mode, frame.data());
                if (mode == 0) {  // show the page just drawn
                    if (indexed_frame)
                        display256(mode, indexed.data(), palette.data());
                    else
                        display(mode, frame.data());
                }
                const int presentations = mode == 0 ? 2 : 1;
                for (int c = 0; c < 3; ++c) {
                    int want;
                    if (mode <= 2) {
                        // 18-bit: intensity i = component (indexed) or channel >> 2; indexed frames blend 3:1.
                        const int i = indexed_frame ? p[c] : p[c] >> 2;
                        const int b = indexed_frame ? 2 : blur;
                        int v = 0, first = 0;
                        for (int n = 0; n < presentations; ++n) {
                            v = b == 0 ? i : b == 1 ? (15 * v + i) >> 4 : (3 * v + i) >> 2;
                            if (n == 0) first = v;
                        }
                        EXPECT_EQ(fakebuffer[(3 * y + c) * 320 + x], 64 * c + v) << "channel " << c;
                        want = first * 255 / 63;  // Mode X shows the page of the call before
                        const std::uint8_t* got = shown(x, 50 + 3 * y + c);
                        EXPECT_EQ(got[c], want) << "channel " << c;
                    } else {
                        // Truecolour: indexed frames put the second component in byte 0, the first in byte 1.
                        const int src = indexed_frame ? p[c == 0 ? 1 : c == 1 ? 0 : 2] : p[c];
                        int v = 0;
                        for (int n = 0; n < presentations; ++n)
                            v = indexed_frame ? ((v >> 2) * 3 + src) & 255
                                : blur == 0   ? src
                                : blur == 1   ? (15 * v + src) >> 4
                                              : (3 * v + src) >> 2;
                        EXPECT_EQ(fakebuffer[960 * y + 3 * x + c], v) << "channel " << c;
                        const int line = mode <= 4 ? 4 * y : 48 + 3 * y;
                        EXPECT_EQ(shown(x, line)[c], v) << "channel " << c;
                    }
                }
            }
}

}  // namespace

namespace {
// The two fixed modes the timeline never shows: VESA 0x101 (640 x 480 x 8)
// and BIOS mode 12h (640 x 480, 16 colours in four planes).
TEST_F(Present, FixedModesScanOut) {
    setvmode(10);
    std::vector<byte> pal(768, 0);
    pal[3 * 7] = 63;
    setpal8(pal.data());
    phys_write8(linearaddress + 240 * 640 + 321, 7);  // row 240 is screen line 200
    vga_scanout(screen.data(), 0);
    EXPECT_EQ(screen[(200 * SCREEN_WIDTH + 321) * 3], 255);
    EXPECT_EQ(screen[(200 * SCREEN_WIDTH + 320) * 3], 0);

    setvmode(9);
    outp(0x3C4, 2);
    outp(0x3C5, 0x0C);  // planes 2 and 3: colour 12, light red
    phys_write8(PHYS_VGA_WINDOW + 240 * 80 + 40, 0x80);
    vga_scanout(screen.data(), 0);
    const std::uint8_t* p = &screen[(200 * SCREEN_WIDTH + 320) * 3];
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 85);
    EXPECT_EQ(p[2], 85);
}
}  // namespace
