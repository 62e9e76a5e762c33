/*
 * Reaches the VESA BIOS by filling an RMREGS block and having the DPMI host run interrupt 10h in
 * real mode. vesa_get_mode_info needs a buffer in conventional memory for the mode information
 * block, so it first allocates one through allocate_dos_memory, then copies the window
 * granularity, size, depth and linear address into globals. bankswitch later relies on
 * vesa_granularity from that query to turn 64 KiB banks into window steps.
 */
#include "video/vesa.h"

#include <cstring>

#include "video/drav20.h"

FarPointer vesa_mode_data{0, 0};
RealPointer vesa_mode_data_rp{0, 0};
dword vesa_addy = 0, vesa_width = 0, vesa_height = 0, vesa_bits_per_pixel = 0;
dword vesa_granularity = 0;

FarPointer allocate_dos_memory(RealPointer* rp, dword bytes) {
    // Sizes are rounded up to whole 16-byte paragraphs, so 250 becomes 256; a request over 0xFFFF
    // paragraphs or a failed allocation returns selector 0, which callers test.
    if (bytes % 16) bytes += 16 - bytes % 16;
    word segment, selector;
    if (bytes / 16 > 0xFFFF || !dpmi_allocate_dos_memory(static_cast<word>(bytes / 16), &segment, &selector))
        return FarPointer{0, 0};
    rp->Segment = segment;
    rp->Selector = selector;
    return FarPointer{selector, 0};
}

void free_dos_memory(RealPointer* rp) { dpmi_free_dos_memory(rp->Selector); }

byte vesa_get_mode_info(word vmode) {
    vesa_mode_data = allocate_dos_memory(&vesa_mode_data_rp, 256);
    if (vesa_mode_data.selector == 0) return 0;
    byte* block = dpmi_selector_base(vesa_mode_data.selector) + vesa_mode_data.offset;

    RMREGS regs;
    std::memset(&regs, 0, sizeof regs);
    regs.es = regs.ds = vesa_mode_data_rp.Segment;
    regs.edi = 0;
    regs.eax = 0x4F01;
    regs.ecx = vmode;
    // The address field is cleared before the call so that a BIOS that leaves it unfilled yields
    // vesa_addy 0, which dravinitl reports as no linear frame buffer.
    std::memset(block + VesaModeData::PhysicalAddress, 0, 4);
    const word ax = dpmi_simulate_real_mode_interrupt(0x10, 0, &regs);
    if ((ax & 0xFF) != 0) return 0;

    auto get16 = [&](int at) { return static_cast<dword>(block[at] | block[at + 1] << 8); };
    vesa_granularity = get16(VesaModeData::WindowGranularity);
    vesa_width = get16(VesaModeData::PixelWidth);
    vesa_height = get16(VesaModeData::PixelHeight);
    vesa_bits_per_pixel = block[VesaModeData::BitsPerPixel];
    std::memcpy(&vesa_addy, block + VesaModeData::PhysicalAddress, 4);
    return 1;
}

void vesa_set_mode(word mode) {
    RMREGS regs;
    std::memset(&regs, 0, sizeof regs);
    regs.eax = 0x4F02;
    regs.ebx = mode;
    dpmi_simulate_real_mode_interrupt(0x10, 0, &regs);
}

void vesa_set_direct_colour_bytes(byte bytes) {
    RMREGS regs;
    std::memset(&regs, 0, sizeof regs);
    regs.eax = 0x4F14;
    regs.ebx = bytes;
    dpmi_simulate_real_mode_interrupt(0x10, 0, &regs);
}

void bankswitch(dword bank) {
    // A card that reports no granularity is taken to move in 64 KiB steps.
    const dword granularity = vesa_granularity ? vesa_granularity : 64;
    RMREGS regs;
    std::memset(&regs, 0, sizeof regs);
    regs.eax = 0x4F05;
    regs.ebx = 0;  // BH = 0 set, BL = 0 window A
    // Converts 64 KiB banks to granularity units: with 4 KB granularity, bank 1 becomes window
    // position 16.
    regs.edx = bank * (64 / granularity);
    dpmi_simulate_real_mode_interrupt(0x10, 0, &regs);
}
