// Encodes RGB pictures as PNG (8-bit truecolour, no interlace).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct PngOptions {
    int level = 1;      // deflate level: 1 fastest (a recording writes 70 a second) .. 9 smallest
    bool tall = false;  // pixels shown 1.2 times as tall as wide (640 x 400 at 4:3), recorded in the file
};

// `rgb` holds width x height pixels of 3 bytes. Empty when compression fails.
std::vector<std::uint8_t> encode_png(const std::uint8_t* rgb, int width, int height, const PngOptions& options);

// Encodes and writes a file; false when it cannot be written.
bool write_png(const std::string& path, const std::uint8_t* rgb, int width, int height, const PngOptions& options);
bool write_png(const std::string& path, const std::uint8_t* rgb, int width, int height, bool tall = false);
