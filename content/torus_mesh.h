// Torus meshes for the 3D objects.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

struct Mesh {
    std::vector<std::array<std::int32_t, 3>> vertices;  // file units
    std::vector<std::array<std::int32_t, 3>> faces;     // vertex indices
};

enum class TorusAxis { y, z };

// A torus of `around` segments along the ring and `tube` segments around the
// tube, ring radius `ring` and tube radius `radius` in file units, its axis
// along y or z. Faces are wound so that the engine's back-face test keeps
// those that face the viewer.
Mesh make_torus(int around, int tube, double ring, double radius, TorusAxis axis);
