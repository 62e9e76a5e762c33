#include "platform/png.h"

#include <zlib.h>

#include <cstdio>

namespace {

using Bytes = std::vector<std::uint8_t>;

void put32(Bytes& v, std::uint32_t x) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<std::uint8_t>(x >> s));
}

void chunk(Bytes& out, const char* type, const Bytes& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    put32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

Bytes encode_png(const std::uint8_t* rgb, int width, int height, const PngOptions& options) {
    const std::size_t row = static_cast<std::size_t>(width) * (options.channels == 4 ? 4 : 3);
    Bytes raw;
    raw.reserve(static_cast<std::size_t>(height) * (row + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        raw.insert(raw.end(), rgb + static_cast<std::size_t>(y) * row, rgb + static_cast<std::size_t>(y + 1) * row);
    }
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), options.level) != Z_OK)
        return {};
    packed.resize(packed_size);

    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    put32(ihdr, static_cast<std::uint32_t>(width));
    put32(ihdr, static_cast<std::uint32_t>(height));
    // 8-bit RGB (2) or RGBA (6), deflate, adaptive filters, no interlace
    ihdr.insert(ihdr.end(), {8, static_cast<std::uint8_t>(options.channels == 4 ? 6 : 2), 0, 0, 0});
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});
    return out;
}

bool write_png(const std::string& path, const std::uint8_t* rgb, int width, int height, const PngOptions& options) {
    const Bytes png = encode_png(rgb, width, height, options);
    if (png.empty()) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    return std::fclose(f) == 0 && written;
}

bool write_png(const std::string& path, const std::uint8_t* rgb, int width, int height) {
    return write_png(path, rgb, width, height, PngOptions{});
}
