// The cursor of a text screen: where it stands and its shape (the CRTC's
// cursor start and end lines; bit 13 of the start hides it).
#pragma once
#include "platform/types.h"

struct TextCursor {
    int column = 0, row = 0;
    word shape = 0x0D0E;
};
