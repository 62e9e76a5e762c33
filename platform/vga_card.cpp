/*
 * Defines the shared card pointer and the text colours' DAC entries.
 */
#include "platform/vga_card.h"

namespace vga_card {
Vga* vga = nullptr;
const byte text_dac_index[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
}  // namespace vga_card
