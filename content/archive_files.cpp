/*
 * Binds each archive file number to its exact expected size and its generator, and each song
 * number to a song maker. The entry table is built on the first call and then returned by
 * reference. The song makers pass their song number on to build_song.
 */
#include "content/archive.h"
#include "content/generators.h"
#include "content/songs.h"

const std::vector<ArchiveEntry>& archive_entries() {
    // Entry i has number i, so the vector can be indexed by file number. A size here is the one
    // the show expects, whatever the generator returns.
    static const std::vector<ArchiveEntry> entries = {
        {0, 96000, make_credits_picture_1, "first credits picture"},
        {1, 96000, make_credits_picture_2, "second credits picture"},
        {2, 64000, make_tunnel_table, "tunnel table"},
        {3, 196608, make_tunnel_texture, "tunnel texture"},
        {4, 288000, make_tall_picture, "tall picture"},
        {5, 96000, make_swirl_picture, "swirl picture"},
        {6, 288000, make_lettering_picture, "lettering picture"},
        {7, 192000, make_logo_picture, "logo picture"},
        {8, 49152, make_large_light, "large light"},
        {9, 96000, make_emboss_logo, "rendered 3D logo"},
        {10, 96000, make_stone_picture, "stone picture"},
        {11, 64000, make_font_sheet, "font sheet"},
        {12, 768, make_font_palette, "font palette"},
        {13, 768, make_plasma_palette_1, "plasma rotozoom palette 1"},
        {14, 768, make_plasma_palette_2, "plasma rotozoom palette 2"},
        {15, 64000, make_landscape_picture, "second 8-bit picture"},
        {16, 768, make_landscape_palette, "palette of the second 8-bit picture"},
        {17, 768, make_plasma_palette_3, "plasma rotozoom palette 3"},
        {18, 595469, make_object1, "first 3D object"},
        {19, 64000, make_spheres_picture, "first 8-bit picture"},
        {20, 768, make_spheres_palette, "palette of the first 8-bit picture"},
        {21, 221645, make_object2, "second 3D object"},
    };
    return entries;
}

namespace {
Bytes make_song1() { return build_song(1); }
Bytes make_song2() { return build_song(2); }
}  // namespace

// Any number other than 1 or 2 gives nullptr, and main skips such songs.
SongMaker song_maker(int song) {
    switch (song) {
    case 1: return make_song1;
    case 2: return make_song2;
    default: return nullptr;
    }
}
