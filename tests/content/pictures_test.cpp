// The pictures, palettes and texts of the content against what the show's effects need.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "content/archive.h"
#include "content/font_layout.h"
#include "content/generators.h"
#include "content/lettering_layout.h"
#include "content/quantise.h"

namespace {

// Pairs an archive file number with the generator that makes its bytes. Numbers 2 and 18 have no
// entry here.
struct Generated {
    int file;
    Bytes (*make)();
};

const Generated generated[] = {
    {0, make_credits_picture_1},  {1, make_credits_picture_2}, {3, make_tunnel_texture},
    {4, make_tall_picture},       {5, make_swirl_picture},     {6, make_lettering_picture},
    {7, make_logo_picture},       {8, make_large_light},       {9, make_emboss_logo},
    {10, make_stone_picture},     {11, make_font_sheet},       {12, make_font_palette},
    {13, make_plasma_palette_1},  {14, make_plasma_palette_2}, {15, make_landscape_picture},
    {16, make_landscape_palette}, {17, make_plasma_palette_3}, {19, make_spheres_picture},
    {20, make_spheres_palette},
};

// Each generator is computed once for the whole test binary.
const Bytes& file(int n) {
    // Built on first call and kept for the whole run, with one slot per file number 0..21. A slot
    // is filled the first time a generator with that number is found. A number without a generator
    // returns an empty Bytes, and cache.at throws for numbers past 21.
    static std::vector<Bytes> cache(22);
    for (const Generated& g : generated)
        if (g.file == n && cache[static_cast<std::size_t>(n)].empty()) cache[static_cast<std::size_t>(n)] = g.make();
    return cache.at(static_cast<std::size_t>(n));
}

struct Pixel {
    int r, g, b;
    bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b; }
};

// Pictures are row-major, three bytes a pixel: with width 320, (2, 1) starts at (320 + 2) * 3 =
// 966.
Pixel pixel(const Bytes& rgb, int width, int x, int y) {
    const std::size_t o = (static_cast<std::size_t>(y) * width + x) * 3;
    return {rgb[o], rgb[o + 1], rgb[o + 2]};
}

}  // namespace

// Checks that each generator is the one archive_entries registers at its number and that its
// output has the archive's recorded size.
TEST(Pictures, EveryFileHasItsArchiveSizeAndIsRegistered) {
    for (const Generated& g : generated) {
        const ArchiveEntry& e = archive_entries().at(static_cast<std::size_t>(g.file));
        EXPECT_EQ(e.generate, g.make) << "file " << g.file << " is not registered";
        EXPECT_EQ(file(g.file).size(), e.size) << "file " << g.file;
    }
}

// Compares a fresh run of each generator with the cached one, so any hidden state or randomness
// shows up as a mismatch.
TEST(Pictures, GeneratorsAreDeterministic) {
    for (const Generated& g : generated) EXPECT_TRUE(g.make() == file(g.file)) << "file " << g.file;
    EXPECT_EQ(make_greetings_text(), make_greetings_text());
    EXPECT_EQ(make_endscreen_image(), make_endscreen_image());
}

// Both credits pictures are 320 x 100. Their outer rows and columns must be exactly the
// background, more than 10666 pixels (a third of 32000) must be too, and over 1500 must have a
// channel sum of at least 570 (3 * 190).
TEST(Pictures, CreditsLieOnTheirExactBackground) {
    const struct {
        int file;
        Pixel background;
    } cases[] = {{0, {40, 82, 119}}, {1, {190, 119, 142}}};
    for (const auto& c : cases) {
        const Bytes& pic = file(c.file);
        for (int x = 0; x < 320; ++x) {
            EXPECT_EQ(pixel(pic, 320, x, 0), c.background) << "file " << c.file << " top row, column " << x;
            EXPECT_EQ(pixel(pic, 320, x, 99), c.background) << "file " << c.file << " bottom row, column " << x;
        }
        for (int y = 0; y < 100; ++y) {
            EXPECT_EQ(pixel(pic, 320, 0, y), c.background) << "file " << c.file << " left column, row " << y;
            EXPECT_EQ(pixel(pic, 320, 319, y), c.background) << "file " << c.file << " right column, row " << y;
        }
        int exact = 0, light = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 320; ++x) {
                const Pixel p = pixel(pic, 320, x, y);
                exact += p == c.background;
                light += p.r + p.g + p.b >= 3 * 190;
            }
        EXPECT_GT(exact, 32000 / 3) << "file " << c.file;
        EXPECT_GT(light, 1500) << "file " << c.file << ": the lettering should be light";
    }
}

// Every pixel of the 300-row lettering picture must be pale in all channels or dark in all, with
// 150 as the split, so letter() can test red alone. Each window is the 18 rows from first on: for
// first = 1 that is rows 1..18, and rows 0 and 19 must hold no letter.
TEST(Pictures, LetteringIsPaleAndHardEdgedInsideTheShownWindows) {
    const Bytes& pic = file(6);
    auto letter = [&](int x, int y) { return pixel(pic, 320, x, y).r >= 150; };
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 320; ++x) {
            const Pixel p = pixel(pic, 320, x, y);
            const bool pale = p.r >= 150 && p.g >= 150 && p.b >= 150;
            const bool dark = p.r < 150 && p.g < 150 && p.b < 150;
            ASSERT_TRUE(pale || dark) << "pixel (" << x << ", " << y << ") is " << p.r << ", " << p.g << ", " << p.b;
        }
    // The show copies rows first..first+17 of these lines: each window holds a whole line.
    const int shown[] = {1, 24, 50, 75, 105, 133, 159, 184};
    for (int first : shown) {
        int inside = 0;
        for (int y = first; y < first + 18; ++y)
            for (int x = 0; x < 320; ++x) inside += letter(x, y);
        EXPECT_GT(inside, 300) << "window at row " << first;
        for (int x = 0; x < 320; ++x) {
            EXPECT_FALSE(letter(x, first - 1)) << "line at row " << first << " reaches above its window";
            EXPECT_FALSE(letter(x, first + 18)) << "line at row " << first << " reaches below its window";
        }
    }
    // The positions checked above must be the ones lettering_layout uses.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(lettering_layout::line_rows[i], shown[i]);
}

// The 256 x 256 texture must wrap: the summed differences across its right-left and bottom-top
// seams are kept within 1.5 times those of four inner neighbour pairs, plus 256. The standard
// deviation of red and of luminance is computed as the square root of the mean square minus the
// squared mean.
TEST(Pictures, TunnelTextureTilesAndCarriesReliefInRed) {
    const Bytes& tex = file(3);
    // Differences across the wrap-around seams against those between neighbours inside.
    auto diff = [&](int x0, int y0, int x1, int y1) {
        const Pixel a = pixel(tex, 256, x0, y0), b = pixel(tex, 256, x1, y1);
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    double seam_x = 0, seam_y = 0, inner = 0;
    for (int i = 0; i < 256; ++i) {
        seam_x += diff(255, i, 0, i);
        seam_y += diff(i, 255, i, 0);
        inner += (diff(127, i, 128, i) + diff(i, 127, i, 128) + diff(63, i, 64, i) + diff(i, 191, i, 192)) / 4.0;
    }
    EXPECT_LT(seam_x, inner * 1.5 + 256);
    EXPECT_LT(seam_y, inner * 1.5 + 256);
    double sum = 0, sq = 0, luma = 0, luma_sq = 0;
    for (int i = 0; i < 256 * 256; ++i) {
        const int r = tex[i * 3];
        // Two tunnels double red and the others add up to 63: neither may wrap past 255.
        ASSERT_GE(r, 96) << "texel " << i;
        ASSERT_LE(r, 127) << "texel " << i;
        sum += r;
        sq += r * r;
        const double y = 0.299 * r + 0.587 * tex[i * 3 + 1] + 0.114 * tex[i * 3 + 2];
        luma += y;
        luma_sq += y * y;
    }
    const double mean = sum / 65536, spread = std::sqrt(sq / 65536 - mean * mean);
    EXPECT_GT(spread, 6) << "the red channel carries little relief";
    const double luma_mean = luma / 65536, luma_spread = std::sqrt(luma_sq / 65536 - luma_mean * luma_mean);
    EXPECT_GT(luma_spread, 50) << "low contrast: the tunnels turn it into mush";
    EXPECT_GT(luma_mean, 60);
    EXPECT_LT(luma_mean, 140) << "too bright for the lettering laid over the tunnels";
}

namespace {
// Luminance with the ITU-R BT.601 weights.
double luma(const Pixel& p) { return 0.299 * p.r + 0.587 * p.g + 0.114 * p.b; }

// Mean luminance of a truecolour picture over the rows y0..y1 and columns x0..x1 (inclusive).
double mean_luma(const Bytes& rgb, int width, int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) sum += luma(pixel(rgb, width, x, y));
    // The bounds are inclusive, so columns 140..179 and rows 40..59 average over 40 * 20 = 800
    // pixels.
    return sum / ((x1 - x0 + 1) * (y1 - y0 + 1));
}
}  // namespace

// The swirl's mean must lie in 80..100 and the stone's in 35..65. The swirl's centre must average
// below 0.8 of its whole picture, and more than 100 of the stone's 32000 pixels must have
// luminance above 100.
TEST(Pictures, BackdropsHaveTheirBrightness) {
    // The swirl: mid-bright bands, darker in the middle where the wireframe sphere sits,
    // and never as bright as its white lines. The stone: dark slate, carved rather than
    // drawn with black lines.
    const struct {
        int file;
        double low, high;
    } cases[] = {{5, 80, 100}, {10, 35, 65}};
    for (const auto& c : cases) {
        const double m = mean_luma(file(c.file), 320, 0, 0, 319, 99);
        EXPECT_GE(m, c.low) << "file " << c.file;
        EXPECT_LE(m, c.high) << "file " << c.file;
    }
    const Bytes& swirl = file(5);
    EXPECT_LT(mean_luma(swirl, 320, 140, 40, 179, 59), 0.8 * mean_luma(swirl, 320, 0, 0, 319, 99));
    // Carvings catch the light on their lips: a share of bright pixels on the dark slate.
    int lit = 0;
    for (int i = 0; i < 32000; ++i) lit += luma(pixel(file(10), 320, i % 320, i / 320)) > 100;
    EXPECT_GT(lit, 100) << "no lit edges: the carvings read as drawn lines";
}

// The tall picture is 320 x 300, so 96000 pixels. The mean of green and blue must exceed 55. In
// rows 190..235, more than 70% of the pixels with luminance 170 or more must have both green and
// blue above red: with 60 bright pixels, kept must exceed 42.
TEST(Pictures, TallPictureSurvivesItsRecolouring) {
    const Bytes& tall = file(4);
    // Scene 15 adds red stripes over it: the picture must be drawn in green and blue too.
    double gb = 0;
    for (int i = 0; i < 96000; ++i) gb += (tall[i * 3 + 1] + tall[i * 3 + 2]) / 2.0;
    EXPECT_GT(gb / 96000, 55);
    // Scene 14 relights it keeping only what green and blue exceed red by: the city's
    // bright windows (in the band of the spires) must be low in red.
    int bright = 0, kept = 0;
    for (int y = 190; y < 236; ++y)
        for (int x = 0; x < 320; ++x) {
            const Pixel p = pixel(tall, 320, x, y);
            if (luma(p) < 170) continue;
            ++bright;
            kept += std::min(p.g, p.b) > p.r;
        }
    ASSERT_GT(bright, 50);
    EXPECT_GT(kept, bright * 7 / 10);
}

TEST(Pictures, LandscapeMoonIsClean) {
    // Every pixel of the moon's face (centre column 222, row 52, radius 21 columns;
    // rows 1.2 times as tall) above the mountains that hide its foot is bright: no dark specks.
    const Bytes& pic = file(15);
    const Bytes& pal = file(16);
    for (int y = 30; y < 56; ++y)
        for (int x = 200; x < 245; ++x) {
            // dy is stretched by 1.2 to match the taller rows. At (222, 40), dx is 0 and dy is
            // -14.4, giving 207.36, which is inside 18.5 squared (342.25), so that pixel is
            // checked.
            const float dx = x - 222.0f, dy = (y - 52.0f) * 1.2f;
            if (dx * dx + dy * dy > 18.5f * 18.5f) continue;
            const int i = pic[static_cast<std::size_t>(y) * 320 + x];
            // The palette is 6-bit, so each channel is scaled to 0..255 before the luminance test.
            const Pixel p{pal[i * 3] * 255 / 63, pal[i * 3 + 1] * 255 / 63, pal[i * 3 + 2] * 255 / 63};
            EXPECT_GT(luma(p), 150) << x << ", " << y;
        }
}

// Wherever red is 0 the whole pixel must be black, and the one-pixel border must be black. More
// than 3000 pixels must be lit, and more than a quarter of them must have central differences in
// red summing to 8 or more.
TEST(Pictures, RenderedLogoStandsOnPureBlack) {
    const Bytes& pic = file(9);
    int lit = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 320; ++x) {
            const Pixel p = pixel(pic, 320, x, y);
            if (p.r == 0) {
                EXPECT_EQ(p, (Pixel{0, 0, 0})) << "(" << x << ", " << y << ") has colour but no height";
            } else {
                ++lit;
            }
            if (x == 0 || y == 0 || x == 319 || y == 99) {
                EXPECT_EQ(p, (Pixel{0, 0, 0})) << "edge pixel (" << x << ", " << y << ")";
            }
        }
    EXPECT_GT(lit, 3000);
    // The moving light reads the slope of red: the letters' relief must be there, not a flat fill.
    int sloped = 0;
    for (int y = 1; y < 99; ++y)
        for (int x = 1; x < 319; ++x) {
            if (pixel(pic, 320, x, y).r == 0) continue;
            const int dx = pixel(pic, 320, x + 1, y).r - pixel(pic, 320, x - 1, y).r;
            const int dy = pixel(pic, 320, x, y + 1).r - pixel(pic, 320, x, y - 1).r;
            sloped += std::abs(dx) + std::abs(dy) >= 8;
        }
    EXPECT_GT(sloped, lit / 4) << "too little relief in red for the moving light";
}

// The 128 x 128 light must be black along all four edges and nearly white (each channel at least
// 240) at (64, 64).
TEST(Pictures, LargeLightFadesToBlackBeforeItsEdge) {
    const Bytes& pic = file(8);
    for (int i = 0; i < 128; ++i)
        for (const Pixel& p :
             {pixel(pic, 128, i, 0), pixel(pic, 128, i, 127), pixel(pic, 128, 0, i), pixel(pic, 128, 127, i)})
            EXPECT_EQ(p, (Pixel{0, 0, 0}));
    const Pixel centre = pixel(pic, 128, 64, 64);
    EXPECT_GE(std::min({centre.r, centre.g, centre.b}), 240);
}

// The sheet holds 320 x 200 palette indices. Inside a glyph, 0 is empty, 1..19 is outline and 20
// or more is ink. Each glyph needs more than 8 ink and 8 outline pixels, with ink between at least
// 150 and a top of at least 230. Everything right of a band's last glyph, and every row outside a
// band, must be 0.
TEST(Pictures, FontSheetHoldsTheScrollersGlyphBands) {
    const Bytes& sheet = file(11);
    // Glyph offsets as the scroller finds them.
    const struct {
        char c;
        int row, column, width;
    } placed[] = {{'a', 0, 0, 12},  {'b', 0, 12, 13},   {'c', 0, 25, 12}, {'z', 0, 294, 12},
                  {'A', 40, 0, 13}, {'Z', 40, 296, 12}, {'0', 75, 0, 13}, {'/', 75, 170, 12}};
    for (const auto& p : placed) {
        font_layout::Glyph g{};
        ASSERT_TRUE(font_layout::find_glyph(p.c, g)) << p.c;
        EXPECT_EQ(g.row, p.row) << p.c;
        EXPECT_EQ(g.column, p.column) << p.c;
        EXPECT_EQ(g.width, p.width) << p.c;
    }
    std::vector<bool> band_row(200, false);
    for (const auto& band : font_layout::bands) {
        for (int r = 0; r < font_layout::glyph_rows; ++r) band_row[static_cast<std::size_t>(band.first_row + r)] = true;
        int column = 0;
        for (std::size_t i = 0; i < band.chars.size(); ++i) {
            int ink = 0, rim = 0, lowest = 255, highest = 0;
            for (int r = 0; r < font_layout::glyph_rows; ++r)
                for (int x = column; x < column + band.widths[i]; ++x) {
                    const int v = sheet[static_cast<std::size_t>(band.first_row + r) * 320 + x];
                    if (!v) continue;
                    // The outline lies below the lowest layer threshold (20): black in every layer.
                    if (v < 20) {
                        ++rim;
                        continue;
                    }
                    ++ink;
                    lowest = std::min(lowest, v), highest = std::max(highest, v);
                }
            EXPECT_GT(ink, 8) << "glyph '" << band.chars[i] << "' is empty";
            EXPECT_GT(rim, 8) << "glyph '" << band.chars[i] << "' has no outline";
            EXPECT_GE(lowest, 150) << "glyph '" << band.chars[i] << "'";
            EXPECT_GE(highest, 230) << "glyph '" << band.chars[i] << "' lacks bright parts for the high thresholds";
            column += band.widths[i];
        }
        for (int r = 0; r < font_layout::glyph_rows; ++r)
            for (int x = column; x < 320; ++x)
                EXPECT_EQ(sheet[static_cast<std::size_t>(band.first_row + r) * 320 + x], 0)
                    << "right of band at row " << band.first_row;
    }
    for (int y = 0; y < 200; ++y) {
        if (band_row[static_cast<std::size_t>(y)]) continue;
        for (int x = 0; x < 320; ++x) ASSERT_EQ(sheet[static_cast<std::size_t>(y) * 320 + x], 0) << "row " << y;
    }
}

// Every palette byte must fit in 6 bits. The plasma palettes 12, 13, 14 and 17 must start black
// and change by at most 3 per channel between neighbouring entries. Entries from 40 (file 12) or
// 115 (the others) on must sum above 6, and entry 255 must sum above 150 of a possible 189.
TEST(Pictures, PalettesHoldSixBitValues) {
    for (int n : {12, 13, 14, 16, 17, 20}) {
        const Bytes& pal = file(n);
        for (std::size_t i = 0; i < pal.size(); ++i) ASSERT_LE(pal[i], 63) << "file " << n << " byte " << i;
    }
    for (int n : {12, 13, 14, 17}) {
        const Bytes& pal = file(n);
        EXPECT_EQ(pal[0] + pal[1] + pal[2], 0) << "file " << n << ": index 0 must be black";
        // Smooth: no jumps between neighbours; the part the plasma shows is not black.
        for (int i = 1; i < 256; ++i)
            for (int c = 0; c < 3; ++c)
                EXPECT_LE(std::abs(pal[i * 3 + c] - pal[(i - 1) * 3 + c]), 3) << "file " << n << " entry " << i;
        const int first_seen = n == 12 ? 1 : 115;
        for (int i = std::max(first_seen, 40); i < 256; ++i)
            EXPECT_GT(pal[i * 3] + pal[i * 3 + 1] + pal[i * 3 + 2], 6) << "file " << n << " entry " << i;
        EXPECT_GT(pal[255 * 3] + pal[255 * 3 + 1] + pal[255 * 3 + 2], 150) << "file " << n;
    }
}

TEST(Pictures, EightBitPicturesUseTheirPalettes) {
    for (int n : {15, 19}) {
        // Counts the distinct index values each 8-bit picture uses; more than 150 are required.
        std::set<int> used(file(n).begin(), file(n).end());
        EXPECT_GT(used.size(), 150u) << "file " << n;
    }
}

// The 16 x 16 picture uses channel values in steps of 17 and 85. Each pixel's palette entry must
// equal its colour scaled to 6 bits and rounded: 51 becomes 51 * 63 / 255 = 12.6, stored as 13.
TEST(Quantiser, KeepsAPictureOfFewColoursExactly) {
    Image img(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            img.at(x, y) =
                rgb(static_cast<float>(x * 17), static_cast<float>(y * 17), static_cast<float>(((x + y) % 4) * 85));
    const IndexedPicture q = quantise(img, 0.0f);
    ASSERT_EQ(q.indices.size(), 256u);
    ASSERT_EQ(q.palette.size(), 768u);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int i = q.indices[static_cast<std::size_t>(y) * 16 + x];
            const Rgb c = img.at(x, y);
            EXPECT_EQ(q.palette[i * 3], std::lround(c.r * 63 / 255)) << x << ", " << y;
            EXPECT_EQ(q.palette[i * 3 + 1], std::lround(c.g * 63 / 255)) << x << ", " << y;
            EXPECT_EQ(q.palette[i * 3 + 2], std::lround(c.b * 63 / 255)) << x << ", " << y;
        }
}

TEST(GreetingsText, HasTheScrollersLineForm) {
    const Bytes text = make_greetings_text();
    ASSERT_EQ(text.size(), 740u);
    EXPECT_EQ(text.back(), 255);
    EXPECT_EQ(std::count(text.begin(), text.end(), 255), 1);
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == 254) {
            lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(text[i]);
        }
    }
    ASSERT_TRUE(line.empty()) << "the end marker must follow a line end";
    ASSERT_EQ(lines.size(), 56u);
    EXPECT_EQ(lines[0], "       Group greets go to:");
    std::set<std::string> names;
    for (int i = 0; i < 47; ++i) {
        const std::string& l = lines[static_cast<std::size_t>(i)];
        if (i % 2) {
            EXPECT_TRUE(l.empty()) << "line " << i << " should be empty";
            continue;
        }
        const std::size_t spaces = l.find_first_not_of(' ');
        ASSERT_NE(spaces, std::string::npos) << "line " << i;
        EXPECT_GE(l.size(), 23u) << l;
        EXPECT_LE(l.size(), 26u) << l;
        EXPECT_GE(spaces, 7u) << l;
        EXPECT_LE(spaces, 22u) << l;
        const std::string shown = l.substr(spaces);
        for (char c : shown) {
            font_layout::Glyph g{};
            EXPECT_TRUE(c == ' ' || font_layout::find_glyph(c, g)) << "'" << c << "' in " << l;
        }
        // Centred in 256 pixels: the margins left and right differ by at most one space.
        const int left = static_cast<int>(spaces) * font_layout::space_width;
        const int right = 256 - left - font_layout::text_width(shown);
        EXPECT_LE(std::abs(left - right), i == 0 ? 2 * font_layout::space_width : font_layout::space_width) << l;
        if (i > 0) names.insert(shown);
    }
    EXPECT_EQ(names.size(), 23u) << "23 different names";
    for (int i = 47; i < 50; ++i) EXPECT_EQ(lines[static_cast<std::size_t>(i)], std::string(29, ' '));
    for (int i = 50; i < 56; ++i) EXPECT_TRUE(lines[static_cast<std::size_t>(i)].empty());
}

// The image is 19 rows of 80 cells, two bytes each (3040 bytes). Every attribute must come from
// the allowed set, rows 0..3 and 17..18 must be spaces, and the rows between may hold printable
// ASCII or the code page 437 block and shade characters. More than 150 full or half blocks are
// required.
TEST(EndScreen, IsBlockArtInTheAllowedAttributes) {
    const Bytes img = make_endscreen_image();
    ASSERT_EQ(img.size(), 3040u);
    const std::set<int> attributes = {3, 5, 7, 8, 11, 13, 59, 93, 120};
    int blocks = 0;
    for (int row = 0; row < 19; ++row)
        for (int col = 0; col < 80; ++col) {
            const int ch = img[(row * 80 + col) * 2], at = img[(row * 80 + col) * 2 + 1];
            EXPECT_TRUE(attributes.count(at)) << "attribute " << at << " at row " << row << ", column " << col;
            if (row < 4 || row > 16) {
                EXPECT_EQ(ch, ' ') << "row " << row << " should be blank";
                continue;
            }
            const bool block = ch == 219 || ch == 220 || ch == 223 || (ch >= 176 && ch <= 178);
            EXPECT_TRUE(block || (ch >= 32 && ch < 127)) << "character " << ch << " at row " << row;
            blocks += ch == 219 || ch == 220 || ch == 223;
        }
    EXPECT_GT(blocks, 150) << "the logo is missing";
}
