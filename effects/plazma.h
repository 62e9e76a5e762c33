// Plasmas: shifted copies of one sine wave summed over the screen with a
// phase that advances every call. plazmabug and plazmabug2 fill a
// truecolour work buffer (96,000 bytes); plazmabug3..5 fill a 256 x 256
// index texture (65,536 bytes) in which only values above 150 survive.
#pragma once
#include "platform/types.h"

// Phases, 178 at program start, kept for the whole run.
extern dword plazmaphase;  // shared by plazmabug and plazmabug2
extern dword plazmaphase3;
extern dword plazmaphase4;
extern dword plazmaphase5;
// The phases as the program starts.
void plazma_reset();

void plazmabug(byte* destination);
void plazmabug2(byte* destination);
void plazmabug3(byte* destination);
void plazmabug4(byte* destination);
void plazmabug5(byte* destination);
