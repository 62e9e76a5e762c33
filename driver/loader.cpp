// The archive loader. The archive is found from the end of the data file:
// a trailer (archive size, directory size) and a directory of (offset,
// length) pairs, every position counted back from the end of the file.
//
// The file is outside input: a trailer, directory entry or file that points
// outside the data file, a file larger than the buffer it is read into, or
// one that cannot be read in full ends the show with a message instead of
// reading or writing out of bounds. Positions are worked out in 64 bits from
// the file's length, so an archive past 2 GiB is read where it says.
#include "driver/loader.h"

#include <cstdint>
#include <string>

#include "platform/dos_files.h"
#include "platform/services.h"

namespace {

std::string data_path = "VORN.EXE";

sdword overlaysize, overlayheadersize, fileoffset, actfilelength, readsize;
dword* headerbuf = nullptr;
word overlayhandle = 0;
bool overlayopen = false;

void close_overlay() {
    if (overlayopen) dos_close(overlayhandle);
    overlayopen = false;
}

[[noreturn]] void damaged(int filenumber, const char* what) {
    close_overlay();
    OverlayDeAllocateMem();
    con_printf("Overlay file %s is damaged (file %d: %s), terminating...\n", data_path.c_str(), filenumber, what);
    dos_exit(1);
}

// Reads `bytes` at `position` from the start of the file; false when the
// file does not hold them.
bool read_at(std::uint64_t position, void* to, dword bytes) {
    std::uint64_t at;
    dword got;
    if (position > static_cast<std::uint64_t>(INT64_MAX)) return false;
    if (dos_seek(overlayhandle, static_cast<std::int64_t>(position), DOS_SEEK_SET, &at) != 0) return false;
    return dos_read(overlayhandle, to, bytes, &got) == 0 && got == bytes;
}

}  // namespace

const char* overlayname() { return data_path.c_str(); }
void set_data_file_path(const char* path) { data_path = path; }
const char* data_file_path() { return data_path.c_str(); }

void OverlayAllocateMem() {
    headerbuf = new dword[2];
    headerbuf[0] = headerbuf[1] = 0;
}

void loader_reset() {
    OverlayDeAllocateMem();
    overlaysize = overlayheadersize = fileoffset = actfilelength = readsize = 0;
}

void OverlayDeAllocateMem() {
    delete[] headerbuf;
    headerbuf = nullptr;
}

dword loader(int filenumber, byte* filebuffer, dword capacity) {
    overlayheadersize = overlaysize = fileoffset = actfilelength = 0;
    close_overlay();
    OverlayAllocateMem();
    const word error = dos_open(data_path.c_str(), &overlayhandle);
    if (error == DOS_FILE_NOT_FOUND) {
        OverlayDeAllocateMem();
        con_printf("Overlay file not found, terminating...\n");
        dos_exit(1);
    }
    if (error != 0) {
        OverlayDeAllocateMem();
        con_printf("Overlay file %s cannot be opened (%s), terminating...\n", data_path.c_str(), dos_error_text(error));
        dos_exit(1);
    }
    overlayopen = true;
    std::uint64_t end;
    if (dos_seek(overlayhandle, 0, DOS_SEEK_END, &end) != 0) damaged(filenumber, "cannot be read");
    if (end < 8) damaged(filenumber, "the file is too short for its trailer");

    if (!read_at(end - 8, headerbuf, 8)) damaged(filenumber, "the trailer cannot be read");
    overlaysize = static_cast<sdword>(headerbuf[0]);
    overlayheadersize = static_cast<sdword>(headerbuf[1]);
    if (headerbuf[0] > end || headerbuf[1] > headerbuf[0] || headerbuf[1] < 8)
        damaged(filenumber, "the trailer points outside the file");
    if (filenumber < 0 || 8 * static_cast<std::uint64_t>(filenumber) + 8 > headerbuf[1] - 8)
        damaged(filenumber, "there is no such file in the directory");
    const std::uint64_t archive = end - headerbuf[0];
    const std::uint64_t archive_data = headerbuf[0] - headerbuf[1];

    if (!read_at(end - headerbuf[1] + 8 * static_cast<std::uint64_t>(filenumber), headerbuf, 8))
        damaged(filenumber, "the directory entry cannot be read");
    fileoffset = static_cast<sdword>(headerbuf[0]);
    actfilelength = static_cast<sdword>(headerbuf[1]);
    // The file must lie within the archive, in front of the directory.
    if (static_cast<std::uint64_t>(headerbuf[0]) + headerbuf[1] > archive_data)
        damaged(filenumber, "its directory entry points outside the archive");
    if (headerbuf[1] > capacity) damaged(filenumber, "it is larger than the buffer it is read into");

    const dword length = headerbuf[1];
    if (!read_at(archive + headerbuf[0], filebuffer, length)) damaged(filenumber, "it cannot be read in full");
    readsize = static_cast<sdword>(length);
    close_overlay();
    OverlayDeAllocateMem();
    return length;
}
