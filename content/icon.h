// The program's icon for the desktop's menus: the show's title VORN as the
// logo picture has it, at its on-screen shape (4:3), on a transparent square.
#pragma once
#include "content/archive.h"

// size x size pixels of red, green, blue, alpha.
Bytes make_icon(int size);
