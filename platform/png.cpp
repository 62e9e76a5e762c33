/*
 * Builds a PNG in memory: the signature, an IHDR for 8-bit RGB or RGBA, one IDAT holding a zlib
 * stream of filtered rows, and an empty IEND. begin_chunk reserves the length and writes the type,
 * the caller appends the data, and end_chunk back-fills the length and appends the CRC. A chunk
 * must therefore be ended before the next one begins. encode_png first lays pixels out as rows
 * with filter 0. Level 0 then uses deflate_rows, and other levels use zlib's compress2. write_file
 * treats an empty result as failure.
 */
#include "platform/png.h"

#include <zlib.h>

#include <cstdio>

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
    // The length counts only the data, not its own 4 bytes or the 4 type bytes. The CRC covers the
    // type and the data but not the length.
    put32_at(out, start, static_cast<std::uint32_t>(out.size() - start - 8));
    const uLong crc = crc32(0, out.data() + start + 4, static_cast<uInt>(out.size() - start - 4));
    put32(out, static_cast<std::uint32_t>(crc));
}

// Appends the zlib stream of `size` bytes at `level` (1..9); false when zlib fails.
bool zlib_compress(const std::uint8_t* raw, std::size_t size, int level, Bytes& out) {
    const std::size_t at = out.size();
    // compressBound is zlib's worst case, so compress2 cannot run out of room; the vector is then
    // shrunk to the bytes used.
    uLongf packed_size = compressBound(static_cast<uLong>(size));
    out.resize(at + packed_size);
    if (compress2(out.data() + at, &packed_size, raw, static_cast<uLong>(size), level) != Z_OK) return false;
    out.resize(at + packed_size);
    return true;
}

}  // namespace

Bytes encode_png_rows(const std::uint8_t* rows, int width, int height, const PngOptions& options) {
    // Any channel count other than 4 is taken as RGB.
    const std::size_t pixel = options.channels == 4 ? 4 : 3;
    // One filter byte leads each row, so a 320-pixel RGB row takes 961 bytes.
    const std::size_t line = static_cast<std::size_t>(width) * pixel + 1;
    const std::size_t size = static_cast<std::size_t>(height) * line;
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.reserve(size / 4);
    const std::size_t ihdr = begin_chunk(out, "IHDR");
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height));
    // 8-bit RGB (2) or RGBA (6), deflate, adaptive filters, no interlace
    out.insert(out.end(), {8, static_cast<std::uint8_t>(pixel == 4 ? 6 : 2), 0, 0, 0});
    end_chunk(out, ihdr);
    const std::size_t idat = begin_chunk(out, "IDAT");
    // Level 0 gets the row and pixel sizes so the encoder can match the pixel to the left and the
    // row above.
    if (options.level == 0)
        deflate_rows(rows, size, line, pixel, out);
    else if (!zlib_compress(rows, size, options.level, out))
        return {};
    end_chunk(out, idat);
    end_chunk(out, begin_chunk(out, "IEND"));
    return out;
}

Bytes encode_png(const std::uint8_t* rgb, int width, int height, const PngOptions& options) {
    const std::size_t row = static_cast<std::size_t>(width) * (options.channels == 4 ? 4 : 3);
    Bytes rows(static_cast<std::size_t>(height) * (row + 1));
    for (int y = 0; y < height; ++y) png_row(rows.data(), rgb, row, y);
    return encode_png_rows(rows.data(), width, height, options);
}

namespace {

bool write_file(const std::string& path, const Bytes& png) {
    if (png.empty()) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose is checked too, since buffered bytes can still fail to be written when the file
    // closes.
    return std::fclose(f) == 0 && written;
}

}  // namespace

bool write_png_rows(const std::string& path, const std::uint8_t* rows, int width, int height,
                    const PngOptions& options) {
    return write_file(path, encode_png_rows(rows, width, height, options));
}

bool write_png(const std::string& path, const std::uint8_t* rgb, int width, int height, const PngOptions& options) {
    return write_file(path, encode_png(rgb, width, height, options));
}

bool write_png(const std::string& path, const std::uint8_t* rgb, int width, int height) {
    return write_png(path, rgb, width, height, PngOptions{});
}
