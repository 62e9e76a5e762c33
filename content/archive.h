// The archive files and songs of the data file, and who makes them.
#pragma once
#include <cstdint>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

struct ArchiveEntry {
    int number;
    std::uint32_t size;   // exact size the show expects
    Bytes (*generate)();  // nullptr: not generated yet, reserved as zeros
    const char* what;
};

// The 22 archive files, in file-number order.
const std::vector<ArchiveEntry>& archive_entries();

constexpr std::uint32_t EXE_SIZE = 3970096;
constexpr std::uint32_t PROGRAM_AREA = 287359;
constexpr std::uint32_t SONG1_OFFSET = 287359;
constexpr std::uint32_t SONG1_SLOT = 902921;
constexpr std::uint32_t SONG2_OFFSET = 1190280;
constexpr std::uint32_t SONG2_SLOT = 208150;
constexpr std::uint32_t ARCHIVE_OFFSET = 1398430;

// Song makers: the complete S3M file, unpadded; nullptr until written.
using SongMaker = Bytes (*)();
SongMaker song_maker(int song);  // song 1 or 2
