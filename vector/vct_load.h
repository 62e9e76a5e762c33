// Loading VCT object files into the engine's stores.
#pragma once
#include "platform/types.h"

// The loaders' read buffer.
constexpr dword VCT_BUFFER_SIZE = 600000;

// Checks a VCT file image of `size` bytes and, when it is sound, fills the
// engine's stores from it, dividing vertex coordinates by `divisor` (3 for
// load_VCT, 12 for load_VCT2), and derives normals and render constants.
// Returns nullptr on success; otherwise why the file is refused, and no
// store has been touched.
const char* install_VCT(const byte* file, dword size, sdword divisor);
