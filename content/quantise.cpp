/*
 * Reduces an Image to a 256-entry palette on a 0..63 scale and one index byte per pixel. Pixels
 * are scaled to 6-bit floats and counted in a histogram of packed colours. Median cut splits the
 * distinct colours into weighted boxes whose means seed the palette, and four k-means rounds over
 * the distinct colours refine it. The palette is then rounded to bytes. Mapping walks the rows top
 * to bottom, carrying diffusion error in two row buffers and caching the nearest palette index for
 * each packed colour.
 */
#include "content/quantise.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

using Colour6 = std::array<float, 3>;  // 0..63 per channel

// Packs three 0..63 channels into 18 bits with red highest, so channels must stay in range or
// their fields overlap; for example (1, 2, 3) gives 4096 + 128 + 3 = 4227.
int key(int r, int g, int b) { return (r << 12) | (g << 6) | b; }

// A set of distinct packed colours; weight is the sum of their pixel counts, kept in step with
// keys after every split.
struct Box {
    std::vector<int> keys;  // distinct 6-bit colours in the box
    double weight = 0;
};

struct Histogram {
    // One pixel counter per packed 6-bit colour, 2^18 entries indexed by key().
    std::vector<double> count = std::vector<double>(1 << 18, 0.0);
};

// Unpacks channel c, where 0 is red (shift 12), 1 green (shift 6) and 2 blue; for 4227 and c = 1
// this gives (4227 >> 6) & 63 = 2.
int channel(int k, int c) { return (k >> (12 - 6 * c)) & 63; }

// The channel with the widest spread in the box, and that spread scaled by the box's weight.
double box_score(const Box& b, int& axis) {
    int lo[3] = {63, 63, 63}, hi[3] = {0, 0, 0};
    for (int k : b.keys)
        for (int c = 0; c < 3; ++c) lo[c] = std::min(lo[c], channel(k, c)), hi[c] = std::max(hi[c], channel(k, c));
    axis = 0;
    for (int c = 1; c < 3; ++c)
        if (hi[c] - lo[c] > hi[axis] - lo[axis]) axis = c;
    // Scaling the spread by the square root of the weight favours boxes that are both wide and
    // heavily used. A box whose colours all share one value on every channel scores 0 and is never
    // chosen.
    return (hi[axis] - lo[axis]) * std::sqrt(b.weight);
}

}  // namespace

IndexedPicture quantise(const Image& img, float dither) {
    const std::size_t n = img.px.size();
    std::vector<Colour6> px(n);
    Histogram hist;
    for (std::size_t i = 0; i < n; ++i) {
        // Float channels are kept per pixel for the dither; only the histogram uses the rounded
        // values.
        px[i] = {clampf(img.px[i].r, 0, 255) * 63 / 255, clampf(img.px[i].g, 0, 255) * 63 / 255,
                 clampf(img.px[i].b, 0, 255) * 63 / 255};
        hist.count[key(static_cast<int>(std::lround(px[i][0])), static_cast<int>(std::lround(px[i][1])),
                       static_cast<int>(std::lround(px[i][2])))] += 1;
    }
    // Median cut.
    std::vector<Box> boxes(1);
    // Ascending key order puts every used colour into the single starting box.
    for (int k = 0; k < (1 << 18); ++k)
        if (hist.count[k] > 0) boxes[0].keys.push_back(k), boxes[0].weight += hist.count[k];
    // Splitting stops at 256 boxes, or earlier when no box has a positive score.
    while (boxes.size() < 256) {
        int best = -1, best_axis = 0;
        double best_score = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            int axis = 0;
            // A one-colour box cannot be split, so it scores 0.
            const double s = boxes[i].keys.size() > 1 ? box_score(boxes[i], axis) : 0;
            if (s > best_score) best_score = s, best = static_cast<int>(i), best_axis = axis;
        }
        if (best < 0) break;
        Box& b = boxes[static_cast<std::size_t>(best)];
        // The sort is stable, so colours that tie on the axis keep their key order and the split
        // is repeatable.
        std::stable_sort(b.keys.begin(), b.keys.end(),
                         [&](int x, int y) { return channel(x, best_axis) < channel(y, best_axis); });
        double acc = 0;
        std::size_t cut = 0;
        // Moves the cut forward while the weight below it, including the next colour, stays at or
        // under half. It never passes the last colour. With counts 5, 1, 4 (half is 5) it takes
        // the 5 and stops, giving {5} and {1, 4}.
        while (cut < b.keys.size() - 1 && acc + hist.count[b.keys[cut]] <= b.weight / 2)
            acc += hist.count[b.keys[cut++]];
        // When the first colour alone is over half the weight, the cut would be 0; forcing it to 1
        // leaves a colour on each side.
        cut = std::max<std::size_t>(cut, 1);
        Box upper;
        upper.keys.assign(b.keys.begin() + static_cast<std::ptrdiff_t>(cut), b.keys.end());
        b.keys.resize(cut);
        b.weight = 0;
        for (int k : b.keys) b.weight += hist.count[k];
        for (int k : upper.keys) upper.weight += hist.count[k];
        boxes.push_back(std::move(upper));
    }
    // Entries from `used` up to 255 stay black and are never picked, because nearest searches only
    // the first `used`.
    std::vector<Colour6> pal(256, Colour6{0, 0, 0});
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        double s[3] = {0, 0, 0};
        for (int k : boxes[i].keys)
            for (int c = 0; c < 3; ++c) s[c] += channel(k, c) * hist.count[k];
        // Each box's palette entry is the pixel-weighted mean of its colours.
        for (int c = 0; c < 3; ++c) pal[i][c] = static_cast<float>(s[c] / boxes[i].weight);
    }
    const std::size_t used = boxes.size();

    // k-means over the distinct colours.
    std::vector<int> distinct;
    // The boxes hold exactly the colours seen, so this gathers each one once. Sorting fixes the
    // order in which k-means visits them.
    for (const Box& b : boxes) distinct.insert(distinct.end(), b.keys.begin(), b.keys.end());
    std::sort(distinct.begin(), distinct.end());
    // Weighted squared distance with green heaviest; the strict < lets the lowest index win a tie.
    auto nearest = [&](const Colour6& c) {
        int best = 0;
        float bd = std::numeric_limits<float>::max();
        for (std::size_t i = 0; i < used; ++i) {
            const float dr = c[0] - pal[i][0], dg = c[1] - pal[i][1], db = c[2] - pal[i][2];
            const float d = dr * dr * 0.9f + dg * dg * 1.2f + db * db * 0.7f;
            if (d < bd) bd = d, best = static_cast<int>(i);
        }
        return best;
    };
    // Each round assigns every distinct colour, weighted by its count, to its nearest entry and
    // moves entries to the means. An entry that gets no colour keeps its previous value.
    for (int round = 0; round < 4; ++round) {
        std::vector<std::array<double, 4>> sum(used, {0, 0, 0, 0});
        for (int k : distinct) {
            const Colour6 c{static_cast<float>(channel(k, 0)), static_cast<float>(channel(k, 1)),
                            static_cast<float>(channel(k, 2))};
            auto& s = sum[static_cast<std::size_t>(nearest(c))];
            for (int ch = 0; ch < 3; ++ch) s[ch] += c[ch] * hist.count[k];
            s[3] += hist.count[k];
        }
        for (std::size_t i = 0; i < used; ++i)
            if (sum[i][3] > 0)
                for (int ch = 0; ch < 3; ++ch) pal[i][ch] = static_cast<float>(sum[i][ch] / sum[i][3]);
    }
    IndexedPicture out;
    // 256 entries of red, green and blue.
    out.palette.resize(768);
    for (std::size_t i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            out.palette[i * 3 + c] = static_cast<std::uint8_t>(std::lround(clampf(pal[i][c], 0, 63)));
    // Copying the rounded bytes back makes the dither error match the colours that are actually
    // stored.
    for (std::size_t i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) pal[i][c] = out.palette[i * 3 + c];  // map against the stored values

    // Mapping with error diffusion; nearest colours cached per 6-bit colour.
    std::vector<std::int16_t> cache(1 << 18, -1);
    out.indices.resize(n);
    // Two padding columns: slot x + 1 is pixel x, so the neighbours at x and x + 2 stay in bounds
    // at both edges. err_row is the current row and err_next the row below.
    std::vector<Colour6> err_row(static_cast<std::size_t>(img.w) + 2, Colour6{0, 0, 0}), err_next = err_row;
    for (int y = 0; y < img.h; ++y) {
        std::fill(err_next.begin(), err_next.end(), Colour6{0, 0, 0});
        for (int x = 0; x < img.w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * img.w + x;
            Colour6 c;
            // `dither` scales only the error a pixel receives; at 0 every pixel maps from its own
            // colour. The clamp keeps the rounded key in range.
            for (int ch = 0; ch < 3; ++ch) c[ch] = clampf(px[i][ch] + err_row[x + 1][ch] * dither, 0, 63);
            const int k = key(static_cast<int>(std::lround(c[0])), static_cast<int>(std::lround(c[1])),
                              static_cast<int>(std::lround(c[2])));
            // The lookup is by the rounded colour, so pixels that round alike share one search.
            if (cache[k] < 0)
                cache[k] = static_cast<std::int16_t>(
                    nearest({static_cast<float>(channel(k, 0)), static_cast<float>(channel(k, 1)),
                             static_cast<float>(channel(k, 2))}));
            const int idx = cache[k];
            out.indices[i] = static_cast<std::uint8_t>(idx);
            for (int ch = 0; ch < 3; ++ch) {
                // The error is taken from the unrounded colour, so rounding residue also diffuses.
                const float e = c[ch] - pal[static_cast<std::size_t>(idx)][ch];
                // 7/16 goes to the right neighbour, then 3/16, 5/16 and 1/16 to the lower-left,
                // lower and lower-right pixels.
                err_row[x + 2][ch] += e * 7 / 16;
                err_next[x][ch] += e * 3 / 16;
                err_next[x + 1][ch] += e * 5 / 16;
                err_next[x + 2][ch] += e * 1 / 16;
            }
        }
        // After the swap, the buffer just used becomes err_next and is cleared at the top of the
        // next row.
        err_row.swap(err_next);
    }
    return out;
}
