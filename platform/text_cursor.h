// The cursor of the text screen.
#pragma once
#include "platform/types.h"

// Cursor of the text screen, as BIOS keeps it.
struct TextCursor {
    int column = 0, row = 0;
    word shape = 0x0D0E;
};
