// The data archive at the end of the show's data file.
#pragma once
#include "platform/types.h"

constexpr int ARCHIVE_FILES = 22;

// Reads archive file `filenumber` (0..21) into `filebuffer`, which holds
// `capacity` bytes, and returns its length. A file that is missing, damaged
// or larger than `capacity` ends the program with a message.
dword loader(int filenumber, byte* filebuffer, dword capacity);
void OverlayAllocateMem();
void OverlayDeAllocateMem();
// The loader's state as the program starts (the data file's path stays).
void loader_reset();

// Where the data file lies (set by the host from --data or the search).
void set_data_file_path(const char* path);
const char* data_file_path();
