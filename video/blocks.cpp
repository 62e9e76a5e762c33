// Block routines that compose frames, and the retrace wait.
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/checked_range.h"
#include "platform/ports.h"
#include "video/drav20.h"

void copymem(const byte* source, byte* destination, dword length) { std::memcpy(destination, source, length & ~3u); }

namespace {

// destination[i] = source[i] where take(source[i]), for i < length. Every
// byte is written (with its own value where it stays), sixteen at a time in
// loops the compiler turns into vector code. The two never overlap.
template <typename Take>
void copy_where(const byte* __restrict source, byte* __restrict destination, dword length, Take take) {
    dword i = 0;
    for (; i + 16 <= length; i += 16)
        for (dword k = i; k < i + 16; ++k) destination[k] = take(source[k]) ? source[k] : destination[k];
    for (; i < length; ++i) destination[i] = take(source[i]) ? source[i] : destination[i];
}

}  // namespace

void copymem2(const byte* source, byte* destination, dword length) {
    copy_where(source, destination, length, [](byte b) { return b != 0; });
}

void putlogo(const byte* source, byte* destination, dword length) {
    copy_where(source, destination, length / 2, [](byte b) { return b >= 150; });
}

// Sixteen bytes at a time with the processor's saturating byte add where
// there is one, then one byte at a time; both ranges checked once.
RANGE_CHECKED void add_saturating(byte* destination, const byte* source, int bytes) {
    if (bytes > 0) {
        check_range(destination, static_cast<std::size_t>(bytes));
        check_range(source, static_cast<std::size_t>(bytes));
    }
    int i = 0;
#ifdef __SSE2__
    for (; i + 16 <= bytes; i += 16) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination + i));
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), _mm_adds_epu8(d, s));
    }
#endif
    for (; i < bytes; ++i) {
        const int sum = destination[i] + source[i];
        destination[i] = static_cast<byte>(sum > 255 ? 255 : sum);
    }
}

void putbox(const byte* source, byte* destination, sdword offset) {
    for (int r = 0; r < 100; ++r) {
        const byte* src = source + 1920 * r;
        byte* dst = destination + 960 * r;
        if (offset >= 0)
            std::memcpy(dst, src + offset, 960);
        else
            std::memcpy(dst - offset, src, static_cast<std::size_t>(960 + offset));
    }
}

void rasterwait() {
    while (!(inp(0x3DA) & 8)) {
    }
    while (!(inp(0x3DA) & 1)) {
    }
}
