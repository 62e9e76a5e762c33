// Build-time converter: a gzip-compressed PSF1 console font with 256 glyphs
// of 8x16 and a Unicode table -> a C++ array in code-page-437 order.
//
// The glyphs of a console font are stored in the font's own order; its
// Unicode table says which character each glyph draws. We place every glyph
// at the CP437 position of the character it draws, so the array is right
// even where the font's order differs from the code page.
#include <zlib.h>

#include "platform/cp437_unicode.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "psf2cpp: %s\n", what.c_str());
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) fail("usage: psf2cpp FONT.psf.gz OUT.cpp");
    gzFile in = gzopen(argv[1], "rb");
    if (!in) fail(std::string("cannot open ") + argv[1] + " (install Debian's console-data package)");
    std::vector<unsigned char> data;
    unsigned char buf[4096];
    int got;
    while ((got = gzread(in, buf, sizeof buf)) > 0) data.insert(data.end(), buf, buf + got);
    gzclose(in);

    if (data.size() < 4 || data[0] != 0x36 || data[1] != 0x04) fail("not a PSF1 font");
    const int mode = data[2];
    const int height = data[3];
    const int glyphs = (mode & 1) ? 512 : 256;
    if (height != 16) fail("font is not 8x16");
    const std::size_t table = 4 + static_cast<std::size_t>(glyphs) * height;
    if (data.size() < table) fail("font file is truncated");

    // Which glyph draws which code point.
    std::map<unsigned, int> glyph_of;
    if (mode & 2) {
        std::size_t p = table;
        for (int g = 0; g < glyphs && p + 1 < data.size(); ++g) {
            while (p + 1 < data.size()) {
                const unsigned u = data[p] | data[p + 1] << 8;
                p += 2;
                if (u == 0xFFFF) break;
                if (u == 0xFFFE) continue;
                glyph_of.emplace(u, g);
            }
        }
    }

    FILE* out = std::fopen(argv[2], "w");
    if (!out) fail(std::string("cannot write ") + argv[2]);
    std::fprintf(out, "// Generated from %s by psf2cpp. Do not edit.\n", argv[1]);
    std::fprintf(out, "#include \"platform/cp437_font.h\"\n\nconst unsigned char cp437_font[256][16] = {\n");
    int moved = 0;
    for (int c = 0; c < 256; ++c) {
        int g = c;
        auto it = glyph_of.find(cp437_unicode[c]);
        if (it != glyph_of.end() && it->second < 256) g = it->second;
        if (g != c) ++moved;
        std::fprintf(out, "    {");
        for (int r = 0; r < 16; ++r) std::fprintf(out, "0x%02X%s", data[4 + g * 16 + r], r < 15 ? ", " : "");
        std::fprintf(out, "},\n");
    }
    std::fprintf(out, "};\n");
    std::fclose(out);
    std::fprintf(stderr, "psf2cpp: %d glyphs taken from another position of the font\n", moved);
    return 0;
}
