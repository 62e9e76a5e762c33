/*
 * Serialises a VctObject into one byte buffer in a fixed order: a 100-byte header, then bodies,
 * nodes, faces, vertices, an optional palette, texture maps, phong maps and the signature.
 * Multi-byte fields are little-endian, and each face index and vertex coordinate takes four bytes.
 * Size and range checks throw std::runtime_error rather than emit a malformed section.
 */
#include "content/vct_writer.h"

#include <cstring>
#include <stdexcept>

namespace {

// Low byte first: 0x1234 is written as 34 12.
void put16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void put_map(Bytes& out, const Bytes& map) {
    // VCT_MAP_BYTES is 256 * 256 * 3 = 196,608.
    if (map.size() != VCT_MAP_BYTES) throw std::runtime_error("vct: a map must be 256 x 256 x 3 bytes");
    out.insert(out.end(), map.begin(), map.end());
}

}  // namespace

Bytes write_vct(const VctObject& o) {
    const char magic[] = "3d vector format";
    // The literal holds 16 characters plus a terminating zero; only the 16 characters are copied.
    Bytes out(magic, magic + 16);
    put16(out, 1);
    put16(out, 320);
    put16(out, 100);
    out.push_back(o.colormode);
    out.push_back(o.motionbl);
    put32(out, static_cast<std::uint32_t>(o.bodies.size()));
    put32(out, static_cast<std::uint32_t>(o.nodes.size()));
    // roots and phongs_declared are written as given, not counted from any vector.
    put32(out, o.roots);
    put32(out, static_cast<std::uint32_t>(o.textures.size()));
    put32(out, o.phongs_declared);
    put32(out, static_cast<std::uint32_t>(o.faces.size()));
    put32(out, static_cast<std::uint32_t>(o.vertices.size()));
    // Fields so far fill 16 + 6 + 2 + 28 = 52 bytes; the rest of the header is zero up to 100.
    out.resize(100, 0);

    for (const VctBody& b : o.bodies) {
        put32(out, b.vertex_num);
        put32(out, b.faces_num);
        put32(out, b.vertexst);
        put32(out, b.facesst);
    }
    for (const VctNode& n : o.nodes) {
        // Each node record is 64 bytes: 4 + 48 for the four vectors + 8 for the links + 4 for
        // texture and phong.
        put32(out, static_cast<std::uint32_t>(n.objectnum));
        for (const auto* v : {&n.pos, &n.velo, &n.ang, &n.angvel})
            for (std::int32_t c : *v) put32(out, static_cast<std::uint32_t>(c));
        put32(out, static_cast<std::uint32_t>(n.linkst));
        put32(out, static_cast<std::uint32_t>(n.link_num));
        put16(out, static_cast<std::uint16_t>(n.texture));
        put16(out, static_cast<std::uint16_t>(n.phong));
    }
    for (const auto& f : o.faces)
        for (std::int32_t i : f) put32(out, static_cast<std::uint32_t>(i));
    for (const auto& v : o.vertices)
        for (std::int32_t c : v) {
            // Each coordinate must fit 16 bits even though four bytes are stored.
            if (c < -32768 || c > 32767) throw std::runtime_error("vct: vertex coordinate out of range");
            put32(out, static_cast<std::uint32_t>(c));
        }
    // For any other colormode the palette is skipped unchecked.
    if (o.colormode == 1) {
        if (o.palette.size() != 768) throw std::runtime_error("vct: palette must be 768 bytes");
        out.insert(out.end(), o.palette.begin(), o.palette.end());
    }
    for (const Bytes& m : o.textures) put_map(out, m);
    for (const Bytes& m : o.phongs) put_map(out, m);
    out.insert(out.end(), o.signature.begin(), o.signature.end());
    return out;
}
