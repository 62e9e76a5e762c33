// The two songs of the show, compiled from content/songs/song1.txt and song2.txt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "content/song_notation.h"

std::vector<std::uint8_t> build_song(int n);  // n = 1 or 2: the complete S3M file, unpadded

namespace song {
// The text of song n, read from VORN_CONTENT_DIR/songs/songN.txt.
std::string song_text(int n);
// Song n compiled (module tables, instrument and pattern names, warnings).
Compiled compile_song(int n);
}  // namespace song
