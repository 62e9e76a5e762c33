// The virtual graphics card: VGA registers and memory, the VESA modes the
// show uses, and the monitor's scanout.
#pragma once
#include <cstddef>
#include <cstdint>
#include "platform/clock.h"
#include "platform/text_cursor.h"
#include "platform/types.h"

constexpr word VESA_WINDOW_GRANULARITY_KB = 64;

void vga_reset();

// BIOS INT 10h function 00h.
void vga_bios_set_mode(byte mode);
// VESA 4F01h: fills the 256-byte mode information block; false for an unknown mode.
bool vga_vesa_mode_info(word mode, byte* block);
// VESA 4F02h (bit 14: linear frame buffer, bit 15: keep memory).
bool vga_vesa_set_mode(word mode);
// VESA 4F05h: window A to `position` granularity units.
void vga_vesa_set_window(word position);
// The pixel size the card gives VESA mode 0x10F: 3 or 4 bytes (VESA 4F14h,
// the card's own extension, sets it).
void vga_set_direct_colour_bytes(int bytes);

// Memory access for the physical address space.
void vga_window_write(dword offset, const byte* source, std::size_t length);
void vga_window_fill(dword offset, byte value, std::size_t length);
void vga_window_read(dword offset, byte* destination, std::size_t length);
byte* vga_text_memory();    // 32 KiB at 0xB8000
byte* vga_linear_memory();  // the linear frame buffer (LINEAR_FB_SIZE bytes)

// Cursor of the text screen, as BIOS keeps it.
TextCursor& vga_cursor();

// The picture the monitor shows now, as 640 x 400 RGB (3 bytes a pixel).
// `retrace` drives blinking.
void vga_scanout(std::uint8_t* rgb, std::uint64_t retrace);

// The DAC's current 6-bit palette (for tests).
const byte* vga_dac();
byte vga_crtc(byte index);
byte vga_sequencer(byte index);
