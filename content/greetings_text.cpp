// The greetings scroller's text: a heading and one invented group name a line,
// each line centred for the 256-pixel scroll width with the font sheet's widths.
#include <stdexcept>
#include <string>

#include "content/font_layout.h"
#include "content/generators.h"
#include "content/text_files.h"

namespace {

constexpr std::uint8_t line_end = 254;
constexpr std::uint8_t text_end = 255;
constexpr int scroll_width = 256;
constexpr std::size_t text_size = 740;

// Leading spaces that put the name's middle nearest the middle of the scroll width.
int centring_spaces(const std::string& name) {
    const int free = scroll_width - font_layout::text_width(name);
    const int step = 2 * font_layout::space_width;
    return (free + step / 2) / step;
}

void append_line(Bytes& out, const std::string& line) {
    out.insert(out.end(), line.begin(), line.end());
    out.push_back(line_end);
}

}  // namespace

Bytes make_greetings_text() {
    const std::vector<std::string> source = read_text_lines("greetings.txt");
    std::vector<std::string> lines;
    for (const std::string& l : source)
        if (!l.empty()) lines.push_back(l);
    if (lines.size() != 24) throw std::runtime_error("greetings.txt: expected a heading and 23 names");

    Bytes out;
    // The heading is kept as written, with its own indent; the names are centred.
    append_line(out, lines[0]);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& name = lines[i];
        for (char c : name) {
            font_layout::Glyph g{};
            if (c != ' ' && !font_layout::find_glyph(c, g))
                throw std::runtime_error("greetings.txt: the font has no glyph for '" + std::string(1, c) + "' in " +
                                         name);
        }
        out.push_back(line_end);  // empty line between two names
        append_line(out, std::string(static_cast<std::size_t>(centring_spaces(name)), ' ') + name);
    }
    for (int i = 0; i < 3; ++i) append_line(out, std::string(29, ' '));
    for (int i = 0; i < 6; ++i) out.push_back(line_end);
    out.push_back(text_end);
    if (out.size() != text_size)
        throw std::runtime_error("greetings.txt: the text comes to " + std::to_string(out.size()) +
                                 " bytes, the scroller's is " + std::to_string(text_size) +
                                 "; change the names' lengths");
    return out;
}
