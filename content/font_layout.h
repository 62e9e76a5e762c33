// Layout of the scroller's font sheet (archive file 11): three bands of glyphs,
// each glyph a run of columns of its band, 31 rows tall.
#pragma once
#include <string_view>

namespace font_layout {

inline constexpr int sheet_width = 320;
inline constexpr int sheet_height = 200;
inline constexpr int glyph_rows = 31;
inline constexpr int space_width = 5;

struct Band {
    int first_row;
    std::string_view chars;
    int widths[26];
};

inline constexpr Band bands[3] = {
    {0, "abcdefghijklmnopqrstuvwxyz", {12, 13, 12, 13, 13, 8,  12, 13, 6,  8,  13, 6,  19,
                                       12, 13, 12, 13, 9,  11, 8,  13, 12, 18, 13, 12, 12}},
    {40, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", {13, 12, 12, 13, 11, 9,  13, 13, 6,  10, 13, 10, 14,
                                        12, 13, 11, 12, 12, 11, 11, 12, 12, 16, 13, 12, 12}},
    {75, "0123456789!?:.,+-/", {13, 9, 12, 11, 12, 12, 12, 12, 12, 12, 6, 12, 6, 5, 7, 11, 6, 12}},
};

// Where a character's glyph lies; false for characters the font does not have.
struct Glyph {
    int band;
    int row;     // first sheet row of the band
    int column;  // first sheet column of the glyph
    int width;
};

inline constexpr bool find_glyph(char c, Glyph& g) {
    for (int b = 0; b < 3; ++b) {
        int column = 0;
        for (std::size_t i = 0; i < bands[b].chars.size(); ++i) {
            if (bands[b].chars[i] == c) {
                g = {b, bands[b].first_row, column, bands[b].widths[i]};
                return true;
            }
            column += bands[b].widths[i];
        }
    }
    return false;
}

// Width in pixels of a line as the scroller draws it: glyphs, 5 for a space, nothing for the rest.
inline constexpr int text_width(std::string_view text) {
    int w = 0;
    for (char c : text) {
        Glyph g{};
        if (c == ' ')
            w += space_width;
        else if (find_glyph(c, g))
            w += g.width;
    }
    return w;
}

}  // namespace font_layout
