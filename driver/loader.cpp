// The archive loader. The archive is found from the end of the data file:
// a trailer (archive size, directory size) and a directory of (offset,
// length) pairs, every seek relative to the end of the file.
//
// The file is outside input: a trailer, directory entry or file that points
// outside the data file, or a file larger than the buffer it is read into,
// ends the show with a message instead of reading or writing out of bounds.
#include "driver/loader.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/services.h"

namespace {

std::string data_path = "VORN.EXE";

sdword overlaysize, overlayheadersize, fileoffset, actfilelength, readsize;
dword* headerbuf = nullptr;

[[noreturn]] void damaged(std::FILE* f, int filenumber, const char* what) {
    if (f) std::fclose(f);
    OverlayDeAllocateMem();
    con_printf("Overlay file %s is damaged (file %d: %s), terminating...\n", data_path.c_str(), filenumber, what);
    dos_exit(1);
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

void loader(int filenumber, byte* filebuffer, dword capacity) {
    overlayheadersize = overlaysize = fileoffset = actfilelength = 0;
    OverlayAllocateMem();
    std::FILE* overlayhandle = std::fopen(data_path.c_str(), "rb");
    if (!overlayhandle) {
        OverlayDeAllocateMem();
        con_printf("Overlay file not found, terminating...\n");
        dos_exit(1);
    }
    if (std::fseek(overlayhandle, 0, SEEK_END) != 0) damaged(overlayhandle, filenumber, "cannot be read");
    const long end = std::ftell(overlayhandle);
    if (end < 8) damaged(overlayhandle, filenumber, "the file is too short for its trailer");

    std::fseek(overlayhandle, -8, SEEK_END);
    if (std::fread(headerbuf, 4, 2, overlayhandle) != 2) damaged(overlayhandle, filenumber, "the trailer cannot be read");
    overlaysize = static_cast<sdword>(headerbuf[0]);
    overlayheadersize = static_cast<sdword>(headerbuf[1]);
    if (headerbuf[0] > static_cast<dword>(end) || headerbuf[1] > headerbuf[0] || headerbuf[1] < 8)
        damaged(overlayhandle, filenumber, "the trailer points outside the file");
    if (filenumber < 0 || 8 * static_cast<long>(filenumber) + 8 > static_cast<long>(overlayheadersize) - 8)
        damaged(overlayhandle, filenumber, "there is no such file in the directory");

    std::fseek(overlayhandle, 8L * filenumber - overlayheadersize, SEEK_END);
    readsize = static_cast<sdword>(std::fread(headerbuf, 4, 2, overlayhandle) * 4);
    if (readsize != 8) damaged(overlayhandle, filenumber, "the directory entry cannot be read");
    fileoffset = static_cast<sdword>(headerbuf[0]);
    actfilelength = static_cast<sdword>(headerbuf[1]);
    // The file must lie within the archive, in front of the directory.
    const unsigned long long archive_data = static_cast<dword>(overlaysize) - static_cast<dword>(overlayheadersize);
    if (static_cast<unsigned long long>(headerbuf[0]) + headerbuf[1] > archive_data)
        damaged(overlayhandle, filenumber, "its directory entry points outside the archive");
    if (headerbuf[1] > capacity) damaged(overlayhandle, filenumber, "it is larger than the buffer it is read into");

    std::fseek(overlayhandle, static_cast<long>(fileoffset) - overlaysize, SEEK_END);
    readsize = static_cast<sdword>(std::fread(filebuffer, 1, static_cast<std::size_t>(actfilelength), overlayhandle));
    std::fclose(overlayhandle);
    OverlayDeAllocateMem();
}
