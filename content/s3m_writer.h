// S3M writer: turns a module held in plain tables into the bytes of a
// Scream Tracker 3 module that the show's player and common
// tracker players read alike.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace s3mfile {

constexpr int ROWS = 64;
constexpr int MAX_CHANNELS = 32;
constexpr std::uint8_t NOTE_NONE = 255;

struct Cell {
    std::uint8_t note = NOTE_NONE;  // (octave << 4) | semitone, or 255
    std::uint8_t instrument = 0;    // 1..99, 0 none
    std::int16_t volume = -1;       // 0..64, -1 none
    std::uint8_t command = 0;       // 1..26 for A..Z, 0 none
    std::uint8_t param = 0;
    bool empty() const { return note == NOTE_NONE && instrument == 0 && volume < 0 && command == 0; }
};

struct Pattern {
    // rows x channels
    std::array<std::array<Cell, MAX_CHANNELS>, ROWS> rows{};
};

struct Instrument {
    std::string name;                // up to 27 characters
    std::string filename;            // up to 12 characters
    std::vector<std::uint8_t> data;  // 8-bit unsigned mono, at most 65535 bytes
    bool looped = false;
    std::uint32_t loop_begin = 0;
    std::uint32_t loop_end = 0;  // first byte after the loop
    std::uint8_t volume = 64;    // default volume 0..64
    std::uint32_t c2spd = 8363;  // rate at which note C-4 plays the sample, at most 65535
};

struct Module {
    std::string name;
    std::uint8_t global_volume = 64;
    std::uint8_t speed = 6;
    std::uint8_t tempo = 125;
    std::uint8_t master_volume = 0x30;  // mixing volume for other players (bit 7 stereo is set by the writer)
    int channels = 16;                  // channels 0..channels-1, panned like the show's player (4 / 12)
    std::vector<std::uint8_t> orders;   // pattern numbers
    std::vector<Instrument> instruments;
    std::vector<Pattern> patterns;
};

// Packs one pattern the way S3M stores it (without the 2-byte length).
std::vector<std::uint8_t> pack_pattern(const Pattern& p, int channels);

// The complete file. Throws std::runtime_error when the module breaks a limit
// of the format or of the show's player.
std::vector<std::uint8_t> write(const Module& m);

}  // namespace s3mfile
