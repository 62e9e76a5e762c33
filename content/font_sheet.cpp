// The scroller's font sheet (file 11) and its palette (file 12).
// Bold geometric letters, hard-edged, shaded with bright indices 150..255: a bevel
// from the edge inwards and a light from the top, so that each rotozoom layer
// (thresholds 20 to 180) cuts a different part of them. A rim of a low index, below
// every threshold, outlines each letter in black in every layer.
#include <algorithm>

#include "content/font_layout.h"
#include "content/generators.h"
#include "content/palette.h"
#include "content/text_render.h"

namespace {

constexpr int over = 4;              // supersampling of the glyph drawing
constexpr float em = 27.0f;          // em size in sheet pixels
constexpr float squeeze = 0.92f;     // horizontal scale of the face
constexpr float embolden = 0.5f;     // extra stroke weight on each side, sheet pixels
constexpr std::uint8_t outline = 8;  // below every layer's threshold: drawn black by all of them
constexpr int baseline = 24;         // glyph row of the baseline

// Coverage of one glyph in its cell (width x 31), supersampled and reduced.
Mask glyph_coverage(char c, int width) {
    const std::string s(1, c);
    TextStyle style{fonts::nimbus_narrow_bold, em * squeeze * over, em * over};
    TextExtent e = measure_text(style, s);
    const float room = (width - 1.2f - 2 * embolden) * over;
    float ink = e.right - e.left;
    if (ink > room) {
        style.size_x *= room / ink;
        e = measure_text(style, s);
        ink = e.right - e.left;
    }
    Mask big(width * over, font_layout::glyph_rows * over);
    const float left = (width * over - ink) / 2.0f - e.left - 0.5f * over;
    draw_text(big, style, s, left + 0.5f * over, static_cast<float>(baseline * over));
    // Thicken the strokes: everything within the embolden distance of the ink.
    Mask reach = distance_field(big, true);
    for (std::size_t k = 0; k < big.v.size(); ++k) big.v[k] = clamp01(1.0f + embolden * over - reach.v[k]);
    return downsample(big, over);
}

}  // namespace

Bytes make_font_sheet() {
    using namespace font_layout;
    Bytes sheet(static_cast<std::size_t>(sheet_width) * sheet_height, 0);
    for (const Band& band : bands) {
        int column = 0;
        for (std::size_t i = 0; i < band.chars.size(); ++i) {
            const int width = band.widths[i];
            Mask cov = glyph_coverage(band.chars[i], width);
            Mask hard(cov.w, cov.h);
            for (std::size_t k = 0; k < cov.v.size(); ++k) hard.v[k] = cov.v[k] >= 0.5f ? 1.0f : 0.0f;
            Mask depth = distance_field(hard, false);
            // The bevel runs from the edge to the glyph's thickest point, so small signs get bright cores too.
            float deepest = 1.0f;
            for (float d : depth.v) deepest = std::max(deepest, d);
            const float bevel_depth = std::min(2.5f, deepest - 0.5f);
            for (int r = 0; r < glyph_rows; ++r) {
                for (int x = 0; x < width; ++x) {
                    if (hard.at(x, r) < 0.5f) {
                        // A dark rim of one pixel around the letter (within its own cell), so that
                        // every layer sets the letter off from the layers behind it.
                        bool near = false;
                        for (int dy = -1; dy <= 1; ++dy)
                            for (int dx = -1; dx <= 1; ++dx) near = near || hard.get(x + dx, r + dy) >= 0.5f;
                        if (near)
                            sheet[static_cast<std::size_t>(band.first_row + r) * sheet_width + column + x] = outline;
                        continue;
                    }
                    const float bevel = std::min(1.0f, (depth.at(x, r) - 0.5f) / bevel_depth);
                    const float light = 1.0f - static_cast<float>(r) / glyph_rows;  // brighter at the top
                    const float shade = clamp01(0.2f + 0.5f * bevel + 0.45f * light * bevel);
                    const int value = 150 + static_cast<int>(std::lround(105.0f * shade));
                    sheet[static_cast<std::size_t>(band.first_row + r) * sheet_width + column + x] =
                        static_cast<std::uint8_t>(std::min(value, 255));
                }
            }
            column += width;
        }
    }
    return sheet;
}

// Black at 0 through indigo and periwinkle to ice and white. The far layers, cut by
// high thresholds, show the low end and stay dim; the nearest layer shows the bright
// end, so the text in front reads over the echoes behind it. Red and green stay
// close, so the truecolour modes (which exchange them) show nearly the same blues.
Bytes make_font_palette() {
    return palette_from_ramp({
        {0.00f, rgb(0, 0, 0)},
        {0.15f, rgb(8, 6, 45)},
        {0.35f, rgb(40, 40, 140)},
        {0.55f, rgb(110, 120, 235)},
        {0.72f, rgb(190, 205, 255)},
        {0.86f, rgb(250, 250, 255)},
        {1.00f, rgb(255, 245, 215)},
    });
}
