// The DOS file services (INT 21h functions 3Dh open, 3Fh read, 42h seek and
// 3Eh close) on the host's file system, for the show's data file.
//
// Only regular files open: a directory, FIFO or device is refused at once
// (nothing waits for a writer or reads without end). Positions are 64-bit,
// so a file past 2 or 4 GiB is read where it says. Every call returns 0 or
// a DOS error code (carry set), dos_error_text names it.
#pragma once
#include <cstdint>
#include "platform/types.h"

constexpr word DOS_FILE_NOT_FOUND = 0x02;
constexpr word DOS_TOO_MANY_OPEN_FILES = 0x04;
constexpr word DOS_ACCESS_DENIED = 0x05;
constexpr word DOS_INVALID_HANDLE = 0x06;
constexpr word DOS_INVALID_ORIGIN = 0x01;  // function 42h: AL not 0, 1 or 2
constexpr word DOS_NOT_A_FILE = 0x1A;      // "unknown media": a directory, FIFO or device
constexpr word DOS_READ_FAULT = 0x1E;

// Seek origins (AL of function 42h).
constexpr byte DOS_SEEK_SET = 0, DOS_SEEK_CUR = 1, DOS_SEEK_END = 2;

// Function 3Dh, read access: the handle of `path`.
word dos_open(const char* path, word* handle);
// Function 3Fh: reads up to `bytes` into `buffer`; `*got` is how many were
// read (fewer only at the end of the file).
word dos_read(word handle, void* buffer, dword bytes, dword* got);
// Function 42h: moves to `offset` from `origin`; `*position` is the new
// position from the start. A position before the start is refused.
word dos_seek(word handle, std::int64_t offset, byte origin, std::uint64_t* position);
// Function 3Eh.
word dos_close(word handle);

const char* dos_error_text(word error);

// Closes every handle still open (machine_reset does this).
void dos_files_reset();
