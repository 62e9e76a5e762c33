// The keyboard buffer of the virtual PC. Hosts push keys; BIOS and the C
// library's kbhit/getch read them.
#pragma once
#include "platform/types.h"

// A key as BIOS reports it: scan code in the high byte, character in the low.
constexpr word KEY_ESC = 0x011B;
constexpr word KEY_ENTER = 0x1C0D;
constexpr word KEY_UP = 0x4800;
constexpr word KEY_DOWN = 0x5000;

void keyboard_push(word key);
bool keyboard_has_key();
word keyboard_pop();  // 0 when empty
void keyboard_clear();
