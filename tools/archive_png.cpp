// archive-png OUTDIR [N...]: writes the generated pictures and palettes of the
// archive (all, or files N...) as PNG files, plus previews of the greetings text
// set with the font sheet and of the end screen in text-mode colours.
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <set>
#include <string>

#include "content/archive.h"
#include "content/font_layout.h"
#include "content/generators.h"
#include "content/png_write.h"

namespace {

// Chooses how a view's bytes become a picture: rgb bytes are used as they are, indexed bytes go
// through a palette file, and a palette becomes a swatch image.
enum class Kind { rgb, indexed, palette };

// One archive file to write; the width and height matter only for picture kinds, so palette views
// give 0 for both.
struct View {
    int file;
    const char* name;
    Kind kind;
    int w, h;
    // Archive number of the palette for an indexed picture, or -1 for other kinds.
    int palette_file;  // for indexed pictures
};

// Only the numbers listed here are written; any other number on the command line, apart from 100
// and 101, selects nothing.
const View views[] = {
    {0, "credits1", Kind::rgb, 320, 100, -1},
    {1, "credits2", Kind::rgb, 320, 100, -1},
    {3, "tunnel_texture", Kind::rgb, 256, 256, -1},
    {4, "tall", Kind::rgb, 320, 300, -1},
    {5, "swirl", Kind::rgb, 320, 100, -1},
    {6, "lettering", Kind::rgb, 320, 300, -1},
    {7, "logo", Kind::rgb, 640, 100, -1},
    {8, "large_light", Kind::rgb, 128, 128, -1},
    {9, "emboss_logo", Kind::rgb, 320, 100, -1},
    {10, "stone", Kind::rgb, 320, 100, -1},
    {11, "font_sheet", Kind::indexed, 320, 200, 12},
    {12, "font_palette", Kind::palette, 0, 0, -1},
    {13, "plasma_palette1", Kind::palette, 0, 0, -1},
    {14, "plasma_palette2", Kind::palette, 0, 0, -1},
    {15, "landscape", Kind::indexed, 320, 200, 16},
    {16, "landscape_palette", Kind::palette, 0, 0, -1},
    {17, "plasma_palette3", Kind::palette, 0, 0, -1},
    {19, "spheres", Kind::indexed, 320, 200, 20},
    {20, "spheres_palette", Kind::palette, 0, 0, -1},
};

// Returns the bytes from the first entry with this number that has a generator, or empty Bytes
// when there is none, which main treats as a file to skip.
Bytes generate(int file) {
    for (const ArchiveEntry& e : archive_entries())
        if (e.number == file && e.generate) return e.generate();
    return {};
}

// Set by main before any save and read by every save.
int zoom = 1;  // --zoom N: every picture enlarged N times, pixels as squares

// With a zoom above 1, each output pixel (x, y) takes source pixel (x / zoom, y / zoom): at zoom
// 3, output x 7 reads source x 2. It returns false after a message on stderr when the PNG cannot
// be written, and prints the path on success.
bool save(const std::string& path, int w, int h, const Bytes& rgb) {
    Bytes big;
    if (zoom > 1) {
        big.reserve(rgb.size() * zoom * zoom);
        for (int y = 0; y < h * zoom; ++y)
            for (int x = 0; x < w * zoom; ++x) {
                const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y / zoom) * w + x / zoom) * 3];
                big.insert(big.end(), p, p + 3);
            }
    }
    // The enlarged buffer is passed only when it was built; at zoom 1 the original bytes go out at
    // their own size.
    if (!write_png_rgb(path, w * zoom, h * zoom, zoom > 1 ? big : rgb)) {
        std::fprintf(stderr, "archive-png: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

// Rows shown twice, as the 100-row frames appear on screen.
Bytes double_rows(int w, int h, const Bytes& rgb) {
    // Each row of w * 3 bytes is appended twice, so h rows become 2h.
    Bytes out;
    for (int y = 0; y < h; ++y)
        for (int k = 0; k < 2; ++k) out.insert(out.end(), rgb.begin() + y * w * 3, rgb.begin() + (y + 1) * w * 3);
    return out;
}

// 16 x 16 swatches of 16 pixels; swap exchanges red and green, as the truecolour modes show them.
Bytes palette_swatches(const Bytes& pal, bool swap) {
    // The image is 256 by 256 with 16-pixel squares; pixel (40, 20) lies in square row 1, column
    // 2, and so shows index 18.
    Bytes out(256 * 256 * 3);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            int i = (y / 16) * 16 + x / 16;
            for (int c = 0; c < 3; ++c) {
                // With swap, red reads component 1 and green component 0, while blue keeps
                // component 2.
                int src = swap && c < 2 ? 1 - c : c;
                // Six-bit components scale to 0 to 255 by * 255 / 63, so 63 becomes 255 and 0
                // stays 0.
                out[(y * 256 + x) * 3 + c] = static_cast<std::uint8_t>(pal[i * 3 + src] * 255 / 63);
            }
        }
    return out;
}

// The greetings text set with the font sheet, as the scroller draws it (one glyph row per frame).
Bytes greetings_preview(int& height) {
    // File 11 holds the glyph sheet, 320 bytes to a row, and file 12 its palette.
    const Bytes sheet = generate(11), pal = generate(12), text = make_greetings_text();
    int lines = 0;
    // Every 254 or 255 byte ends a text line, so counting them gives the number of lines, and each
    // line is glyph_rows high.
    for (std::uint8_t b : text) lines += b == 254 || b == 255;
    height = lines * font_layout::glyph_rows;
    // One palette index per pixel on a 256-wide canvas, index 0 where no glyph is drawn.
    Bytes idx(static_cast<std::size_t>(256) * height, 0);
    std::size_t pos = 0;
    for (int line = 0; line < lines; ++line) {
        for (int r = 0; r < font_layout::glyph_rows; ++r) {
            int x = 0;
            // For each glyph row the line is walked again from pos: a space advances x by
            // space_width, a character with no glyph is passed over without moving x, and glyph
            // columns stop at x 256.
            for (std::size_t p = pos; text[p] != 254 && text[p] != 255; ++p) {
                font_layout::Glyph g{};
                if (text[p] == ' ') {
                    x += font_layout::space_width;
                } else if (font_layout::find_glyph(static_cast<char>(text[p]), g)) {
                    for (int i = 0; i < g.width && x < 256; ++i, ++x)
                        idx[(line * font_layout::glyph_rows + r) * 256 + x] = sheet[(g.row + r) * 320 + g.column + i];
                }
            }
        }
        while (text[pos] != 254 && text[pos] != 255) ++pos;
        // Steps past the 254 or 255 so pos starts the next line.
        ++pos;
    }
    return indexed_to_rgb(idx, pal);
}

// The end screen in the 16 text-mode colours with the console's CP437 8x16 font.
bool endscreen_preview(const std::string& path) {
    // Without the console font the preview is left out after a note, and true is returned so the
    // run does not fail for it.
    gzFile f = gzopen("/usr/share/consolefonts/default8x16.psf.gz", "rb");
    if (!f) {
        std::fprintf(stderr, "archive-png: no console font for the end screen preview (console-data)\n");
        return true;
    }
    // The first 4 bytes are taken as the font header, then 16 bytes per character for all 256; a
    // shorter read returns false.
    unsigned char font[4 + 256 * 16];
    int n = gzread(f, font, sizeof font);
    gzclose(f);
    if (n != static_cast<int>(sizeof font)) return false;
    static const int vga[16][3] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                                   {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                                   {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                                   {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
    const Bytes cells = make_endscreen_image();
    // Each cell is two bytes and a row has 80 cells, so every 160 bytes make one row of text.
    const int rows = static_cast<int>(cells.size() / 160);
    Bytes out(static_cast<std::size_t>(640) * rows * 16 * 3);
    for (int cy = 0; cy < rows; ++cy)
        for (int cx = 0; cx < 80; ++cx) {
            // The first byte of a cell is the character, the second its attribute.
            int ch = cells[(cy * 80 + cx) * 2], at = cells[(cy * 80 + cx) * 2 + 1];
            for (int r = 0; r < 16; ++r) {
                int bits = font[4 + ch * 16 + r];
                for (int b = 0; b < 9; ++b) {
                    // The ninth column is skipped, so each cell is 8 pixels wide and 80 cells fill
                    // the 640-pixel width.
                    if (b == 8) continue;
                    bool on = bits & (0x80 >> b);
                    // The foreground comes from the attribute's low four bits; the background uses
                    // only bits 4 to 6, so it is always one of the first eight colours.
                    const int* c = vga[on ? (at & 15) : ((at >> 4) & 7)];
                    // Pixel row r of text row cy lands on image row cy * 16 + r, and bit b of cell
                    // cx on column cx * 8 + b.
                    std::size_t o = ((static_cast<std::size_t>(cy) * 16 + r) * 640 + cx * 8 + b) * 3;
                    out[o] = static_cast<std::uint8_t>(c[0]), out[o + 1] = static_cast<std::uint8_t>(c[1]),
                    out[o + 2] = static_cast<std::uint8_t>(c[2]);
                }
            }
        }
    return save(path, 640, rows * 16, out);
}

}  // namespace

int main(int argc, char** argv) {
    const char* usage =
        "usage: archive-png OUTDIR [--zoom N] [FILE...]\n"
        "Writes the generated pictures and palettes of the data file's archive (all, or\n"
        "the archive files FILE...) into OUTDIR as PNG files, plus previews of the\n"
        "greetings (FILE 100) and of the end screen (FILE 101). --zoom N enlarges them.\n";
    // Help goes to stdout with status 0 only when it is the sole argument; any other first
    // argument that starts with a dash gives usage on stderr and status 2.
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc < 2 || argv[1][0] == '-') {
        std::fputs(usage, stderr);
        return 2;
    }
    const std::string dir = argv[1];
    std::set<int> wanted;
    // Words that are not numbers read as 0 with atoi and so select file 0.
    for (int i = 2; i < argc; ++i) {
        if (std::string(argv[i]) == "--zoom" && i + 1 < argc)
            zoom = std::max(1, std::atoi(argv[++i]));
        else
            wanted.insert(std::atoi(argv[i]));
    }
    bool ok = true;
    try {
        for (const View& v : views) {
            // With no file numbers given, every view is written.
            if (!wanted.empty() && !wanted.count(v.file)) continue;
            Bytes data = generate(v.file);
            if (data.empty()) continue;
            char base[64];
            // File 7 with OUTDIR out gives the stem out/07_logo.
            std::snprintf(base, sizeof base, "%s/%02d_%s", dir.c_str(), v.file, v.name);
            const std::string stem = base;
            if (v.kind == Kind::palette) {
                // A palette is written twice, as it is and with red and green exchanged, and has
                // no picture of its own.
                ok &= save(stem + ".png", 256, 256, palette_swatches(data, false));
                ok &= save(stem + "_swapped.png", 256, 256, palette_swatches(data, true));
                continue;
            }
            // An indexed picture takes its colours from its palette file, for example file 15 from
            // file 16.
            Bytes rgb = v.kind == Kind::rgb ? data : indexed_to_rgb(data, generate(v.palette_file));
            ok &= save(stem + ".png", v.w, v.h, rgb);
            // Pictures of 100 rows are also written doubled to 200 rows, as they show on screen.
            if (v.kind == Kind::rgb && v.h == 100)
                ok &= save(stem + "_screen.png", v.w, 200, double_rows(v.w, v.h, rgb));
            // Indexing with x % 256 and y % 256 repeats the 256-square texture four times over 512
            // by 512.
            if (v.file == 3) {  // two by two, to see the seams
                Bytes tiles(512 * 512 * 3);
                for (int y = 0; y < 512; ++y)
                    for (int x = 0; x < 512; ++x)
                        for (int c = 0; c < 3; ++c)
                            tiles[(y * 512 + x) * 3 + c] = rgb[((y % 256) * 256 + x % 256) * 3 + c];
                ok &= save(stem + "_tiled.png", 512, 512, tiles);
            }
        }
        // Numbers 100 and 101 select the two previews; they are not views, so the loop above never
        // writes them.
        if (wanted.empty() || wanted.count(100)) {
            int h = 0;
            Bytes g = greetings_preview(h);
            ok &= save(dir + "/greetings.png", 256, h, g);
        }
        if (wanted.empty() || wanted.count(101)) ok &= endscreen_preview(dir + "/endscreen.png");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "archive-png: %s\n", e.what());
        return 1;
    }
    return ok ? 0 : 1;
}
