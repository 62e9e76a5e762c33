// The memory plan: the heap buffers (driver/buffers.h) taken at start-up and
// released at the end, the heap they come from, and the exit when it runs out.
#pragma once
#include <cstddef>
#include "driver/buffers.h"
#include "platform/types.h"

void AllocateMem();
void DeAllocateMem();

// Not enough memory: says so, stops the music, releases the buffers and ends
// the program.
[[noreturn]] void ExitProcess2();

// The heap the show draws from. A limit (bytes in use at once) lets tests
// make an allocation fail; 0 means no limit.
void* show_alloc(std::size_t bytes);
void show_free(void* block);
void set_show_heap_limit(std::size_t bytes);
// Bytes of the heap in use now.
std::size_t show_heap_in_use();
// Frees every block still taken and lifts the limit (as the program starts).
void show_heap_reset();
