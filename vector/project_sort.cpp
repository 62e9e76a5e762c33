// From world geometry to a far-to-near list of faces: projection, back-face
// removal, depth keys and the sort.
#include "vector/vect_sys.h"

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
    if (lastvisf > 0) sort(0, static_cast<sdword>(lastvisf) - 1);
}
