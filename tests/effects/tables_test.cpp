/*
 * Checks the deformation tables built by the pregeneralo routines and the constant wave and step
 * tables. Each deformation table holds a (u, v) pair for every pixel of a 320-wide screen, stored
 * as three times the source coordinate. entry reads one pixel's pair, and source_range scans every
 * pixel for the extremes of the source. The lens and zoom builders share pregen, so build runs the
 * builder right before each read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "effects/tables.h"

namespace {

struct Entry {
    int u, v;
};

// Two sdwords per pixel: for (160, 50), i = 16160, so u is at 32320 and v at 32321.
Entry entry(const sdword* table, int x, int y) {
    const int i = 320 * y + x;
    return {table[2 * i], table[2 * i + 1]};
}

struct Range {
    int sx_min, sx_max, sy_min, sy_max;
};

// Every value must be a multiple of 3; the range is taken over value / 3, the source pixel.
Range source_range(const sdword* table) {
    Range r{INT_MAX, INT_MIN, INT_MAX, INT_MIN};
    for (int i = 0; i < SCREEN_PIXELS; ++i) {
        EXPECT_EQ(table[2 * i] % 3, 0);
        EXPECT_EQ(table[2 * i + 1] % 3, 0);
        const int sx = table[2 * i] / 3, sy = table[2 * i + 1] / 3;
        r.sx_min = std::min(r.sx_min, sx);
        r.sx_max = std::max(r.sx_max, sx);
        r.sy_min = std::min(r.sy_min, sy);
        r.sy_max = std::max(r.sy_max, sy);
    }
    return r;
}

enum class Table { swirl, lens, strong_lens, zoom };

// Lens and zoom both fill pregen, so each call rebuilds its table and the caller reads the one
// just built.
const sdword* build(Table t) {
    switch (t) {
    case Table::swirl: pregeneralo(); return pregen3;
    case Table::lens: pregeneralo2(); return pregen;
    case Table::strong_lens: pregeneralo3(); return pregen2;
    case Table::zoom: pregeneralo4(); return pregen;
    }
    // Only reached for a value outside the enum.
    return nullptr;
}

}  // namespace

TEST(DeformationTables, EntriesAtNamedPixels) {
    struct Case {
        Table table;
        int x, y, u, v;
    };
    const Case cases[] = {
        {Table::swirl, 160, 50, 480, 150},  // the centre maps to itself
        {Table::lens, 160, 50, 480, 150},     {Table::strong_lens, 160, 50, 480, 150},
        {Table::zoom, 160, 50, 480, 150},     {Table::lens, 0, 0, 267, 81},  // source (89, 27)
        {Table::zoom, 0, 0, 27, 9},                                          // source (9, 3)
        {Table::swirl, 10, 50, 30, 192},                                     // carried 14 rows down
        {Table::zoom, 180, 50, 3 * 178, 150},                                // 20 * 0.95f truncates to 18
        {Table::zoom, 140, 50, 3 * 142, 150},
    };
    for (const Case& c : cases) {
        // Building per case keeps a zoom case from reading a lens table left in pregen, or the
        // reverse.
        const Entry e = entry(build(c.table), c.x, c.y);
        EXPECT_EQ(e.u, c.u) << "table " << int(c.table) << " at " << c.x << "," << c.y;
        EXPECT_EQ(e.v, c.v) << "table " << int(c.table) << " at " << c.x << "," << c.y;
    }
}

// The readers rely on these ranges staying inside the 100-row margins.
TEST(DeformationTables, SourceRanges) {
    struct Case {
        Table table;
        Range expected;
    };
    const Case cases[] = {
        {Table::swirl, {-2, 321, -15, 113}},
        {Table::lens, {85, 235, 8, 90}},
        {Table::strong_lens, {110, 210, 12, 86}},
        {Table::zoom, {9, 311, 3, 96}},
    };
    for (const Case& c : cases) {
        const Range r = source_range(build(c.table));
        EXPECT_EQ(r.sx_min, c.expected.sx_min) << int(c.table);
        EXPECT_EQ(r.sx_max, c.expected.sx_max) << int(c.table);
        EXPECT_EQ(r.sy_min, c.expected.sy_min) << int(c.table);
        EXPECT_EQ(r.sy_max, c.expected.sy_max) << int(c.table);
    }
}

TEST(WaveTables, NamedEntries) {
    EXPECT_EQ(tunnelwave1[64], 63);  // 63.5 rounds to 64, held at 63
    EXPECT_EQ(tunnelwave1[192], 1);
    EXPECT_EQ(tunnelwave1[0], 32);
    EXPECT_EQ(tunnelwave2[0], 0);
    EXPECT_EQ(tunnelwave2[25], 128);
    EXPECT_EQ(tunnelwave3[0], 64);
    EXPECT_EQ(plazmawave[0], 128);
    // The wave peaks at 255 a quarter of the way through its 360 entries, bottoms at 1 at three
    // quarters, and is back at 128 at 360.
    EXPECT_EQ(plazmawave[90], 255);
    EXPECT_EQ(plazmawave[270], 1);
    EXPECT_EQ(plazmawave[360], 128);
    EXPECT_EQ(plazmawave[720], 128);
}

TEST(WaveTables, ValueRangesAndRepeat) {
    int lo1 = 255, hi1 = 0, lo2 = 255, hi2 = 0, lo3 = 255, hi3 = 0;
    for (int i = 0; i < 256; ++i) {
        lo1 = std::min<int>(lo1, tunnelwave1[i]);
        hi1 = std::max<int>(hi1, tunnelwave1[i]);
        lo2 = std::min<int>(lo2, tunnelwave2[i]);
        hi2 = std::max<int>(hi2, tunnelwave2[i]);
        lo3 = std::min<int>(lo3, tunnelwave3[i]);
        hi3 = std::max<int>(hi3, tunnelwave3[i]);
    }
    EXPECT_EQ(lo1, 1);
    EXPECT_EQ(hi1, 63);
    EXPECT_EQ(lo2, 0);
    EXPECT_EQ(hi2, 128);
    EXPECT_EQ(lo3, 1);
    EXPECT_EQ(hi3, 127);
    // Entries 360..719 repeat 0..359 and entry 720 equals entry 0, so any index up to 720 gives
    // the same value as that index mod 360.
    for (int i = 0; i < 360; ++i) {
        EXPECT_GE(plazmawave[i], 1);
        EXPECT_EQ(plazmawave[i + 360], plazmawave[i]) << i;
    }
    EXPECT_EQ(plazmawave[720], plazmawave[0]);
}

TEST(WaveTables, StepTablesAtQuarterTurns) {
    struct Case {
        int i, sin, cos, rowcos, rowsin;
    };
    // A turn is 256 steps, so 64 is a quarter. Sin and cos are scaled by 256 (at 32, 256 × 0.7071
    // ≈ 181). The row tables are scaled by 307 (307 / 256 ≈ 1.2), and rowsin has the opposite sign
    // (307 × 0.7071 ≈ 217).
    const Case cases[] = {
        {0, 0, 256, 307, 0},    {64, 256, 0, 0, -307},     {128, 0, -256, -307, 0},
        {192, -256, 0, 0, 307}, {32, 181, 181, 217, -217},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stepsin[c.i], c.sin) << c.i;
        EXPECT_EQ(stepcos[c.i], c.cos) << c.i;
        EXPECT_EQ(rowcos[c.i], c.rowcos) << c.i;
        EXPECT_EQ(rowsin[c.i], c.rowsin) << c.i;
        // At these indices the vect tables equal the step tables.
        EXPECT_EQ(vectsin[c.i], c.sin) << c.i;
        EXPECT_EQ(vectcos[c.i], c.cos) << c.i;
    }
}
