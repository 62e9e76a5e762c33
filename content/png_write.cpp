/*
 * Checks that a pixel buffer matches its dimensions and passes it to the platform PNG encoder,
 * which returns the bytes or writes them to a file. Also expands 6-bit indexed pictures to 8-bit
 * RGB.
 */
#include "content/png_write.h"

#include <fstream>
#include <stdexcept>

#include "platform/png.h"

Bytes encode_png_rgb(int width, int height, const Bytes& rgb) {
    // The size is multiplied as std::size_t, so large dimensions do not overflow int.
    if (width <= 0 || height <= 0 || rgb.size() != static_cast<std::size_t>(width) * height * 3)
        throw std::invalid_argument("encode_png_rgb: picture size does not match its bytes");
    Bytes out = encode_png(rgb.data(), width, height, PngOptions{9, 3});
    if (out.empty()) throw std::runtime_error("encode_png_rgb: compression failed");
    return out;
}

bool write_png_rgb(const std::string& path, int width, int height, const Bytes& rgb) {
    Bytes png = encode_png_rgb(width, height, rgb);
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // False if opening or writing the file failed.
    return static_cast<bool>(f);
}

bool write_png_rgba(const std::string& path, int width, int height, const Bytes& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4)
        throw std::invalid_argument("write_png_rgba: picture size does not match its bytes");
    return write_png(path, rgba.data(), width, height, PngOptions{9, 4});
}

Bytes indexed_to_rgb(const Bytes& indices, const Bytes& palette) {
    Bytes out;
    out.reserve(indices.size() * 3);
    for (std::uint8_t i : indices)
        for (int c = 0; c < 3; ++c) {
            // Only the low six bits count, and the rounding maps 0..63 onto 0..255; e.g. 32
            // becomes 130.
            int v = palette.at(i * 3u + c) & 63;
            out.push_back(static_cast<std::uint8_t>((v * 255 + 31) / 63));
        }
    return out;
}
