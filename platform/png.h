// Encodes RGB and RGBA pictures as PNG (8-bit truecolour, no interlace).
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The files carry no pixel-aspect chunk: players and viewers then take the
// pixels as square, and a video made from them is scaled to 4:3 explicitly.
struct PngOptions {
    // 0: the quick encoder of png_deflate.h, for the frames of a recording (70
    // a second); 1 .. 9: zlib at that level, 9 smallest.
    int level = 0;
    int channels = 3;  // 3: red, green, blue; 4: and alpha
};

// `rgb` holds width x height pixels of `channels` bytes. Empty when compression fails.
std::vector<std::uint8_t> encode_png(const std::uint8_t* rgb, int width, int height, const PngOptions& options);

// The same from rows laid out as in the file before compression: `rows` holds
// height rows of 1 + width x channels bytes, a filter byte (0: none) and the
// pixels. png_row lays out one.
std::vector<std::uint8_t> encode_png_rows(const std::uint8_t* rows, int width, int height, const PngOptions& options);

inline void png_row(std::uint8_t* rows, const std::uint8_t* pixels, std::size_t row_bytes, int number) {
    std::uint8_t* line = rows + static_cast<std::size_t>(number) * (row_bytes + 1);
    line[0] = 0;
    std::memcpy(line + 1, pixels + static_cast<std::size_t>(number) * row_bytes, row_bytes);
}

// Encodes and writes a file; false when it cannot be written.
bool write_png(const std::string& path, const std::uint8_t* rgb, int width, int height, const PngOptions& options);
bool write_png(const std::string& path, const std::uint8_t* rgb, int width, int height);
bool write_png_rows(const std::string& path, const std::uint8_t* rows, int width, int height,
                    const PngOptions& options);
