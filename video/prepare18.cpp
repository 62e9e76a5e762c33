// The 18-bit layout of fakebuffer: the three sub-pixels of pixel (x, y) sit
// on lines 3y + c (320 bytes each) at column x, odd columns one line lower;
// each byte holds 64 x c plus the intensity (0-63), blended with what was
// there. Every byte belongs to one sub-pixel, so the layout is made a line
// at a time: the line's intensities are gathered from the frame, then the
// whole line is blended in one pass the compiler turns into vector code.
#include <array>

#include "video/drav20.h"

namespace {

constexpr int LINE = 320;
constexpr int ROWS = 100;

// Intensity `i` of channel C over the byte `old` that held it, blended by
// BLUR (0, 1 or 2). Red keeps the whole old byte, green and blue its
// intensity.
template <int C, int BLUR>
inline byte blend18(byte old_byte, int i) {
    const int old = C == 0 ? old_byte : (old_byte & 63);
    int v;
    if constexpr (BLUR == 0) v = i;
    else if constexpr (BLUR == 1) v = (15 * old + i) >> 4;
    else v = (3 * old + i) >> 2;
    return static_cast<byte>(64 * C + v);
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

template <int BLUR>
void blend_line(byte* __restrict to, const byte* __restrict in, const LineKind& kind) {
    const byte* __restrict mask = kind.mask.data();
    const byte* __restrict add = kind.add.data();
    for (int x = 0; x < LINE; ++x) {
        const unsigned old = to[x] & mask[x];
        unsigned v;
        if constexpr (BLUR == 0) v = in[x];
        else if constexpr (BLUR == 1) v = (15 * old + in[x]) >> 4;
        else v = (3 * old + in[x]) >> 2;
        to[x] = static_cast<byte>(add[x] + v);
    }
}

// Lays out a frame: `in(y, c, x)` is the intensity of channel c of pixel
// (x, y).
template <int BLUR, typename Intensity>
void layout(Intensity in) {
    alignas(16) byte line[LINE];
    byte* first = fakebuffer;  // line 0: red of row 0 in the even columns only
    for (int x = 0; x < LINE; x += 2) first[x] = blend18<0, BLUR>(first[x], in(0, 0, x));
    for (int l = 1; l < 3 * ROWS; ++l) {
        const int y = l / 3, k = l % 3;
        const int odd_row = k == 0 ? y - 1 : y, odd_channel = (k + 2) % 3;
        for (int x = 0; x < LINE; x += 2) {
            line[x] = static_cast<byte>(in(y, k, x));
            line[x + 1] = static_cast<byte>(in(odd_row, odd_channel, x + 1));
        }
        blend_line<BLUR>(fakebuffer + l * LINE, line, kinds[static_cast<std::size_t>(k)]);
    }
    byte* last = fakebuffer + 3 * ROWS * LINE;  // line 300: blue of row 99 in the odd columns only
    for (int x = 1; x < LINE; x += 2) last[x] = blend18<2, BLUR>(last[x], in(ROWS - 1, 2, x));
}

}  // namespace

void prepare18(const byte* frame, const byte* palette) {
    if (sourcedepth == 8) {
        layout<2>([frame, palette](int y, int c, int x) { return palette[3 * frame[LINE * y + x] + c]; });
        return;
    }
    auto truecolour = [frame](int y, int c, int x) { return frame[960 * y + 3 * x + c] >> 2; };
    switch (motionblur) {
    case 0: layout<0>(truecolour); break;
    case 1: layout<1>(truecolour); break;
    case 2: layout<2>(truecolour); break;
    default: break;
    }
}
