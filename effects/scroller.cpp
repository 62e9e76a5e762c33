// The greetings scroller.
#include "effects/scroller.h"

#include <cstring>

byte* fontbuffer = nullptr;
byte* fontpal = nullptr;
byte* scrollbuffer = nullptr;
byte scrollend = 0;
sdword lineraster = 0;
sdword textpos = 0;

namespace {

constexpr int LOWER_ROW = 0, UPPER_ROW = 40, SIGN_ROW = 75;

constexpr byte lowerwidth[26] = {12, 13, 12, 13, 13, 8,  12, 13, 6,  8,  13, 6,  19,
                                 12, 13, 12, 13, 9,  11, 8,  13, 12, 18, 13, 12, 12};
constexpr byte upperwidth[26] = {13, 12, 12, 13, 11, 9,  13, 13, 6,  10, 13, 10, 14,
                                 12, 13, 11, 12, 12, 11, 11, 12, 12, 16, 13, 12, 12};
constexpr char signchars[] = "0123456789!?:.,+-/";
constexpr byte signwidth[18] = {13, 9, 12, 11, 12, 12, 12, 12, 12, 12, 6, 12, 6, 5, 7, 11, 6, 12};

// Glyphs follow each other from column 0 of their band.
int offset_in_band(const byte* widths, int index) {
    int offset = 0;
    for (int i = 0; i < index; i++) offset += widths[i];
    return offset;
}

bool is_line_end(byte c) { return c == SCROLL_LINE_END || c == SCROLL_TEXT_END; }

}  // namespace

bool scroller_glyph(byte c, int* band_row, int* offset, int* width) {
    const byte* widths;
    int index;
    if (c >= 'a' && c <= 'z') {
        *band_row = LOWER_ROW;
        widths = lowerwidth;
        index = c - 'a';
    } else if (c >= 'A' && c <= 'Z') {
        *band_row = UPPER_ROW;
        widths = upperwidth;
        index = c - 'A';
    } else {
        const char* found = c != 0 ? std::strchr(signchars, c) : nullptr;
        if (found == nullptr) return false;
        *band_row = SIGN_ROW;
        widths = signwidth;
        index = static_cast<int>(found - signchars);
    }
    *offset = offset_in_band(widths, index);
    *width = widths[index];
    return true;
}

void scroller_text(const byte* text, dword length) {
    // 1. The buffer moves up one row; the bottom row keeps its old bytes.
    std::memmove(scrollbuffer, scrollbuffer + SCROLL_WIDTH, SCROLLBUFFER_SIZE - SCROLL_WIDTH);

    // The end byte of the current line (the text's end counts as the marker).
    auto line_end = [&](dword from) {
        while (from < length && !is_line_end(text[from])) from++;
        return from;
    };

    // 2. After the last glyph row of a line, on to the next line. At the end
    // marker there is no next line: stay on it.
    if (lineraster > GLYPH_ROWS - 1) {
        lineraster = 0;
        const dword end = line_end(static_cast<dword>(textpos));
        if (end < length && text[end] == SCROLL_LINE_END)
            textpos = static_cast<sdword>(end + 1);
        else
            textpos = static_cast<sdword>(end);
    }

    // 3. Glyph row `lineraster` of the line into the bottom row.
    byte* out = scrollbuffer + SCROLLBUFFER_SIZE - SCROLL_WIDTH;
    int column = 0;
    dword pos = static_cast<dword>(textpos);
    for (; pos < length && !is_line_end(text[pos]); pos++) {
        const byte c = text[pos];
        int band_row, offset, width;
        const byte* source;
        if (c == ' ') {
            width = SPACE_WIDTH;
            source = nullptr;
        } else if (scroller_glyph(c, &band_row, &offset, &width)) {
            source = fontbuffer + FONT_ROW_BYTES * (band_row + lineraster) + offset;
        } else {
            continue;  // not in the font: takes no room
        }
        // A line wider than the buffer is cut at its right edge.
        const int n = width < SCROLL_WIDTH - column ? width : SCROLL_WIDTH - column;
        if (n > 0) {
            if (source)
                std::memcpy(out + column, source, n);
            else
                std::memset(out + column, 0, n);
        }
        column += width;
    }

    // 4. Next glyph row; the end marker ends the scroll.
    lineraster++;
    if (pos >= length || text[pos] == SCROLL_TEXT_END) scrollend = 1;
}

void scroller() { scroller_text(greetingtext, GREETINGTEXT_SIZE); }
