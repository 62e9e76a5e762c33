// The integer hash the generators draw their noise from: a 32-bit mix with
// good avalanche, the same value on every machine.
#pragma once
#include <cstdint>

inline std::uint32_t hash32(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
