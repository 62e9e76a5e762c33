/*
 * Models the virtual PC's physical address space as a zero-filled 640 KiB conventional RAM array,
 * the 64 KiB VGA window, a 32 KiB text screen and the linear framebuffer, with every other address
 * a hole. region_of classifies one address, plain turns it into a pointer and the bytes left in
 * its region, and walk cuts a range into per-region pieces. Each read, write or fill then uses
 * memcpy or memset on plain memory, or the vga_window_* calls for the window. Holes read as 0xFF
 * and ignore writes and fills.
 */
#include "platform/physmem.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/vga.h"

namespace {

constexpr dword CONVENTIONAL_SIZE = 0xA0000;
// Kept for the whole run and never resized, so pointers from conventional_memory stay valid.
std::vector<byte> conventional(CONVENTIONAL_SIZE);

enum class Region { Conventional, Window, Text, Linear, None };

// The ranges are tested in a fixed order, and *offset is measured from the start of the matched
// region. For a hole, *offset is left unset and only the returned None may be used.
Region region_of(dword a, dword* offset) {
    if (a < CONVENTIONAL_SIZE) {
        *offset = a;
        return Region::Conventional;
    }
    if (a >= PHYS_VGA_WINDOW && a < PHYS_VGA_WINDOW + 0x10000) {
        *offset = a - PHYS_VGA_WINDOW;
        return Region::Window;
    }
    if (a >= PHYS_TEXT_SCREEN && a < PHYS_TEXT_SCREEN + 0x8000) {
        *offset = a - PHYS_TEXT_SCREEN;
        return Region::Text;
    }
    // Compares the offset rather than an end address, so no end sum is formed that could wrap a
    // dword.
    if (a >= PHYS_LINEAR_FB && a - PHYS_LINEAR_FB < LINEAR_FB_SIZE) {
        *offset = a - PHYS_LINEAR_FB;
        return Region::Linear;
    }
    return Region::None;
}

// Pointer to plain memory behind `a` and how many bytes of it follow, or
// nullptr for the VGA window (which has its own addressing) and for holes.
byte* plain(dword a, std::size_t* room, Region* r) {
    dword off;
    *r = region_of(a, &off);
    switch (*r) {
    case Region::Conventional: *room = CONVENTIONAL_SIZE - off; return conventional.data() + off;
    case Region::Text: *room = 0x8000 - off; return vga_text_memory() + off;
    case Region::Linear: *room = LINEAR_FB_SIZE - off; return vga_linear_memory() + off;
    case Region::Window: *room = 0x10000 - off; return nullptr;
    // A hole reports one byte of room, so walk steps through it byte by byte and reclassifies each
    // address until a region begins.
    default: *room = 1; return nullptr;
    }
}

// Walks [address, address + length) region by region: `plain_part` gets
// pointers into plain memory, `window_part` offsets into the VGA window;
// holes are passed to `plain_part` as nullptr.
template <typename Plain, typename Window>
void walk(dword address, std::size_t length, Plain plain_part, Window window_part) {
    std::size_t done = 0;
    while (done < length) {
        std::size_t room;
        Region r;
        byte* p = plain(address, &room, &r);
        // Pieces never cross a region boundary. Reading 4 bytes at 0x9FFFE gives a 2-byte piece of
        // conventional RAM, then the rest from whatever lies at 0xA0000.
        const std::size_t n = std::min(length - done, room);
        if (r == Region::Window)
            window_part(address - PHYS_VGA_WINDOW, done, n);
        else
            plain_part(p, done, n);
        address += static_cast<dword>(n);
        done += n;
    }
}

}  // namespace

void phys_write(dword address, const void* source, std::size_t length) {
    const byte* s = static_cast<const byte*>(source);
    walk(
        address, length,
        [&](byte* p, std::size_t at, std::size_t n) {
            if (p) std::memcpy(p, s + at, n);
        },
        [&](dword offset, std::size_t at, std::size_t n) { vga_window_write(offset, s + at, n); });
}

void phys_fill(dword address, byte value, std::size_t length) {
    walk(
        address, length,
        [&](byte* p, std::size_t, std::size_t n) {
            if (p) std::memset(p, value, n);
        },
        [&](dword offset, std::size_t, std::size_t n) { vga_window_fill(offset, value, n); });
}

void phys_read(dword address, void* destination, std::size_t length) {
    byte* d = static_cast<byte*>(destination);
    walk(
        address, length,
        [&](byte* p, std::size_t at, std::size_t n) { p ? std::memcpy(d + at, p, n) : std::memset(d + at, 0xFF, n); },
        [&](dword offset, std::size_t at, std::size_t n) { vga_window_read(offset, d + at, n); });
}

void phys_write8(dword address, byte value) { phys_write(address, &value, 1); }

byte phys_read8(dword address) {
    byte v;
    phys_read(address, &v, 1);
    return v;
}

byte* conventional_memory(dword address) {
    return address < CONVENTIONAL_SIZE ? conventional.data() + address : nullptr;
}
