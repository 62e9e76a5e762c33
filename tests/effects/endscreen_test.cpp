// The end screen fills the top 19 text rows and leaves the rest alone.
#include <gtest/gtest.h>

#include <vector>

#include "effects/endscreen.h"
#include "platform/machine.h"
#include "platform/physmem.h"

namespace {

// The 4000-byte text screen (80 x 25 cells of two bytes, 160 bytes a row) is seeded with i * 7 + 3
// before the end screen is drawn, so that bytes the call leaves alone can be told apart.
TEST(EndScreen, FillsRowsZeroToEighteenOnly) {
    machine_reset();
    constexpr dword screen = 80 * 25 * 2;
    std::vector<byte> before(screen);
    for (dword i = 0; i < screen; i++) before[i] = static_cast<byte>(i * 7 + 3);
    phys_write(PHYS_TEXT_SCREEN, before.data(), screen);

    displayendansi();

    std::vector<byte> after(screen);
    phys_read(PHYS_TEXT_SCREEN, after.data(), screen);
    for (dword i = 0; i < ENDSCREEN_SIZE; i++) ASSERT_EQ(after[i], ACiDDRAW_IMAGE[i]) << i;
    for (dword i = ENDSCREEN_SIZE; i < screen; i++) ASSERT_EQ(after[i], before[i]) << "row " << i / 160;
}

}  // namespace
