// A small PNG writer for looking at generated pictures and recorded frames.
#pragma once
#include <string>
#include "content/archive.h"

// Encodes `width` x `height` pixels of 3 bytes (red, green, blue), rows from
// the top, as a PNG file image.
Bytes png_encode_rgb(const std::uint8_t* pixels, int width, int height);

// Writes it to `path`; false when the file cannot be written.
bool png_write_rgb(const std::string& path, const std::uint8_t* pixels, int width, int height);
