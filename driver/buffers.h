// The show's heap buffers: taken at start-up by AllocateMem (driver/memory.h),
// released at the end.
#pragma once
#include "platform/types.h"

constexpr dword MODPLACE_SIZE = 913000;
constexpr dword PICTURE_SIZE = 288000;  // 320 x 300 x 3
constexpr dword PIC2_SIZE = 288800;
constexpr dword PALETTE_SIZE = 768;
constexpr dword B = 96000;  // the visible window inside a picture buffer

extern byte* modplace;  // the song being played, as read from the data file
extern byte* pic1;      // pictures and work buffers of the scenes
extern byte* pic2;
extern byte* pic3;
extern byte* pic4;
extern byte* pal1;  // palettes
extern byte* pal2;
