// The 18-bit layout of fakebuffer: the three sub-pixels of pixel (x, y) sit
// on lines 3y + c (320 bytes each) at column x, odd columns one line lower;
// each byte holds 64 x c plus the intensity (0-63), blended with what was
// there. Every byte belongs to one sub-pixel, so the layout is made a row
// at a time: the intensities of its lines are gathered from the frame in
// one walk, then each line is blended in one pass the compiler turns into
// vector code.
#include <array>

#include "video/drav20.h"

namespace {

constexpr int LINE = 320;
constexpr int ROWS = 100;

// The motion blur of an intensity `i` over the `old` one: none (0), 15/16 of
// the old (1) or 3/4 of it (2).
template <int BLUR, typename T>
inline T blur_mix(T old, T i) {
    if constexpr (BLUR == 0)
        return i;
    else if constexpr (BLUR == 1)
        return (15 * old + i) >> 4;
    else
        return (3 * old + i) >> 2;
}

// Intensity `i` of channel C over the byte `old` that held it, blended by
// BLUR (0, 1 or 2). Red keeps the whole old byte, green and blue its
// intensity.
template <int C, int BLUR>
inline byte blend18(byte old_byte, int i) {
    const int old = C == 0 ? old_byte : (old_byte & 63);
    return static_cast<byte>(64 * C + blur_mix<BLUR>(old, i));
}

// What blend18 does with a line's column x: the old byte's mask and 64 x c.
struct LineKind {
    std::array<byte, LINE> mask, add;
};

// Line 3y + k, k = 0, 1, 2: even columns hold channel k, odd ones channel
// k - 1 (of row y - 1 for k = 0, channel 2).
const std::array<LineKind, 3> kinds = [] {
    std::array<LineKind, 3> k{};
    for (int kind = 0; kind < 3; ++kind)
        for (int x = 0; x < LINE; ++x) {
            const int c = x & 1 ? (kind + 2) % 3 : kind;
            k[kind].mask[x] = c == 0 ? 0xFF : 63;
            k[kind].add[x] = static_cast<byte>(64 * c);
        }
    return k;
}();

// Blends a line of intensities into its line of fakebuffer; the
// intensities are taken shifted right by SHIFT.
template <int BLUR, int SHIFT = 0>
void blend_line(byte* __restrict to, const byte* __restrict in, const LineKind& kind) {
    const byte* __restrict mask = kind.mask.data();
    const byte* __restrict add = kind.add.data();
    for (int x = 0; x < LINE; ++x) {
        const unsigned old = to[x] & mask[x];
        const unsigned i = in[x] >> SHIFT;
        to[x] = static_cast<byte>(add[x] + blur_mix<BLUR>(old, i));
    }
}

// Lays out a frame. `pixel(y, x)` points to the three bytes of pixel
// (x, y), whose intensities are those bytes shifted right by SHIFT. Two
// pixels at a time give R0 G0 B0 R1 G1 B1: line 3y takes R0 and the B1 of
// the row above, line 3y + 1 G0 and R1, line 3y + 2 B0 and G1.
template <int BLUR, int SHIFT, typename Pixel>
void layout(Pixel pixel) {
    alignas(16) byte lines[3][LINE], blue_odd[2][LINE];
    byte* first = fakebuffer;  // line 0: red of row 0 in the even columns only
    for (int x = 0; x < LINE; x += 2) first[x] = blend18<0, BLUR>(first[x], pixel(0, x)[0] >> SHIFT);
    for (int y = 0; y < ROWS; ++y) {
        const byte* above = blue_odd[(y + 1) & 1];
        byte* here = blue_odd[y & 1];
        for (int x = 0; x < LINE; x += 2) {
            const byte* p = pixel(y, x);
            const byte* q = pixel(y, x + 1);
            lines[0][x] = p[0];
            lines[0][x + 1] = above[x + 1];
            lines[1][x] = p[1];
            lines[1][x + 1] = q[0];
            lines[2][x] = p[2];
            lines[2][x + 1] = q[1];
            here[x + 1] = q[2];
        }
        if (y > 0) blend_line<BLUR, SHIFT>(fakebuffer + 3 * y * LINE, lines[0], kinds[0]);
        blend_line<BLUR, SHIFT>(fakebuffer + (3 * y + 1) * LINE, lines[1], kinds[1]);
        blend_line<BLUR, SHIFT>(fakebuffer + (3 * y + 2) * LINE, lines[2], kinds[2]);
    }
    byte* last = fakebuffer + 3 * ROWS * LINE;  // line 300: blue of row 99 in the odd columns only
    const byte* blue = blue_odd[(ROWS - 1) & 1];
    for (int x = 1; x < LINE; x += 2) last[x] = blend18<2, BLUR>(last[x], blue[x] >> SHIFT);
}

}  // namespace

void prepare18(const byte* frame, const byte* palette) {
    if (sourcedepth == 8) {
        layout<2, 0>([frame, palette](int y, int x) { return palette + 3 * frame[LINE * y + x]; });
        return;
    }
    auto truecolour = [frame](int y, int x) { return frame + 960 * y + 3 * x; };
    switch (motionblur) {
    case 0: layout<0, 2>(truecolour); break;
    case 1: layout<1, 2>(truecolour); break;
    case 2: layout<2, 2>(truecolour); break;
    default: break;
    }
}
