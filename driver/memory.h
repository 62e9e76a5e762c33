// The show's heap buffers, taken at start-up and released at the end.
#pragma once
#include <cstddef>
#include "platform/types.h"

constexpr dword MODPLACE_SIZE = 913000;
constexpr dword PICTURE_SIZE = 288000;   // 320 x 300 x 3
constexpr dword PIC2_SIZE = 288800;
constexpr dword PALETTE_SIZE = 768;
constexpr dword B = 96000;               // the visible window inside a picture buffer

extern byte* modplace;
extern byte* pic1;
extern byte* pic2;
extern byte* pic3;
extern byte* pic4;
extern byte* pal1;
extern byte* pal2;

void AllocateMem();
void DeAllocateMem();

// The heap the show draws from. A limit (bytes in use at once) lets tests
// make an allocation fail; 0 means no limit.
void* show_alloc(std::size_t bytes);
void show_free(void* block);
void set_show_heap_limit(std::size_t bytes);
