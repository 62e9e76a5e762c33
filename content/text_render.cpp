/*
 * Lays out a line of text with FreeType and adds its glyph coverage into masks. A Face owns the
 * library and face for a single walk. walk loads each character's glyph in turn, moves a running
 * pen by kerning, advance and tracking, and hands each glyph with its rounded pen to a visitor. It
 * ends with a null glyph that carries the final pen. measure_text uses the walk to gather ink
 * bounds and draw_text uses it to add coverage; the centring, supersampling and width-fitting
 * helpers build on those two.
 */
#include "content/text_render.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <stdexcept>

#include "content/inputs.h"

namespace {

// One FreeType library and face for the duration of a drawing call.
class Face {
  public:
    explicit Face(const TextStyle& style) : hinted_(style.hinted) {
        note_input(style.font);
        if (FT_Init_FreeType(&lib_)) throw std::runtime_error("FreeType cannot be initialised");
        if (FT_New_Face(lib_, style.font, 0, &face_)) {
            // The library is released here because the destructor does not run when the
            // constructor throws.
            FT_Done_FreeType(lib_);
            throw std::runtime_error(std::string("font not found: ") + style.font +
                                     " (install fonts-dejavu-core and fonts-urw-base35)");
        }
        // Sizes are given in 26.6 fixed point at 72 dpi, so one point is one pixel: size_x 12
        // becomes 768.
        FT_Set_Char_Size(face_, static_cast<FT_F26Dot6>(style.size_x * 64), static_cast<FT_F26Dot6>(style.size_y * 64),
                         72, 72);
    }
    ~Face() {
        FT_Done_Face(face_);
        FT_Done_FreeType(lib_);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    // Renders a glyph; false if the face has none for the character.
    bool load(unsigned char c) {
        FT_UInt index = FT_Get_Char_Index(face_, c);
        // Index 0 means the face has no glyph; a space still loads glyph 0, so it keeps an advance
        // and is not skipped.
        if (index == 0 && c != ' ') return false;
        FT_Int32 flags = FT_LOAD_RENDER | (hinted_ ? FT_LOAD_TARGET_NORMAL : FT_LOAD_NO_HINTING);
        return FT_Load_Glyph(face_, index, flags) == 0;
    }
    float kerning(unsigned char a, unsigned char b) const {
        if (!FT_HAS_KERNING(face_)) return 0;
        FT_Vector k;
        FT_Get_Kerning(face_, FT_Get_Char_Index(face_, a), FT_Get_Char_Index(face_, b), FT_KERNING_UNFITTED, &k);
        // Unfitted kerning is in 26.6 units; dividing by 64 gives fractional pixels.
        return k.x / 64.0f;
    }
    FT_GlyphSlot slot() const { return face_->glyph; }

  private:
    FT_Library lib_ = nullptr;
    FT_Face face_ = nullptr;
    bool hinted_;
};

template <typename Visit>
void walk(const TextStyle& style, const std::string& text, Visit visit) {
    Face face(style);
    float pen = 0;
    unsigned char prev = 0;
    for (unsigned char c : text) {
        // prev is not updated for skipped characters, so kerning pairs the last loaded glyph with
        // the next one.
        if (prev) pen += face.kerning(prev, c);
        if (!face.load(c)) continue;
        FT_GlyphSlot g = face.slot();
        // Glyphs get the rounded pen, while the pen itself keeps its fraction so rounding errors
        // do not build up.
        visit(g, std::round(pen));
        pen += g->advance.x / 64.0f + style.tracking;
        prev = c;
    }
    visit(nullptr, pen);
}

}  // namespace

TextExtent measure_text(const TextStyle& style, const std::string& text) {
    TextExtent e;
    bool any = false;
    walk(style, text, [&](FT_GlyphSlot g, float pen) {
        if (!g) {
            // The tracking added after the last glyph is removed: two glyphs with advance 10 and
            // tracking 2 leave pen 24, so advance is 22.
            e.advance = pen - style.tracking;
            return;
        }
        // Blank bitmaps such as spaces do not widen the ink bounds; text with no ink leaves them
        // all zero.
        if (g->bitmap.width == 0 || g->bitmap.rows == 0) return;
        float l = pen + g->bitmap_left, r = l + g->bitmap.width;
        float t = -static_cast<float>(g->bitmap_top), b = t + g->bitmap.rows;
        if (!any) {
            e.left = l, e.right = r, e.top = t, e.bottom = b;
            any = true;
        } else {
            e.left = std::min(e.left, l), e.right = std::max(e.right, r);
            e.top = std::min(e.top, t), e.bottom = std::max(e.bottom, b);
        }
    });
    return e;
}

void draw_text(Mask& dst, const TextStyle& style, const std::string& text, float x, float baseline) {
    int ox = static_cast<int>(std::round(x)), oy = static_cast<int>(std::round(baseline));
    walk(style, text, [&](FT_GlyphSlot g, float pen) {
        if (!g) return;
        const FT_Bitmap& bm = g->bitmap;
        // pen arrives already rounded, so the cast loses nothing.
        int gx = ox + static_cast<int>(pen) + g->bitmap_left;
        int gy = oy - g->bitmap_top;
        for (unsigned r = 0; r < bm.rows; ++r) {
            for (unsigned c = 0; c < bm.width; ++c) {
                int px = gx + static_cast<int>(c), py = gy + static_cast<int>(r);
                if (px < 0 || py < 0 || px >= dst.w || py >= dst.h) continue;
                // Rows are pitch bytes apart; the sum is clamped at 1, so overlapping glyphs
                // saturate.
                float cov = bm.buffer[r * bm.pitch + c] / 255.0f;
                dst.at(px, py) = std::min(1.0f, dst.at(px, py) + cov);
            }
        }
    });
}

void draw_text_centred(Mask& dst, const TextStyle& style, const std::string& text, float cx, float cy) {
    TextExtent e = measure_text(style, text);
    float x = cx - (e.left + e.right) / 2;
    // The baseline is placed so the ink's middle lands on cy: top -10 and bottom 2 give baseline
    // cy + 4.
    float baseline = cy - (e.top + e.bottom) / 2;
    draw_text(dst, style, text, x, baseline);
}

Mask downsample(const Mask& m, int factor) {
    // Integer division drops any leftover columns and rows; each output pixel is the mean of a
    // factor by factor block.
    Mask out(m.w / factor, m.h / factor);
    float norm = 1.0f / (factor * factor);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            float s = 0;
            for (int j = 0; j < factor; ++j)
                for (int i = 0; i < factor; ++i) s += m.at(x * factor + i, y * factor + j);
            out.at(x, y) = s * norm;
        }
    return out;
}

Mask text_coverage(const TextStyle& style, const std::string& text, int w, int h, float cx, float cy, int over) {
    TextStyle big_style = style;
    big_style.size_x *= over;
    big_style.size_y *= over;
    big_style.tracking *= over;
    // The text is drawn at over times the size and position, then averaged back down.
    Mask big(w * over, h * over);
    draw_text_centred(big, big_style, text, cx * over, cy * over);
    return downsample(big, over);
}

TextStyle fit_width(TextStyle style, const std::string& text, float width) {
    for (int i = 0; i < 3; ++i) {  // hinting and kerning make the width not quite linear
        const TextExtent e = measure_text(style, text);
        // Each of the three passes rescales by the target over the measured ink width. The floor
        // of 1 avoids dividing by zero for blank text, and size_y is left unchanged.
        const float scale = width / std::max(1.0f, e.right - e.left);
        style.size_x *= scale;
        style.tracking *= scale;
    }
    return style;
}
