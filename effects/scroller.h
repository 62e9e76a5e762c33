// Greetings scroller: renders the greetings text with the proportional
// bitmap font into a 256 x 256 buffer of palette indices, one pixel row per
// call, moving the buffer up as it goes.
#pragma once
#include "platform/types.h"

constexpr dword GREETINGTEXT_SIZE = 740;
constexpr byte SCROLL_LINE_END = 254;
constexpr byte SCROLL_TEXT_END = 255;
constexpr int SCROLL_WIDTH = 256;
constexpr dword SCROLLBUFFER_SIZE = 65536;
constexpr int FONT_ROW_BYTES = 320;
constexpr int GLYPH_ROWS = 31;  // line height, glyph rows 0..30
constexpr int SPACE_WIDTH = 5;

// The greetings: lines ending in 254, the text ending in 255.
extern const byte greetingtext[GREETINGTEXT_SIZE];

extern byte* fontbuffer;    // font sheet, 320 x 200 palette indices
extern byte* fontpal;       // its palette
extern byte* scrollbuffer;  // 256 x 256 palette indices
extern byte scrollend;      // set to 1 at the text's end marker

// Where the scroller stands in the text: the glyph row drawn next and the
// first byte of the current line. Both start at 0 and run once per program.
extern sdword lineraster;
extern sdword textpos;

// One call per frame over greetingtext.
void scroller();
// The same over any text of `length` bytes (the end of the text counts as
// the end marker).
void scroller_text(const byte* text, dword length);

// Where a character's glyph lies in the font sheet. False for bytes that
// are not drawn (the space is handled by the caller).
bool scroller_glyph(byte character, int* band_row, int* offset, int* width);
