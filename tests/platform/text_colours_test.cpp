// Text-mode colours held against a peer: ansilove renders the same cells with
// the standard 16 colours.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/services.h"
#include "platform/vga.h"

namespace {

// True when the shell's command -v finds the tool, which gives status 0.
bool have(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(TextColours, MatchAnsilove) {
    if (!have("ansilove") || !have("convert")) GTEST_SKIP() << "ansilove or ImageMagick missing";
    // 128 full blocks show every foreground, 128 spaces every background.
    std::vector<unsigned char> cells;
    // Two bytes per cell, character then attribute. Cells 0 to 127 are full blocks with attribute
    // i, and cells 128 to 255 are spaces with attribute i & 127, so the attribute's top bit stays
    // clear in all of them.
    for (int i = 0; i < 256; ++i) {
        cells.push_back(i < 128 ? 0xDB : 0x20);
        cells.push_back(static_cast<unsigned char>(i & 127));
    }
    // Pads to 320 cells, four whole rows of 80; the pad bytes are all 0x07.
    cells.resize(2 * 320, 0x07);  // whole rows: the peer drops a part row
    const std::string dir = ::testing::TempDir();
    {
        FILE* f = std::fopen((dir + "cells.bin").c_str(), "wb");
        std::fwrite(cells.data(), 1, cells.size(), f);
        std::fclose(f);
    }
    const std::string cmd = "ansilove -q -t bin -c 80 -o '" + dir + "cells.png' '" + dir +
                            "cells.bin' >/dev/null 2>&1 && convert '" + dir + "cells.png' -depth 8 rgb:'" + dir +
                            "cells.rgb'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // Room for 640 x 64 RGB pixels, four text rows of 16 pixels at 8 pixels per column.
    std::vector<unsigned char> peer(640 * 64 * 3);
    FILE* f = std::fopen((dir + "cells.rgb").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    const std::size_t got = std::fread(peer.data(), 1, peer.size(), f);
    std::fclose(f);
    ASSERT_GE(got, static_cast<std::size_t>(640 * 48 * 3));

    machine_reset();
    bios_set_video_mode(0x03);
    bios_set_cursor_shape(0x2000);
    for (std::size_t i = 0; i < cells.size(); ++i) vga_text_memory()[i] = cells[i];
    std::vector<std::uint8_t> ours(SCREEN_WIDTH * SCREEN_HEIGHT * 3);
    vga_scanout(ours.data(), 0);
    // Compares one pixel at the centre of each cell. Cell 81 gives x = 8 + 4 = 12 and y = 16 + 8 =
    // 24, the same offset in both 640-wide images.
    for (int cell = 0; cell < 256; ++cell) {
        const int x = 8 * (cell % 80) + 4, y = 16 * (cell / 80) + 8;
        const std::size_t at = (static_cast<std::size_t>(y) * 640 + x) * 3;
        for (int c = 0; c < 3; ++c) ASSERT_EQ(ours[at + c], peer[at + c]) << "cell " << cell << " channel " << c;
    }
}

}  // namespace
