// Vertex normals of the loaded mesh, their per-frame rotation and the
// environment-map coordinates they give.
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "vector/rotate.h"
#include "vector/vect_sys.h"

namespace {

// Truncation toward zero; a value out of range becomes the integer
// indefinite 0x80000000, as the floating-point unit stores it.
sdword to_sdword(double v) {
    // The negated test also catches NaN, so any value that is not strictly inside the 32-bit range
    // takes the INT32_MIN path instead of an undefined conversion.
    if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
    return static_cast<sdword>(v);
}

}  // namespace

void generate_normals() {
    // Every normal is cleared first because each face only adds into its corners, and the sums run
    // over the whole prevertex range.
    for (dword i = 0; i < verticenum; ++i) normals[i].x = normals[i].y = normals[i].z = 0;

    // Each addition is rounded toward zero on its own, so a vertex loses the fraction of every
    // face contribution separately, not once at the end.
    auto accumulate = [](sdword stored, float component) {
        return to_sdword(static_cast<double>(stored) + static_cast<double>(component));
    };
    for (dword bi = 0; bi < bodynumber; ++bi) {
        const body& b = bodies[bi];
        for (dword j = b.facesst; j < b.facesst + b.faces_num; ++j) {
            const face& f = faces[j];
            const vertice& p1 = prevertex[b.vertexst + f.a];
            const vertice& p2 = prevertex[b.vertexst + f.b];
            const vertice& p3 = prevertex[b.vertexst + f.c];
            const float x1 = static_cast<float>(p1.x), y1 = static_cast<float>(p1.y), z1 = static_cast<float>(p1.z);
            const float x2 = static_cast<float>(p2.x), y2 = static_cast<float>(p2.y), z2 = static_cast<float>(p2.z);
            const float x3 = static_cast<float>(p3.x), y3 = static_cast<float>(p3.y), z3 = static_cast<float>(p3.z);
            // Differences and products are formed at double width and the
            // three components stored as single precision.
            const double dx12 = double(x1) - x2, dy12 = double(y1) - y2, dz12 = double(z1) - z2;
            const double dx13 = double(x1) - x3, dy13 = double(y1) - y3, dz13 = double(z1) - z3;
            // Dividing by 65536 brings the product of two 16.16 differences back to 16.16; for
            // example, two differences of 1.0 (65536) give 65536 * 65536 / 65536 = 1.0.
            const float nx = static_cast<float>((dy12 * dz13 - dz12 * dy13) / 65536.0);
            const float ny = static_cast<float>((dx12 * dz13 - dz12 * dx13) / 65536.0);
            const float nz = static_cast<float>((dx12 * dy13 - dy12 * dx13) / 65536.0);
            // All three corners get the same unnormalised face normal, whose length grows with the
            // face's area, so larger faces weigh more in each vertex's sum.
            for (dword corner : {f.a, f.b, f.c}) {
                vertice& n = normals[b.vertexst + corner];
                n.x = accumulate(n.x, nx);
                n.y = accumulate(n.y, ny);
                n.z = accumulate(n.z, nz);
            }
        }
    }

    for (dword i = 0; i < verticenum; ++i) {
        vertice& n = normals[i];
        const double x = n.x, y = n.y, z = n.z;
        const double l = std::sqrt(x * x + y * y + z * z);
        // A zero sum is left as the zero vector, for example when a vertex is in no face.
        if (l == 0) continue;
        // x / l is in -1..1, so each component ends up within ±8388608 and the vector's length is
        // 128.0 in 16.16.
        n.x = to_sdword(x / l * 65536.0 * 128.0);
        n.y = to_sdword(y / l * 65536.0 * 128.0);
        n.z = to_sdword(z / l * 65536.0 * 128.0);
    }
}

void rotate_normals() {
    // This uses the angles that make_world summed for each placed vertex, so it must run after
    // make_world in the same frame.
    for (dword i = 0; i < lastvertice; ++i) {
        normal& n = normal_v[i];
        // Masking keeps each index within one turn (0..8191), and rotate_point also reads index +
        // 2048, which is at most 10239 and inside the 10240-entry sine table.
        rotate_point(n.x, n.y, n.z, static_cast<dword>(n.alpha) & 8191, static_cast<dword>(n.beta) & 8191,
                     static_cast<dword>(n.gamma) & 8191);
    }
}

void make_envmap_coords() {
    for (dword i = 0; i < lastvertice; ++i) {
        // (8388608 - n) >> 1 maps a component in -128.0..128.0 onto 0..128.0, and adding 8388608
        // shifts it to 128.0..256.0; n = 0 gives 12582912, which is texel 192.0.
        creat_vem[i].textx = wadd(8388608, wsub(8388608, normal_v[i].x) >> 1);
        creat_vem[i].texty = wadd(8388608, wsub(8388608, normal_v[i].y) >> 1);
    }
}
