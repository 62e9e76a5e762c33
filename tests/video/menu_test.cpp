// The mode menu: banner, bar and keys, on the text screen itself.
#include <gtest/gtest.h>

#include <vector>

#include "platform/host_headless.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/services.h"
#include "platform/vga.h"
#include "video/drav20.h"

namespace {

// Each text cell is two bytes, character then attribute, in rows of 80 cells.
byte attribute(int row, int column) { return vga_text_memory()[2 * (80 * row + column) + 1]; }

// Runs the menu with keys pressed one a retrace; returns the chosen line.
sdword choose(const std::vector<word>& keys) {
    Options options;
    // Key i is given at retrace i + 1, so the menu sees one key per retrace.
    for (std::size_t i = 0; i < keys.size(); ++i) options.keys.push_back({i + 1, keys[i]});
    HeadlessHost host(options);
    machine_reset();
    machine_set_host(&host);
    ::testing::internal::CaptureStdout();
    headermessy();
    con_printf("\nfirst\nsecond\nthird\n");  // the three status lines before the menu
    dravinit();
    ::testing::internal::GetCapturedStdout();
    machine_set_host(nullptr);
    // After dravinit returns, videomode holds the menu line that Enter chose.
    return videomode;
}

TEST(Menu, KeysMoveTheBarWithinItsSevenLines) {
    const word esc = KEY_ESC, a = 0x1E61;
    struct Case {
        std::vector<word> keys;
        sdword chosen;
    } cases[] = {
        {{KEY_ENTER}, 0},
        {{KEY_UP, KEY_ENTER}, 0},
        {{KEY_DOWN, KEY_DOWN, KEY_ENTER}, 2},
        {{KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER}, 6},
        {{KEY_DOWN, esc, a, KEY_DOWN, KEY_UP, KEY_ENTER}, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(choose(c.keys), c.chosen);
}

TEST(Menu, BannerAndBar) {
    choose({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER});
    const byte* t = vga_text_memory();
    EXPECT_EQ(t[0], 'K');
    EXPECT_EQ(t[2 * 79], '!');
    for (int c = 0; c < 80; ++c) EXPECT_EQ(attribute(0, c), 0x5D) << c;
    for (int row = 4; row <= 10; ++row) {
        const byte want = row == 7 ? 0x5D : 0x07;
        EXPECT_EQ(attribute(row, 9), 0x07) << row;
        EXPECT_EQ(attribute(row, 10), want) << row;
        EXPECT_EQ(attribute(row, 44), want) << row;
        EXPECT_EQ(attribute(row, 45), 0x07) << row;
    }
    EXPECT_EQ(t[2 * (80 * 7 + 9)], '[');
    // Bit 0x2000 of the cursor shape is the one the test reads as hidden.
    EXPECT_TRUE(vga_cursor().shape & 0x2000) << "cursor hidden";
}

}  // namespace
