/*
 * Builds the whole data file in memory: a zero-filled buffer of EXE_SIZE bytes gets a text header,
 * the two songs at fixed offsets, each archive file's generated bytes back to back from
 * ARCHIVE_OFFSET, and then a directory of (offset, size) pairs followed by one closing pair. Songs
 * without a maker and entries without a generator leave their bytes at zero and are listed in the
 * report when one is given. A song larger than its slot, a file whose size differs from its
 * declared size, or a layout that does not end at EXE_SIZE throws.
 */
#include "content/packer.h"

#include <cstring>
#include <stdexcept>

namespace {

// Writes v little-endian, lowest byte first.
void put_u32(Bytes& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void place_song(Bytes& out, int song, std::uint32_t offset, std::uint32_t slot, PackReport* report) {
    SongMaker make = song_maker(song);
    if (!make) {
        if (report) report->reserved.push_back("song " + std::to_string(song));
        return;
    }
    Bytes s3m = make();
    // A smaller song leaves the rest of its slot zero.
    if (s3m.size() > slot)
        throw std::runtime_error("song " + std::to_string(song) + " is " + std::to_string(s3m.size()) +
                                 " bytes, more than its slot of " + std::to_string(slot));
    std::memcpy(out.data() + offset, s3m.data(), s3m.size());
}

}  // namespace

Bytes pack_data_file(PackReport* report) {
    Bytes out(EXE_SIZE, 0);
    static const char header[] =
        "VORN.EXE - data file of VORN by KELVO.\r\n"
        "Songs at 287359 and 1190280, archive of 22 files at 1398430, directory at the end.\r\n\x1a";
    // sizeof header - 1 leaves out the string's terminating zero, so the header ends with the byte
    // 0x1a.
    std::memcpy(out.data(), header, sizeof header - 1);

    place_song(out, 1, SONG1_OFFSET, SONG1_SLOT, report);
    place_song(out, 2, SONG2_OFFSET, SONG2_SLOT, report);

    const auto& entries = archive_entries();
    std::uint32_t offset = 0;
    for (const ArchiveEntry& e : entries) {
        if (e.generate) {
            Bytes data = e.generate();
            if (data.size() != e.size)
                throw std::runtime_error("archive file " + std::to_string(e.number) + " (" + e.what + ") is " +
                                         std::to_string(data.size()) + " bytes, expected " + std::to_string(e.size));
            std::memcpy(out.data() + ARCHIVE_OFFSET + offset, data.data(), data.size());
        } else if (report) {
            report->reserved.push_back("file " + std::to_string(e.number) + " (" + e.what + ")");
        }
        // offset advances by the declared size even for reserved files, so every later file keeps
        // its position.
        offset += e.size;
    }
    const std::uint32_t files = static_cast<std::uint32_t>(entries.size());
    // One 8-byte pair per file plus the closing pair; with 22 files that is 8 x 23 = 184 bytes.
    const std::uint32_t directory = 8 * (files + 1);
    if (ARCHIVE_OFFSET + offset + directory != EXE_SIZE)
        throw std::runtime_error("archive layout does not add up to the data file's size");

    std::size_t at = ARCHIVE_OFFSET + offset;
    std::uint32_t file_offset = 0;
    for (const ArchiveEntry& e : entries) {
        // Offsets count from the start of the archive, not from the start of the data file.
        put_u32(out, at, file_offset);
        put_u32(out, at + 4, e.size);
        file_offset += e.size;
        at += 8;
    }
    // The closing pair gives the archive's size together with the directory's, then the
    // directory's own size.
    put_u32(out, at, offset + directory);  // overlaysize: archive plus directory
    put_u32(out, at + 4, directory);       // overlayheadersize
    return out;
}
