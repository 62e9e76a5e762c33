// Reads and writes of the virtual PC's physical memory (the map is in
// platform/memory_map.h).
#pragma once
#include <cstddef>
#include "platform/memory_map.h"
#include "platform/types.h"

void phys_write8(dword address, byte value);
byte phys_read8(dword address);
void phys_write(dword address, const void* source, std::size_t length);
void phys_fill(dword address, byte value, std::size_t length);
void phys_read(dword address, void* destination, std::size_t length);

// Conventional memory is plain RAM: a real-mode segment's block as a pointer.
byte* conventional_memory(dword address);
