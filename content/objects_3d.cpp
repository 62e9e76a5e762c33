// Archive files 18 and 21: the two 3D objects.
#include <string>

#include "content/generators.h"
#include "content/object_textures.h"
#include "content/torus_mesh.h"
#include "content/vct_writer.h"

namespace {

constexpr std::int32_t UNIT = 65536;
const std::string SIGNATURE = "KELVO VORN OBJECT";  // 17 bytes

VctNode node(std::int32_t mesh, std::array<int, 3> pos, std::array<int, 3> angvel, int texture, int phong) {
    VctNode n;
    n.objectnum = mesh;
    for (int i = 0; i < 3; ++i) {
        n.pos[i] = pos[i] * UNIT;
        n.angvel[i] = angvel[i];
    }
    n.texture = static_cast<std::int16_t>(texture);
    n.phong = static_cast<std::int16_t>(phong);
    return n;
}

void add_body(VctObject& o, const Mesh& m) {
    o.bodies.push_back({static_cast<std::uint32_t>(m.vertices.size()), static_cast<std::uint32_t>(m.faces.size()),
                        static_cast<std::uint32_t>(o.vertices.size()), static_cast<std::uint32_t>(o.faces.size())});
    o.vertices.insert(o.vertices.end(), m.vertices.begin(), m.vertices.end());
    o.faces.insert(o.faces.end(), m.faces.begin(), m.faces.end());
}

}  // namespace

Bytes make_object1() {
    VctObject o;
    // Body 0: a torus of 13 x 10 segments, ring 36 and tube 16 units
    // (file units are thirds of a unit under the first loader).
    add_body(o, make_torus(13, 10, 36 * 3, 16 * 3, TorusAxis::y));
    // Body 1: a light, three vertices at the origin.
    add_body(o, Mesh{{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {{0, 1, 2}}});

    // Node 0 groups the rest; nodes 1-8 sit at the corners of a cube,
    // alternately environment-mapped and textured; 9-11 are glows.
    VctNode group = node(0, {0, 0, 0}, {32, 32, 32}, -1, 0);
    group.linkst = 1;
    group.link_num = 11;
    o.nodes = {
        group,
        node(1, {100, 100, 100}, {100, -64, 80}, -1, 1),
        node(1, {100, 100, -64}, {112, 0, 0}, 1, -1),
        node(1, {100, -64, -64}, {32, 132, 128}, -1, 1),
        node(1, {100, -64, 100}, {-80, -32, 0}, 1, -1),
        node(1, {-64, 100, 100}, {-65328, -48, -64}, -1, 0),
        node(1, {-64, 100, -64}, {-48, -96, 80}, 0, -1),
        node(1, {-64, -64, -64}, {80, -48, -48}, -1, 0),
        node(1, {-64, -64, 100}, {128, 112, 96}, 0, -1),
        node(2, {50, 0, 0}, {0, 0, 0}, 0, -2),
        node(2, {0, 50, 0}, {0, 0, 0}, 0, -2),
        node(2, {0, 0, 50}, {0, 0, 0}, 0, -2),
    };
    o.roots = 1;
    o.textures = {make_swirl_texture(), make_metal_texture()};
    o.phongs = {make_flare_glow()};
    o.phongs_declared = 1;
    o.signature = SIGNATURE;
    return write_vct(o);
}

Bytes make_object2() {
    VctObject o;
    // One large torus, 30 segments along the ring and 23 around the tube:
    // ring 142 and tube 130 units (file units are twelfths of a unit under
    // the second loader), so it spans about 272 x 271 x 130 units.
    add_body(o, make_torus(30, 23, 142 * 12, 130 * 12, TorusAxis::z));
    o.nodes = {node(1, {0, 0, 0}, {0, 20, 0}, -1, 0)};
    o.roots = 1;
    o.textures = {make_lentil_texture()};
    // A phong map is declared but not carried: the signature follows the
    // texture directly.
    o.phongs_declared = 1;
    o.signature = SIGNATURE;
    return write_vct(o);
}
