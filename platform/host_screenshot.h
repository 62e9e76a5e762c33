// Screenshots of the monitor's picture for the window host.
#pragma once
#include <cstdint>
#include <string>

// Width and height of a screenshot: the 640 x 400 picture at 4:3, every
// column twice and every row two or three times (nearest row), so each
// pixel keeps its exact colour.
constexpr int SCREENSHOT_WIDTH = 1280;
constexpr int SCREENSHOT_HEIGHT = 960;

// Writes `rgb` (640 x 400) as a 4:3 PNG named vorn-YYYYMMDD-HHMMSS.png (with
// -2, -3, ... when that name is taken) in the current directory; the path
// written goes to `path`. False when it cannot be written.
bool write_screenshot(const std::uint8_t* rgb, std::string* path);
