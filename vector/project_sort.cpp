// From world geometry to a far-to-near list of faces: projection, back-face
// removal, depth keys and the sort.
#include "vector/vect_sys.h"

#include <cstdint>
#include <utility>

namespace {

// Depth scale: 1.0 at z = 0, falling linearly to 0 at 800 units.
inline std::int64_t depth_scale(sdword z) {
    return ((static_cast<std::int64_t>(PERSPECTIVE) - z) * 65536) / PERSPECTIVE;
}

void sort(sdword lo, sdword hi) {
    sdword i = lo, j = hi;
    const sdword pivot = midp_dis_f[(lo + hi) / 2];
    do {
        while (midp_dis_f[i] > pivot) ++i;
        while (midp_dis_f[j] < pivot) --j;
        if (i <= j) {
            std::swap(midp_dis_f[i], midp_dis_f[j]);
            std::swap(disabled_f[i], disabled_f[j]);
            ++i;
            --j;
        }
    } while (i < j);
    if (lo < j) sort(lo, j);
    if (i < hi) sort(i, hi);
}

// When no two keys are alike, the quicksort's result is simply the faces in
// descending order of their keys, however it is reached: four passes of a
// byte-wise radix sort reach it without a branch per comparison. Keys that
// repeat leave their faces in the quicksort's own order, so then it does the
// sorting. Returns whether the faces were sorted here.
bool sort_distinct_keys(dword count) {
    // Key flipped so that ascending order is descending in the key, above
    // the face's index.
    static std::uint64_t entries[MAXFACES], spare[MAXFACES];
    static face faces_sorted[MAXFACES];
    dword histogram[4][256] = {};
    for (dword i = 0; i < count; ++i) {
        const dword key = ~(static_cast<dword>(midp_dis_f[i]) ^ 0x80000000u);
        entries[i] = (static_cast<std::uint64_t>(key) << 32) | i;
        for (int b = 0; b < 4; ++b) ++histogram[b][(key >> (8 * b)) & 0xFF];
    }
    std::uint64_t* from = entries;
    std::uint64_t* to = spare;
    for (int b = 0; b < 4; ++b) {
        const int shift = 32 + 8 * b;
        if (histogram[b][(from[0] >> shift) & 0xFF] == count) continue;  // one value in this byte
        dword start[256];
        dword total = 0;
        for (int v = 0; v < 256; ++v) {
            start[v] = total;
            total += histogram[b][v];
        }
        for (dword i = 0; i < count; ++i) to[start[(from[i] >> shift) & 0xFF]++] = from[i];
        std::swap(from, to);
    }
    for (dword i = 1; i < count; ++i)
        if ((from[i] >> 32) == (from[i - 1] >> 32)) return false;
    for (dword i = 0; i < count; ++i) faces_sorted[i] = disabled_f[from[i] & 0xFFFFFFFFu];
    for (dword i = 0; i < count; ++i) {
        disabled_f[i] = faces_sorted[i];
        midp_dis_f[i] = static_cast<sdword>(~static_cast<dword>(from[i] >> 32) ^ 0x80000000u);
    }
    return true;
}

}  // namespace

sdword perspective_scale(sdword z) { return static_cast<sdword>(depth_scale(z)); }

void persp_conv() {
    for (dword i = 0; i < lastvertice; ++i) {
        const std::int64_t s = depth_scale(creat_v[i].z);
        persp_v[i].x = wadd(static_cast<sdword>((s * creat_v[i].x) >> 16), centerx);
        persp_v[i].y = wadd(static_cast<sdword>((s * creat_v[i].y) >> yshift), centery);
    }
}

void dis_not_visfaces() {
    lastvisf = 0;
    for (dword f = 0; f < lastface; ++f) {
        const face& fc = creat_f[f];
        bool keep = fc.phong == -2;
        if (!keep) {
            const vertice2d& A = persp_v[fc.a];
            const vertice2d& B = persp_v[fc.b];
            const vertice2d& C = persp_v[fc.c];
            const sdword P = fixmul(wsub(A.x, B.x), wsub(C.y, B.y));
            const sdword Q = fixmul(wsub(A.y, B.y), wsub(C.x, B.x));
            keep = P > Q;
        }
        if (keep) disabled_f[lastvisf++] = fc;
    }
}

void make_not_sorted() {
    for (dword i = 0; i < lastvisf; ++i) {
        const face& fc = disabled_f[i];
        midp_dis_f[i] = wadd(wadd(creat_v[fc.a].z, creat_v[fc.b].z), creat_v[fc.c].z);
    }
}

void sort_vis_faces() {
    if (lastvisf > 1 && sort_distinct_keys(lastvisf)) return;
    if (lastvisf > 0) sort(0, static_cast<sdword>(lastvisf) - 1);
}
