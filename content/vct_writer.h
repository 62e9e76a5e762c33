// Writes 3D objects in the VCT file format the vector engine loads.
#pragma once
#include <array>
#include <string>
#include <vector>
#include "content/archive.h"

struct VctBody {
    std::uint32_t vertex_num, faces_num, vertexst, facesst;
};

// A node as the file stores it: objectnum counts bodies from 1 (0 = no mesh);
// positions and velocities 16.16, angles in 8,192 units per turn.
struct VctNode {
    std::int32_t objectnum = 0;
    std::array<std::int32_t, 3> pos{}, velo{}, ang{}, angvel{};
    std::int32_t linkst = -1, link_num = 0;
    std::int16_t texture = -1, phong = -1;
};

struct VctObject {
    std::uint8_t colormode = 3;  // 1 would add a palette section
    std::uint8_t motionbl = 0;
    std::vector<VctBody> bodies;
    std::vector<VctNode> nodes;
    std::uint32_t roots = 1;
    std::vector<std::array<std::int32_t, 3>> faces;     // body-local vertex indices
    std::vector<std::array<std::int32_t, 3>> vertices;  // file units
    Bytes palette;                                      // 768 bytes when colormode is 1
    std::vector<Bytes> textures;                        // 196,608 bytes each
    std::vector<Bytes> phongs;                          // 196,608 bytes each, as carried
    std::uint32_t phongs_declared = 0;                  // may exceed the maps carried
    std::string signature;                              // trailer
};

constexpr std::uint32_t VCT_MAP_BYTES = 196608;

Bytes write_vct(const VctObject& object);
