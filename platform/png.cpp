#include "platform/png.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "platform/png_deflate.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void put32(Bytes& v, std::uint32_t x) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<std::uint8_t>(x >> s));
}

void put32_at(Bytes& v, std::size_t at, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = static_cast<std::uint8_t>(x >> (24 - 8 * i));
}

// Appends a chunk whose data the caller then appends; returns where it starts.
std::size_t begin_chunk(Bytes& out, const char* type) {
    const std::size_t start = out.size();
    put32(out, 0);
    out.insert(out.end(), type, type + 4);
    return start;
}

// Fills in the length of the chunk begun at `start` and appends its CRC.
void end_chunk(Bytes& out, std::size_t start) {
    put32_at(out, start, static_cast<std::uint32_t>(out.size() - start - 8));
    const uLong crc = crc32(0, out.data() + start + 4, static_cast<uInt>(out.size() - start - 4));
    put32(out, static_cast<std::uint32_t>(crc));
}

// Appends the zlib stream of `raw` at `level` (1..9); false when zlib fails.
bool zlib_compress(const Bytes& raw, int level, Bytes& out) {
    const std::size_t at = out.size();
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    out.resize(at + packed_size);
    if (compress2(out.data() + at, &packed_size, raw.data(), static_cast<uLong>(raw.size()), level) != Z_OK)
        return false;
    out.resize(at + packed_size);
    return true;
}

}  // namespace

Bytes encode_png(const std::uint8_t* rgb, int width, int height, const PngOptions& options) {
    const std::size_t pixel = options.channels == 4 ? 4 : 3;
    const std::size_t row = static_cast<std::size_t>(width) * pixel;
    // The rows, each after its filter byte (none). A frame writer's thread
    // encodes many pictures of one size: its buffer is kept for the next.
    thread_local Bytes raw;
    raw.resize(static_cast<std::size_t>(height) * (row + 1));
    for (int y = 0; y < height; ++y) {
        std::uint8_t* line = raw.data() + static_cast<std::size_t>(y) * (row + 1);
        line[0] = 0;
        std::memcpy(line + 1, rgb + static_cast<std::size_t>(y) * row, row);
    }

    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.reserve(raw.size() / 4);
    const std::size_t ihdr = begin_chunk(out, "IHDR");
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height));
    // 8-bit RGB (2) or RGBA (6), deflate, adaptive filters, no interlace
    out.insert(out.end(), {8, static_cast<std::uint8_t>(pixel == 4 ? 6 : 2), 0, 0, 0});
    end_chunk(out, ihdr);
    const std::size_t idat = begin_chunk(out, "IDAT");
    if (options.level == 0)
        deflate_rows(raw.data(), raw.size(), row + 1, pixel, out);
    else if (!zlib_compress(raw, options.level, out))
        return {};
    end_chunk(out, idat);
    end_chunk(out, begin_chunk(out, "IEND"));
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
