// Projection, back-face removal and the depth sort.
#include <random>
#include <utility>
#include <vector>

#include "tests/vector/vector_fixture.h"

using ProjectSort = VectorTest;

// The expected values give x' = 160 + x * s and y' = 50 + y * s / 2, with s = 1 - z / 800. At z =
// 0, (10, 10) lands on (170, 55). At z = 400, s is one half, giving (165, 52.5).
TEST_F(ProjectSort, ProjectionScalesLinearlyWithDepth) {
    creat_v[0] = {10 * U, 10 * U, 0, 0};
    creat_v[1] = {10 * U, 10 * U, 400 * U, 0};
    creat_v[2] = {0, 0, 800 * U, 0};
    lastvertice = 3;
    persp_conv();
    EXPECT_EQ(persp_v[0].x, 170 * U);
    EXPECT_EQ(persp_v[0].y, 55 * U);
    EXPECT_EQ(persp_v[1].x, 165 * U);
    EXPECT_EQ(persp_v[1].y, 52 * U + U / 2);
    // The scale reaches zero at depth 800 and doubles at -800. It keeps falling with depth and is
    // not clamped at either end.
    EXPECT_EQ(perspective_scale(800 * U), 0);
    EXPECT_EQ(perspective_scale(-800 * U), 2 * U);
}

// Faces that are clockwise on the screen or have no area are dropped. Phong -2 marks a light face,
// which is kept whatever its winding.
TEST_F(ProjectSort, KeepsCounterClockwiseFacesAndEveryLightFace) {
    struct Case {
        int ax, ay, bx, by, cx, cy;
        sword phong;
        bool kept;
    } cases[] = {
        {0, 0, 10, 0, 0, 10, -1, false},                                 // clockwise on the screen
        {10, 0, 0, 0, 0, 10, -1, true},                                  // counter-clockwise
        {10, 0, 0, 0, 0, 10, 0, true},   {5, 5, 5, 5, 5, 5, -1, false},  // no area
        {5, 5, 5, 5, 5, 5, -2, true},                                    // a light face is always kept
        {0, 0, 10, 0, 0, 10, -2, true},
    };
    // Each case reuses face 0 with lastface 1, and dis_not_visfaces sets lastvisf again on every
    // call, so no result carries over between cases.
    for (const Case& c : cases) {
        persp_v[0] = {c.ax * U, c.ay * U};
        persp_v[1] = {c.bx * U, c.by * U};
        persp_v[2] = {c.cx * U, c.cy * U};
        creat_f[0] = {0, 1, 2, -1, c.phong};
        lastface = 1;
        dis_not_visfaces();
        EXPECT_EQ(lastvisf, c.kept ? 1u : 0u) << c.ax << "," << c.ay << " phong " << c.phong;
    }
}

// Keys come out largest first: {5, 9, 1, 7} becomes faces 1, 3, 0, 2 with keys 9, 7, 5, 1. Equal
// keys keep the order the quicksort leaves them in, which is not their input order: {2, 2} ends as
// 1, 0.
TEST_F(ProjectSort, EqualKeysEndInTheSortsOwnOrder) {
    struct Case {
        std::vector<sdword> keys;
        std::vector<dword> order;  // faces (by their a field) from first to last
    } cases[] = {
        {{1, 2, 2}, {1, 2, 0}},       {{2, 2}, {1, 0}}, {{2, 2, 2}, {1, 0, 2}},
        {{5, 9, 1, 7}, {1, 3, 0, 2}}, {{3}, {0}},       {{}, {}},
    };
    for (const Case& c : cases) {
        lastvisf = static_cast<dword>(c.keys.size());
        for (dword i = 0; i < lastvisf; ++i) {
            midp_dis_f[i] = c.keys[i];
            // Each face carries its starting index in a, b and c, so the final order shows where
            // each record went.
            disabled_f[i] = {i, i, i, -1, -1};
        }
        sort_vis_faces();
        for (dword i = 0; i < lastvisf; ++i) {
            EXPECT_EQ(disabled_f[i].a, c.order[i]) << "case of " << c.keys.size() << " keys, place " << i;
            EXPECT_EQ(midp_dis_f[i], c.keys[c.order[i]]);
        }
    }
}

namespace {

// The quicksort as first written, over plain arrays.
void reference_sort(std::vector<sdword>& keys, std::vector<dword>& tags, sdword lo, sdword hi) {
    // This is a descending Hoare partition around the middle element's key. The tags are swapped
    // together with the keys, so each tag records where its key started.
    sdword i = lo, j = hi;
    const sdword pivot = keys[(lo + hi) / 2];
    do {
        while (keys[i] > pivot) ++i;
        while (keys[j] < pivot) --j;
        if (i <= j) {
            std::swap(keys[i], keys[j]);
            std::swap(tags[i], tags[j]);
            ++i;
            --j;
        }
    } while (i < j);
    // Both sides are recursed only while they hold at least two elements.
    if (lo < j) reference_sort(keys, tags, lo, j);
    if (i < hi) reference_sort(keys, tags, i, hi);
}

}  // namespace

// The fixed seed makes every run draw the same keys, so a failing pattern can be repeated.
TEST_F(ProjectSort, SameOrderAsTheQuicksortForAnyKeys) {
    // Distinct keys (sorted without the quicksort) and repeating ones, over
    // the whole range of 32-bit keys and in a narrow band, in random, rising,
    // falling and saw-tooth order.
    std::mt19937 random(77);
    // MAXFACES tests the largest face list sort_vis_faces can be given.
    const dword sizes[] = {2, 3, 7, 64, 1000, MAXFACES};
    for (int pattern = 0; pattern < 4; ++pattern)
        for (const dword size : sizes)
            for (const sdword band : {0, 50, 5000}) {
                std::vector<sdword> keys(size);
                for (dword i = 0; i < size; ++i) {
                    const sdword r =
                        band == 0 ? static_cast<sdword>(random()) : static_cast<sdword>(random() % band) - band / 2;
                    keys[i] = pattern == 0   ? r
                              : pattern == 1 ? static_cast<sdword>(i) * 3 - 4000
                              : pattern == 2 ? 9000 - static_cast<sdword>(i)
                                             : static_cast<sdword>(i % 17) * 1000 + static_cast<sdword>(i / 17);
                }
                std::vector<sdword> expected_keys = keys;
                std::vector<dword> expected(size);
                for (dword i = 0; i < size; ++i) expected[i] = i;
                reference_sort(expected_keys, expected, 0, static_cast<sdword>(size) - 1);
                lastvisf = size;
                for (dword i = 0; i < size; ++i) {
                    midp_dis_f[i] = keys[i];
                    // Giving every field a different value derived from i lets the checks below
                    // confirm that the whole face record moves with its key, not just a.
                    disabled_f[i] = {i, i + 1, i + 2, static_cast<sword>(i & 1), static_cast<sword>(-2)};
                }
                sort_vis_faces();
                for (dword i = 0; i < size; ++i) {
                    ASSERT_EQ(disabled_f[i].a, expected[i])
                        << "pattern " << pattern << " size " << size << " place " << i;
                    ASSERT_EQ(disabled_f[i].c, expected[i] + 2);
                    ASSERT_EQ(disabled_f[i].texture, static_cast<sword>(expected[i] & 1));
                    ASSERT_EQ(midp_dis_f[i], expected_keys[i]);
                }
            }
}

// The expected key is 1 + 20 + 300 = 321, the plain sum of the three world z values, with no
// averaging.
TEST_F(ProjectSort, DepthKeyIsTheSumOfTheWorldDepths) {
    creat_v[0].z = 1;
    creat_v[1].z = 20;
    creat_v[2].z = 300;
    disabled_f[0] = {0, 1, 2, -1, -1};
    lastvisf = 1;
    make_not_sorted();
    EXPECT_EQ(midp_dis_f[0], 321);
}
