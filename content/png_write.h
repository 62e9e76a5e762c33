// A small PNG writer (8-bit RGB, no interlace) for looking at generated pictures.
#pragma once
#include <string>

#include "content/archive.h"

// Encodes width x height pixels of red, green, blue bytes as a PNG file's bytes.
Bytes encode_png_rgb(int width, int height, const Bytes& rgb);
// Writes the PNG to a file; false if the file cannot be written.
bool write_png_rgb(const std::string& path, int width, int height, const Bytes& rgb);
// The same with an alpha channel (4 bytes a pixel).
bool write_png_rgba(const std::string& path, int width, int height, const Bytes& rgba);
// An indexed picture with a 6-bit palette (256 x 3 values 0..63) as red, green, blue bytes.
Bytes indexed_to_rgb(const Bytes& indices, const Bytes& palette);
