// The main module's music routines: the card's port from the environment and
// the two songs read out of the data file.
#include "music/music_driver.h"

#include <cstdint>

#include "driver/buffers.h"
#include "driver/loader.h"
#include "music/sp32.h"
#include "platform/dos_files.h"
#include "platform/environment.h"
#include "platform/services.h"

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads up to `length` bytes at `offset` of the data file into modplace and
// returns how many it read: 0 when the file cannot be opened or read there.
// The player is given what was read and refuses a song that is not all there.
dword read_song(dword offset, dword length) {
    const char* path = data_file_path();
    if (!modplace || !path) return 0;
    word musichandle;
    if (dos_open(path, &musichandle) != 0) return 0;
    std::uint64_t at;
    dword got = 0;
    if (dos_seek(musichandle, offset, DOS_SEEK_SET, &at) != 0 || dos_read(musichandle, modplace, length, &got) != 0)
        got = 0;
    dos_close(musichandle);
    return got;
}

}  // namespace

void getgusport() {
    const char* value = environment_get("ULTRASND");
    if (!value) {
        con_printf("SP_ERROR: ULTRASND ENVIRONMENT VARIABLE NOT FOUND!\n");
        return;
    }
    word base = 0;
    for (int i = 0; i < 3 && value[i]; ++i) {
        const int d = hex_digit(value[i]);
        if (d < 0) break;
        base = static_cast<word>(base << 4 | d);
    }
    SP_GUSBASE = base;
}

void startmusic() {
    con_printf("DEMO_INIT: LOADING MUSIC\n");
    SP_START(modplace, read_song(ofs1, SONG1_LENGTH));
}

void startmusic2() { SP_START(modplace, read_song(ofs2, SONG2_LENGTH)); }

void stopmusic() { SP_STOP(); }
