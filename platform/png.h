// Writes RGB pictures as PNG files.
#pragma once
#include <cstdint>
#include <string>

// `rgb` holds width x height pixels of 3 bytes. `tall` marks pixels shown
// 1.2 times as tall as wide (640 x 400 at 4:3), recorded in the file.
bool write_png(const std::string& path, const std::uint8_t* rgb, int width, int height, bool tall = false);
