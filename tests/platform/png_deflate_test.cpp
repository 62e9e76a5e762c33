// The quick deflate encoder of recorded frames: whatever the bytes and the row
// and pixel sizes, zlib inflates its streams back to the same bytes.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/png.h"
#include "platform/png_deflate.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Inflates into a buffer one byte larger than expected. A stream that inflates to too much
// therefore shows as a longer result or a buffer error instead of fitting exactly. The result is
// cut to the size uncompress reports.
Bytes inflate_all(const Bytes& packed, std::size_t expected, int* status) {
    Bytes back(expected + 1);
    uLongf size = static_cast<uLongf>(back.size());
    *status = uncompress(back.data(), &size, packed.data(), static_cast<uLong>(packed.size()));
    back.resize(size);
    return back;
}

// n bytes from a fixed seed, each below alphabet, so a small alphabet gives repetitive data.
Bytes random_bytes(std::size_t n, unsigned seed, int alphabet) {
    std::mt19937 random(seed);
    Bytes b(n);
    for (auto& v : b) v = static_cast<std::uint8_t>(random() % static_cast<unsigned>(alphabet));
    return b;
}

// Rows of `line` bytes, a zero filter byte first, of random pixels each shown
// `wide` times, each row shown `tall` times: how the show's frames look.
Bytes blocky_picture(std::size_t pixels, std::size_t pixel, std::size_t rows, int wide, int tall, unsigned seed) {
    std::mt19937 random(seed);
    const std::size_t line = 1 + pixels * pixel;
    Bytes b;
    for (std::size_t y = 0; y < rows; ++y) {
        // A row whose index is not a multiple of tall repeats the row before it, filter byte
        // included; with tall 4, rows 0, 4 and 8 are new.
        if (y % tall) {
            b.insert(b.end(), b.end() - static_cast<std::ptrdiff_t>(line), b.end());
            continue;
        }
        b.push_back(0);
        // Each random pixel is written wide times, and the last run is cut short at the row's end.
        for (std::size_t x = 0; x < pixels; x += wide) {
            Bytes p(pixel);
            for (auto& v : p) v = static_cast<std::uint8_t>(random());
            for (int k = 0; k < wide && x + k < pixels; ++k) b.insert(b.end(), p.begin(), p.end());
        }
    }
    return b;
}

struct RoundTrip {
    const char* name;
    Bytes data;
    std::size_t line, pixel;
};

// Drops the last n bytes, so the final row is shorter than the line size.
Bytes without_last(Bytes b, std::size_t n) {
    b.resize(b.size() - n);
    return b;
}

TEST(PngDeflate, ZlibInflatesEveryStreamToTheSameBytes) {
    const RoundTrip cases[] = {
        {"empty", {}, 1921, 3},
        {"one byte", {42}, 1921, 3},
        {"shorter than a match", {7, 7}, 1, 1},
        {"zeros over several blocks", Bytes(3'000'000, 0), 1921, 3},
        {"noise: stored blocks", random_bytes(200'000, 1, 256), 1921, 3},
        {"few values: many dynamic blocks", random_bytes(400'000, 2, 5), 1921, 3},
        {"frame-like RGB", blocky_picture(640, 3, 400, 2, 4, 3), 1921, 3},
        {"frame-like RGBA", blocky_picture(301, 4, 77, 3, 2, 4), 1205, 4},
        {"rows longer than the window", blocky_picture(11000, 3, 6, 2, 2, 5), 33001, 3},
        {"rows of two bytes", blocky_picture(1, 1, 500, 1, 3, 6), 2, 1},
        {"line and pixel one byte", random_bytes(70'000, 7, 3), 1, 1},
        {"pixel as long as a row", blocky_picture(1, 5, 300, 1, 2, 8), 6, 6},
        {"no pixel size", blocky_picture(50, 3, 40, 2, 2, 9), 151, 0},
        {"last row cut short", without_last(blocky_picture(640, 3, 10, 2, 4, 10), 700), 1921, 3},
    };
    for (const RoundTrip& c : cases) {
        const Bytes& data = c.data;
        // The leading 0xAB checks that deflate_rows appends to the vector rather than replacing
        // its contents.
        Bytes packed = {0xAB};  // appended after what is there
        deflate_rows(data.data(), data.size(), c.line, c.pixel, packed);
        ASSERT_GE(packed.size(), 1u);
        EXPECT_EQ(packed[0], 0xAB) << c.name;
        packed.erase(packed.begin());
        int status = 0;
        const Bytes back = inflate_all(packed, data.size(), &status);
        EXPECT_EQ(status, Z_OK) << c.name;
        EXPECT_TRUE(back == data) << c.name;
        // Stored blocks cap what noise costs.
        EXPECT_LE(packed.size(), data.size() + data.size() / 1000 + 64) << c.name;
    }
}

// Repeated rows and pixels are what the matcher is for.
TEST(PngDeflate, BlockyFramesPackSmall) {
    const Bytes frame = blocky_picture(640, 3, 400, 2, 4, 11);  // 1/8 of the bytes random
    Bytes packed;
    deflate_rows(frame.data(), frame.size(), 1921, 3, packed);
    // Must come to under a fifth of the raw size.
    EXPECT_LT(packed.size(), frame.size() / 5) << packed.size();
}

// Through encode_png: a PNG whose one IDAT inflates to the filter bytes and rows.
TEST(PngDeflate, EncodePngCarriesTheRows) {
    const Bytes rgb = random_bytes(33 * 21 * 3, 12, 4);
    const Bytes png = encode_png(rgb.data(), 33, 21, PngOptions{});
    ASSERT_GT(png.size(), 8u + 25 + 12 + 12);
    // The signature takes 8 bytes and the IHDR chunk 25 (length, type, 13 bytes of data and CRC),
    // so the IDAT chunk starts at 33.
    const std::size_t idat = 8 + 25;
    // The chunk's data length, big-endian.
    const std::size_t n =
        static_cast<std::size_t>(png[idat]) << 24 | png[idat + 1] << 16 | png[idat + 2] << 8 | png[idat + 3];
    ASSERT_EQ(std::string(png.begin() + idat + 4, png.begin() + idat + 8), "IDAT");
    // One IDAT chunk followed by exactly 12 bytes, the size of an empty chunk such as IEND.
    ASSERT_EQ(idat + 12 + n + 12, png.size());
    const Bytes packed(png.begin() + idat + 8, png.begin() + idat + 8 + static_cast<std::ptrdiff_t>(n));
    // The CRC covers the chunk's type and data and is stored big-endian after them.
    EXPECT_EQ(crc32(0, png.data() + idat + 4, static_cast<uInt>(n + 4)),
              static_cast<uLong>(png[idat + 8 + n]) << 24 | png[idat + 9 + n] << 16 | png[idat + 10 + n] << 8 |
                  png[idat + 11 + n]);
    int status = 0;
    const Bytes raw = inflate_all(packed, 21 * (1 + 33 * 3), &status);
    ASSERT_EQ(status, Z_OK);
    // Each row is a 0 filter byte and then 33 x 3 = 99 bytes of pixels, 100 bytes in all.
    for (std::size_t y = 0; y < 21; ++y) {
        EXPECT_EQ(raw[y * 100], 0);
        EXPECT_TRUE(std::equal(rgb.begin() + y * 99, rgb.begin() + (y + 1) * 99, raw.begin() + y * 100 + 1));
    }
}

struct Counts {
    const char* name;
    std::vector<std::uint32_t> counts;
    int max_bits;
};

// 1, 1, 2, 3, 5, ...: the counts that make the deepest Huffman trees (held at
// 10^9 so that they stay counts).
std::vector<std::uint32_t> fibonacci(int n) {
    std::vector<std::uint32_t> f = {1, 1};
    while (static_cast<int>(f.size()) < n) f.push_back(std::min(f[f.size() - 1] + f[f.size() - 2], 1'000'000'000u));
    return f;
}

// Complete, within the limit, the commoner symbols never longer, and a code
// for every symbol used (two at least).
TEST(PngDeflate, HuffmanLengthsStayWithinTheLimit) {
    // one has a single used symbol and none has none; spread leaves every multiple of 7 unused and
    // gives the rest counts that grow as s squared.
    std::vector<std::uint32_t> one(286, 0), none(30, 0), spread(286, 0);
    one[65] = 1000;
    for (int s = 0; s < 286; ++s) spread[s] = static_cast<std::uint32_t>(s % 7 == 0 ? 0 : 1 + s * s);
    const Counts cases[] = {
        {"fibonacci, 30 symbols, 15 bits", fibonacci(30), 15},
        {"fibonacci, 19 symbols, 7 bits", fibonacci(19), 7},
        {"fibonacci, 286 symbols, 15 bits", fibonacci(286), 15},
        {"one symbol used", one, 15},
        {"no symbol used", none, 15},
        {"some unused", spread, 15},
    };
    for (const Counts& c : cases) {
        const int n = static_cast<int>(c.counts.size());
        // Filled with 99 first, so any length left unwritten fails the limit check.
        std::vector<std::uint8_t> lengths(c.counts.size(), 99);
        huffman_code_lengths(c.counts.data(), n, c.max_bits, lengths.data());
        double kraft = 0;
        int coded = 0;
        for (int s = 0; s < n; ++s) {
            EXPECT_LE(lengths[s], c.max_bits) << c.name << " symbol " << s;
            if (c.counts[s]) {
                EXPECT_GE(lengths[s], 1) << c.name << " symbol " << s;
            }
            // Each coded symbol adds 2^-length. The sum is exactly 1 for a complete code, and with
            // lengths of at most 15 it is exact in a double.
            if (lengths[s]) kraft += std::ldexp(1.0, -lengths[s]), ++coded;
            for (int t = 0; t < n; ++t) {
                // A symbol used more often than another that has a code must not get a longer
                // code.
                if (c.counts[s] > c.counts[t] && lengths[t]) {
                    EXPECT_LE(lengths[s], lengths[t]) << c.name;
                }
            }
        }
        EXPECT_GE(coded, 2) << c.name;
        EXPECT_DOUBLE_EQ(kraft, 1.0) << c.name;
    }
}

}  // namespace
