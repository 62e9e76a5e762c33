// The main module's music routines: the card's port from the environment and
// the two songs read out of the data file.
#include "music/music_driver.h"

#include <cstdio>
#include <cstdlib>

#include "driver/loader.h"
#include "driver/buffers.h"
#include "music/sp32.h"
#include "platform/services.h"

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads `length` bytes at `offset` of the data file into modplace. Nothing is
// checked: a file that cannot be read leaves the buffer as it was, and the
// player then refuses it.
void read_song(dword offset, dword length) {
    const char* path = data_file_path();
    if (!modplace || !path) return;
    std::FILE* musichandle = std::fopen(path, "rb");
    if (!musichandle) return;
    if (std::fseek(musichandle, static_cast<long>(offset), SEEK_SET) == 0)
        (void)std::fread(modplace, 1, length, musichandle);
    std::fclose(musichandle);
}

}  // namespace

void getgusport() {
    const char* value = std::getenv("ULTRASND");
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
    read_song(ofs1, SONG1_LENGTH);
    SP_START(modplace, modplace ? MODPLACE_SIZE : 0);
}

void startmusic2() {
    read_song(ofs2, SONG2_LENGTH);
    SP_START(modplace, modplace ? MODPLACE_SIZE : 0);
}

void stopmusic() { SP_STOP(); }
