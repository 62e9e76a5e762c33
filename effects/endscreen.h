// The text-mode end screen.
#pragma once
#include "platform/types.h"

constexpr int ENDSCREEN_ROWS = 19;
constexpr int ENDSCREEN_COLUMNS = 80;
constexpr dword ENDSCREEN_SIZE = ENDSCREEN_ROWS * ENDSCREEN_COLUMNS * 2;  // 3,040

// 19 rows of 80 cells, each a code-page-437 character and its attribute.
extern const byte ACiDDRAW_IMAGE[ENDSCREEN_SIZE];

// Copies the image to the top 19 rows of the colour text screen; the rows
// below keep what they hold.
void displayendansi();
