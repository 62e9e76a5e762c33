// The engine's three-step rotation, shared by the world transform and the
// normals.
#pragma once
#include "vector/vect_sys.h"

// Turns (x, y, z) by gamma in the y-z plane, beta in the x-z plane and alpha
// in the x-y plane, in that order, each product shifted on its own.
inline void rotate_point(sdword& x, sdword& y, sdword& z, dword alpha, dword beta, dword gamma) {
    const sdword sa = sintable[alpha], ca = sintable[alpha + 2048];
    const sdword sb = sintable[beta], cb = sintable[beta + 2048];
    const sdword sg = sintable[gamma], cg = sintable[gamma + 2048];

    const sdword y1 = wadd(fixmul(y, cg), fixmul(z, sg));
    const sdword z1 = wsub(fixmul(z, cg), fixmul(y, sg));

    const sdword x1 = wsub(fixmul(x, cb), fixmul(z1, sb));
    const sdword z2 = wadd(fixmul(z1, cb), fixmul(x, sb));

    const sdword x2 = wadd(fixmul(x1, ca), fixmul(y1, sa));
    const sdword y2 = wsub(fixmul(y1, ca), fixmul(x1, sa));

    x = x2;
    y = y2;
    z = z2;
}
