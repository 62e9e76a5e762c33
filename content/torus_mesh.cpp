/*
 * Builds a torus as integer vertices and triangle faces. While generating, it keeps exact double
 * positions and analytic outward normals so that each triangle's winding can be chosen before
 * rounding distorts it. Vertices are laid out ring by ring with the tube index fastest, so vertex
 * (i, j) is at i * tube + j. Faces then split each grid cell into two triangles, wrapping at both
 * seams. A zero `around` or `tube` gives an empty face list.
 */
#include "content/torus_mesh.h"

#include <cmath>

namespace {

struct vec {
    double x, y, z;
};
vec sub(vec a, vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
vec cross(vec a, vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(vec a, vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

Mesh make_torus(int around, int tube, double ring, double radius, TorusAxis axis) {
    Mesh m;
    std::vector<vec> exact, outward;
    for (int i = 0; i < around; ++i) {
        // t is the angle around the ring and p the angle around the tube; with around = 4, t takes
        // 0, 90, 180 and 270 degrees.
        const double t = 2 * M_PI * i / around;
        for (int j = 0; j < tube; ++j) {
            const double p = 2 * M_PI * j / tube;
            const double d = ring + radius * std::cos(p);
            // Ring in the plane across the axis; the tube bulges along it.
            vec v, n;
            if (axis == TorusAxis::y) {
                v = {d * std::cos(t), radius * std::sin(p), d * std::sin(t)};
                n = {std::cos(p) * std::cos(t), std::sin(p), std::cos(p) * std::sin(t)};
            } else {
                v = {d * std::cos(t), d * std::sin(t), radius * std::sin(p)};
                n = {std::cos(p) * std::cos(t), std::cos(p) * std::sin(t), std::sin(p)};
            }
            exact.push_back(v);
            outward.push_back(n);
            // Rounded to the nearest file unit; the unrounded copy in exact drives the winding
            // test.
            m.vertices.push_back({static_cast<std::int32_t>(std::lround(v.x)),
                                  static_cast<std::int32_t>(std::lround(v.y)),
                                  static_cast<std::int32_t>(std::lround(v.z))});
        }
    }
    // Adding the count before % wraps both ways: with around = 8, index(8, j) is row 0.
    auto index = [&](int i, int j) { return ((i + around) % around) * tube + (j + tube) % tube; };
    auto add = [&](int a, int b, int c) {
        // The engine keeps a face when (a - b) x (c - b) points away from the
        // viewer, so that vector must run against the outward normal.
        const vec n = {outward[a].x + outward[b].x + outward[c].x, outward[a].y + outward[b].y + outward[c].y,
                       outward[a].z + outward[b].z + outward[c].z};
        // A positive dot means the face normal agrees with the summed outward normals; swapping b
        // and c reverses it.
        if (dot(cross(sub(exact[a], exact[b]), sub(exact[c], exact[b])), n) > 0) std::swap(b, c);
        m.faces.push_back({a, b, c});
    };
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < tube; ++j) {
            // Each cell gives two faces, so the mesh has 2 * around * tube faces.
            add(index(i, j), index(i + 1, j), index(i + 1, j + 1));
            add(index(i, j), index(i + 1, j + 1), index(i, j + 1));
        }
    return m;
}
