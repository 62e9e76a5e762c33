// Text set with TrueType/OpenType faces of the distribution's font packages
// (fonts-dejavu-core, fonts-urw-base35), rendered with FreeType into coverage masks.
#pragma once
#include <string>

#include "content/raster.h"

namespace fonts {
inline constexpr const char* sans_bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline constexpr const char* serif_bold = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";
inline constexpr const char* gothic_demi = "/usr/share/fonts/opentype/urw-base35/URWGothic-Demi.otf";
inline constexpr const char* nimbus_sans_bold = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Bold.otf";
inline constexpr const char* nimbus_narrow_bold = "/usr/share/fonts/opentype/urw-base35/NimbusSansNarrow-Bold.otf";
inline constexpr const char* bookman_demi = "/usr/share/fonts/opentype/urw-base35/URWBookman-Demi.otf";
inline constexpr const char* century_bold = "/usr/share/fonts/opentype/urw-base35/C059-Bold.otf";
}  // namespace fonts

struct TextStyle {
    const char* font;
    float size_x;         // em size in pixels, horizontally
    float size_y;         // em size in pixels, vertically (differs for the double-height rows)
    float tracking = 0;   // extra pixels between letters
    bool hinted = false;  // grid-fitted outlines, for small crisp text
};

// Ink extent of a text line relative to its pen start and baseline.
struct TextExtent {
    float left = 0, right = 0;  // columns relative to the pen start
    float top = 0, bottom = 0;  // rows relative to the baseline (top negative)
    float advance = 0;          // pen advance of the whole line
};

TextExtent measure_text(const TextStyle& style, const std::string& text);

// Adds the coverage (0..1, saturating) of the text into the mask, pen start at x, baseline at y.
void draw_text(Mask& dst, const TextStyle& style, const std::string& text, float x, float baseline);

// Draws the text centred on column cx, with the ink's vertical middle on row cy.
void draw_text_centred(Mask& dst, const TextStyle& style, const std::string& text, float cx, float cy);

// Downsamples a mask by an integer factor (box filter), for supersampled drawing.
Mask downsample(const Mask& m, int factor);

// Coverage of a text line drawn supersampled (factor over) into a w x h mask,
// centred on (cx, cy); the style's sizes are in pixels of the result.
Mask text_coverage(const TextStyle& style, const std::string& text, int w, int h, float cx, float cy, int over = 4);

// The style with its horizontal size (and tracking) scaled so that the text's ink is `width` wide.
TextStyle fit_width(TextStyle style, const std::string& text, float width);
