// Fuzz target: the quick deflate encoder of recorded frames.
//
// Input: byte 0 gives the row length (1 to 256 bytes), byte 1 the pixel size
// (0 to 7), the rest is the data. zlib must inflate the stream to the data.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/png_deflate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t line = data[0] + 1u, pixel = data[1] % 8u;
    const std::uint8_t* bytes = data + 2;
    const std::size_t n = size - 2;
    std::vector<std::uint8_t> packed;
    deflate_rows(bytes, n, line, pixel, packed);
    std::vector<std::uint8_t> back(n + 1);
    uLongf got = static_cast<uLongf>(back.size());
    if (uncompress(back.data(), &got, packed.data(), static_cast<uLong>(packed.size())) != Z_OK) std::abort();
    if (got != n || (n && std::memcmp(back.data(), bytes, n) != 0)) std::abort();
    return 0;
}
