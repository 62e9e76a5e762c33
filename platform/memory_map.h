// The physical address map of the virtual PC, where the show writes directly:
//   0xA0000..0xAFFFF  VGA window (planar through the map mask when chain-4 is off,
//                     the VESA bank when a VESA mode is set)
//   0xB8000..0xBFFFF  colour text screen
//   0xE0000000..      linear frame buffer (4 MiB)
//   0x00000..0x9FFFF  conventional memory (DOS blocks handed out by DPMI)
#pragma once
#include "platform/types.h"

constexpr dword PHYS_VGA_WINDOW = 0xA0000;
constexpr dword PHYS_TEXT_SCREEN = 0xB8000;
constexpr dword PHYS_LINEAR_FB = 0xE0000000u;
constexpr dword LINEAR_FB_SIZE = 4u << 20;
