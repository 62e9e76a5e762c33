// Greetings scroller: glyph layout, line stepping, end marker.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "effects/scroller.h"

namespace {

// A text in the greetings' line form: a heading, 23 names, an empty line
// between each two, three lines of 29 spaces, six empty lines, the marker.
std::string greetings_fixture() {
    // The heading has 7 leading spaces, which become the 35 blank columns checked below; 0xFE ends
    // a line. The text totals 27 + 18 × 27 + 5 × 26 + 3 × 30 + 6 + 1 = 740 bytes.
    std::string t = "       Group greets go to:\xFE";
    for (int i = 0; i < 23; i++) {
        // "Crew number " is 12 characters and i + 10 has two digits (10..32), so 10 + 12 + 2 = 24.
        std::string name = std::string(10, ' ') + "Crew number " + std::to_string(i + 10);  // 24 chars
        if (i < 18) name += "!";                                                            // 25 chars
        t += "\xFE" + name + "\xFE";
    }
    for (int i = 0; i < 3; i++) t += std::string(29, ' ') + "\xFE";
    t += std::string(6, '\xFE');
    // The marker is byte 739, where textpos stops once the text is done.
    t += '\xFF';
    return t;
}

class ScrollerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_font = fontbuffer;
        saved_scroll = scrollbuffer;
        font.resize(64000);
        // 1 + i % 251 keeps every font byte in 1..251, never 0, so glyph bytes differ from a
        // space's zeros. Bytes one 320-wide row apart differ by 69 mod 251, so a compare against
        // the wrong glyph row fails.
        for (int i = 0; i < 64000; i++) font[i] = static_cast<byte>(1 + i % 251);
        buffer.assign(SCROLLBUFFER_SIZE, 0);
        fontbuffer = font.data();
        scrollbuffer = buffer.data();
        lineraster = 0;
        textpos = 0;
        scrollend = 0;
    }
    void TearDown() override {
        fontbuffer = saved_font;
        scrollbuffer = saved_scroll;
    }
    void step(const std::string& text) {
        scroller_text(reinterpret_cast<const byte*>(text.data()), static_cast<dword>(text.size()));
    }
    // The last row of the 256-wide buffer, at byte 65280, is where each call draws.
    const byte* bottom() const { return buffer.data() + 255 * 256; }
    const byte* glyph_row(char c, int r) const {
        int band, offset, width;
        EXPECT_TRUE(scroller_glyph(static_cast<byte>(c), &band, &offset, &width)) << c;
        // The font is 320 bytes per row: glyph row r is font row band + r, starting at column
        // offset. For example, 'b' row 0 is at 320 × 0 + 12.
        return font.data() + 320 * (band + r) + offset;
    }
    // Calls until scrollend is set; returns their number.
    int calls_to_end(const byte* text, dword length) {
        int calls = 0;
        // The cap stops a text whose marker is never reached; a result of 10000 then means
        // scrollend stayed 0.
        while (scrollend == 0 && calls < 10000) {
            scroller_text(text, length);
            calls++;
        }
        return calls;
    }

    std::vector<byte> font, buffer;
    byte* saved_font = nullptr;
    byte* saved_scroll = nullptr;
};

TEST(ScrollerGlyphs, OffsetsFollowTheWidthTable) {
    struct Case {
        char c;
        int band, offset, width;
    };
    // Offsets within a band are running sums of widths: 'a' at 0 (12 wide), 'b' at 12, 'c' at 12 +
    // 13 = 25. Lowercase is at band row 0, uppercase at 40, digits and punctuation at 75.
    const Case cases[] = {
        {'a', 0, 0, 12},    {'b', 0, 12, 13},   {'c', 0, 25, 12},   {'m', 0, 129, 19}, {'z', 0, 294, 12},
        {'A', 40, 0, 13},   {'G', 40, 70, 13},  {'Z', 40, 296, 12}, {'0', 75, 0, 13},  {'9', 75, 105, 12},
        {'!', 75, 117, 6},  {'?', 75, 123, 12}, {':', 75, 135, 6},  {'.', 75, 141, 5}, {',', 75, 146, 7},
        {'+', 75, 153, 11}, {'-', 75, 164, 6},  {'/', 75, 170, 12},
    };
    for (const Case& c : cases) {
        int band = -1, offset = -1, width = -1;
        ASSERT_TRUE(scroller_glyph(static_cast<byte>(c.c), &band, &offset, &width)) << c.c;
        EXPECT_EQ(band, c.band) << c.c;
        EXPECT_EQ(offset, c.offset) << c.c;
        EXPECT_EQ(width, c.width) << c.c;
    }
    int band, offset, width;
    // The apostrophe, space, byte 0 and the line-end (254) and marker (255) bytes have no glyph.
    for (byte c : {byte('\''), byte(' '), byte(0), byte('@'), byte(200), byte(254), byte(255)})
        EXPECT_FALSE(scroller_glyph(c, &band, &offset, &width)) << int(c);
}

TEST_F(ScrollerTest, FirstCallDrawsGlyphRowZeroOfTheHeading) {
    const std::string text = greetings_fixture();
    // The 0x77 fill shows which bottom-row bytes the call writes and which it leaves.
    std::memset(buffer.data() + 255 * 256, 0x77, 256);
    step(text);
    EXPECT_EQ(lineraster, 1);
    EXPECT_EQ(scrollend, 0);
    // Each space writes 5 zero bytes: 7 × 5 = 35.
    for (int c = 0; c < 35; c++) ASSERT_EQ(bottom()[c], 0) << c;      // 7 spaces
    EXPECT_EQ(0, std::memcmp(bottom() + 35, glyph_row('G', 0), 13));  // G, 13 wide
    EXPECT_EQ(0, std::memcmp(bottom() + 48, glyph_row('r', 0), 9));   // r, 9 wide
    // "       Group greets go to:" ends at column 35 + 225; the rest keeps its bytes.
    int width = 0;
    // Sums the heading's widths, with 5 per space, to find the column where it ends.
    for (char c : std::string("Group greets go to:")) {
        int band, offset, w;
        width += c == ' ' ? 5 : (scroller_glyph(static_cast<byte>(c), &band, &offset, &w), w);
    }
    // The colon is the last glyph and is 6 wide, so it starts 6 columns before the end.
    EXPECT_EQ(0, std::memcmp(bottom() + 35 + width - 6, glyph_row(':', 0), 6));
    for (int c = 35 + width; c < 256; c++) ASSERT_EQ(bottom()[c], 0x77) << c;
}

TEST_F(ScrollerTest, BufferMovesUpOneRowPerCall) {
    // Row r holds r, so after a move of one row up, row r holds r + 1.
    for (int i = 0; i < 65536; i++) buffer[i] = static_cast<byte>(i >> 8);
    step("ab\xFF");
    for (int r = 0; r < 255; r++) ASSERT_EQ(buffer[r * 256 + 100], r + 1) << r;
    // The text spans only 25 columns; column 100 still holds 255, so the bottom row is not cleared
    // before drawing.
    EXPECT_EQ(bottom()[100], 255);  // right of the text: the old bottom row
    EXPECT_EQ(0, std::memcmp(bottom() + 12, glyph_row('b', 0), 13));
}

TEST_F(ScrollerTest, EachLineTakesThirtyOneCalls) {
    const std::string text =
        "Ab\xFE\xFE"
        "c\xFF";
    // Calls 1..31 draw glyph rows 0..30 of the line, one row per call.
    for (int call = 1; call <= 31; call++) {
        step(text);
        ASSERT_EQ(0, std::memcmp(bottom(), glyph_row('A', call - 1), 13)) << call;
        ASSERT_EQ(0, std::memcmp(bottom() + 13, glyph_row('b', call - 1), 13)) << call;
    }
    EXPECT_EQ(lineraster, 31);
    EXPECT_EQ(textpos, 0);
    std::vector<byte> last(bottom(), bottom() + 256);
    // The 32nd call reaches the empty line: nothing is drawn, the bottom row
    // repeats the heading's glyph row 30 (as does the row above it).
    step(text);
    // Position 3 is the second 0xFE, the empty line.
    EXPECT_EQ(textpos, 3);
    EXPECT_EQ(lineraster, 1);
    EXPECT_EQ(0, std::memcmp(bottom(), last.data(), 256));
    EXPECT_EQ(0, std::memcmp(bottom() - 256, last.data(), 256));
    // The empty line also takes 31 calls, 32..62, without reaching the end.
    for (int call = 33; call <= 62; call++) step(text);
    EXPECT_EQ(scrollend, 0);
    step(text);  // call 63: the last line, "c", ended by the marker
    EXPECT_EQ(textpos, 4);
    EXPECT_EQ(scrollend, 1);
    EXPECT_EQ(0, std::memcmp(bottom(), glyph_row('c', 0), 12));
}

TEST_F(ScrollerTest, UnknownCharactersTakeNoRoom) {
    std::memset(buffer.data() + 255 * 256, 0x77, 256);
    step(
        "a'b\x01"
        "c d\xFF");
    EXPECT_EQ(0, std::memcmp(bottom(), glyph_row('a', 0), 12));
    EXPECT_EQ(0, std::memcmp(bottom() + 12, glyph_row('b', 0), 13));
    EXPECT_EQ(0, std::memcmp(bottom() + 25, glyph_row('c', 0), 12));
    // The space between 'c' and 'd' fills columns 37..41 with zeros; the apostrophe and 0x01 took
    // no columns.
    for (int c = 37; c < 42; c++) EXPECT_EQ(bottom()[c], 0);
    EXPECT_EQ(0, std::memcmp(bottom() + 42, glyph_row('d', 0), 13));
}

TEST_F(ScrollerTest, TheGreetingsFormTakes1737CallsToTheEndMarker) {
    const std::string text = greetings_fixture();
    ASSERT_EQ(text.size(), GREETINGTEXT_SIZE);
    // 56 lines × 31 calls = 1736, plus one call that meets the marker and sets scrollend at once.
    EXPECT_EQ(calls_to_end(reinterpret_cast<const byte*>(text.data()), GREETINGTEXT_SIZE), 1737);
    EXPECT_EQ(textpos, 739);
}

TEST_F(ScrollerTest, TheShowsGreetingsHaveTheLineForm) {
    std::vector<std::string> lines;
    std::string line;
    dword i = 0;
    // Splits the show's text at line ends and stops at the end marker.
    for (; i < GREETINGTEXT_SIZE && greetingtext[i] != SCROLL_TEXT_END; i++) {
        if (greetingtext[i] == SCROLL_LINE_END) {
            lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(greetingtext[i]);
        }
    }
    ASSERT_EQ(i, GREETINGTEXT_SIZE - 1) << "the end marker is the last byte";
    ASSERT_EQ(lines.size(), 56u);
    EXPECT_EQ(lines[0], "       Group greets go to:");
    for (int n = 0; n < 47; n++) {
        if (n % 2 == 1) {
            EXPECT_TRUE(lines[n].empty()) << n;
            continue;
        }
        const std::string& l = lines[n];
        EXPECT_GE(l.size(), 23u) << n;
        EXPECT_LE(l.size(), 26u) << n;
        const size_t lead = l.find_first_not_of(' ');
        EXPECT_GE(lead, 7u) << n;
        EXPECT_LE(lead, 22u) << n;
        int width = 0;
        for (char c : l) {
            int band, offset, w;
            if (c == ' ')
                width += SPACE_WIDTH;
            else if (scroller_glyph(static_cast<byte>(c), &band, &offset, &w))
                width += w;
        }
        // A line wider than 256 would be cut at the buffer's edge, as the next test shows.
        EXPECT_LE(width, 256) << l;
    }
    for (int n = 47; n < 50; n++) EXPECT_EQ(lines[n], std::string(29, ' ')) << n;
    for (int n = 50; n < 56; n++) EXPECT_TRUE(lines[n].empty()) << n;

    EXPECT_EQ(calls_to_end(greetingtext, GREETINGTEXT_SIZE), 1737);
}

TEST_F(ScrollerTest, ALineWiderThanTheBufferIsCutAtItsEdge) {
    // 30 m's are 570 pixels; the row after the bottom row does not exist.
    std::vector<byte> big(SCROLLBUFFER_SIZE + 1024, 0xEE);
    scrollbuffer = big.data();
    step(std::string(30, 'm') + "\xFF");
    // Thirteen whole m's fill 13 × 19 = 247 columns; the fourteenth shows its first 9, up to 256.
    for (int k = 0; k < 13; k++) EXPECT_EQ(0, std::memcmp(big.data() + 65280 + 19 * k, glyph_row('m', 0), 19)) << k;
    EXPECT_EQ(0, std::memcmp(big.data() + 65280 + 247, glyph_row('m', 0), 9));
    // Nothing past the 65536-byte buffer is written.
    for (int b = 65536; b < 65536 + 1024; b++) ASSERT_EQ(big[b], 0xEE) << b;
}

TEST_F(ScrollerTest, CallsAfterTheEndStayOnTheMarker) {
    const std::string text = "a\xFF";
    // 'a' takes calls 1..31; every later call stays on the marker.
    for (int call = 0; call < 100; call++) step(text);
    EXPECT_EQ(textpos, 1);
    EXPECT_EQ(scrollend, 1);
    // The marker's line is empty: the bottom row repeats itself.
    EXPECT_EQ(0, std::memcmp(bottom(), glyph_row('a', 30), 12));
}

}  // namespace
