// VESA and conventional-memory routines: the VESA BIOS is reached through
// the DOS extender's real-mode interrupt service.
#pragma once
#include "platform/services.h"
#include "platform/types.h"

struct RealPointer {
    word Segment;
    word Selector;
};

struct FarPointer {
    word selector;
    dword offset;
};

// Offsets of the fields read from the 256-byte mode information block.
namespace VesaModeData {
constexpr int WindowGranularity = 4;
constexpr int PixelWidth = 18;
constexpr int PixelHeight = 20;
constexpr int BitsPerPixel = 25;
constexpr int PhysicalAddress = 40;
}  // namespace VesaModeData

extern FarPointer vesa_mode_data;
extern RealPointer vesa_mode_data_rp;
extern dword vesa_addy, vesa_width, vesa_height, vesa_bits_per_pixel;

FarPointer allocate_dos_memory(RealPointer* rp, dword bytes);
void free_dos_memory(RealPointer* rp);
byte vesa_get_mode_info(word vmode);
// VESA function 4F02h: set mode.
void vesa_set_mode(word mode);
// VESA function 4F14h, this card's own extension: a direct-colour pixel
// (mode 0x10F) takes `bytes` bytes, 3 or 4.
void vesa_set_direct_colour_bytes(byte bytes);
// Moves window A to bank `bank` (64 KiB units).
void bankswitch(dword bank);
