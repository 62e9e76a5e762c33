#include "platform/png.h"

#include <zlib.h>

#include <cstdio>
#include <vector>

namespace {

void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<std::uint8_t>(x >> s));
}

void chunk(std::FILE* f, const char* type, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> c;
    put32(c, static_cast<std::uint32_t>(data.size()));
    c.insert(c.end(), type, type + 4);
    c.insert(c.end(), data.begin(), data.end());
    const uLong crc = crc32(0, c.data() + 4, static_cast<uInt>(c.size() - 4));
    put32(c, static_cast<std::uint32_t>(crc));
    std::fwrite(c.data(), 1, c.size(), f);
}

}  // namespace

bool write_png(const std::string& path, const std::uint8_t* rgb, int width, int height, bool tall) {
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(height) * (3 * width + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rgb + static_cast<std::size_t>(y) * width * 3, rgb + static_cast<std::size_t>(y + 1) * width * 3);
    }
    // The fastest deflate level: a recording writes 70 of these a second, and
    // level 1 takes two thirds of the time of the default for a quarter more bytes.
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 1) != Z_OK) return false;
    packed.resize(packed_size);

    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::fwrite(signature, 1, 8, f);
    std::vector<std::uint8_t> ihdr;
    put32(ihdr, static_cast<std::uint32_t>(width));
    put32(ihdr, static_cast<std::uint32_t>(height));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
    chunk(f, "IHDR", ihdr);
    if (tall) {  // pixel aspect 5:6 (pixels per unit 6 across, 5 down)
        std::vector<std::uint8_t> phys;
        put32(phys, 6);
        put32(phys, 5);
        phys.push_back(0);
        chunk(f, "pHYs", phys);
    }
    chunk(f, "IDAT", packed);
    chunk(f, "IEND", {});
    const bool ok = std::ferror(f) == 0;
    return std::fclose(f) == 0 && ok;
}
