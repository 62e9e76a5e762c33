// Block routines that compose frames, and the retrace wait.
#include <cstring>

#include "platform/ports.h"
#include "video/drav20.h"

void copymem(const byte* source, byte* destination, dword length) {
    std::memcpy(destination, source, length & ~3u);
}

void copymem2(const byte* source, byte* destination, dword length) {
    for (dword i = 0; i < length; ++i)
        if (source[i] != 0) destination[i] = source[i];
}

void putlogo(const byte* source, byte* destination, dword length) {
    for (dword i = 0; i < length / 2; ++i)
        if (source[i] >= 150) destination[i] = source[i];
}

void putbox(const byte* source, byte* destination, sdword offset) {
    for (int r = 0; r < 100; ++r) {
        const byte* src = source + 1920 * r;
        byte* dst = destination + 960 * r;
        if (offset >= 0) std::memcpy(dst, src + offset, 960);
        else std::memcpy(dst - offset, src, static_cast<std::size_t>(960 + offset));
    }
}

void rasterwait() {
    while (!(inp(0x3DA) & 8)) {
    }
    while (!(inp(0x3DA) & 1)) {
    }
}
