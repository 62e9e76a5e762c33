/*
 * Builds a PNG by hand. Each row of 8-bit RGB pixels gets a filter byte, and the whole is deflated
 * with zlib. The result is wrapped in IHDR, IDAT and IEND chunks after the signature, and
 * png_write_rgb saves those bytes to a file.
 */
#include "content/png_writer.h"

#include <fstream>
#include <stdexcept>
#include <zlib.h>

namespace {

// Big-endian, as PNG stores all integers.
void put32(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// The length counts only the data, while the CRC covers type and data, hence start after the
// length.
void chunk(Bytes& out, const char* type, const Bytes& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    put32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

Bytes png_encode_rgb(const std::uint8_t* pixels, int width, int height) {
    Bytes raw;
    // Each row is 3 × width bytes plus its filter byte.
    raw.reserve(static_cast<std::size_t>(height) * (width * 3 + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        raw.insert(raw.end(), pixels + static_cast<std::size_t>(y) * width * 3,
                   pixels + static_cast<std::size_t>(y + 1) * width * 3);
    }
    // compressBound gives the worst-case size; packed_size comes back as the real size and trims
    // the buffer.
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
        throw std::runtime_error("png: compression failed");
    packed.resize(packed_size);

    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    put32(ihdr, static_cast<std::uint32_t>(width));
    put32(ihdr, static_cast<std::uint32_t>(height));
    // Bit depth 8, colour type 2, then deflate, standard filtering and no interlace.
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, truecolour
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});
    return out;
}

bool png_write_rgb(const std::string& path, const std::uint8_t* pixels, int width, int height) {
    const Bytes png = png_encode_rgb(pixels, width, height);
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(f);
}
