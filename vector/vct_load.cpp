// Loading a VCT object file from the data archive into the engine's stores.
//
// The file is checked in full before any store is written: counts within the
// stores' capacities, sections within the file, body, child and face indices
// within their tables, map selectors within the map store, and a hierarchy
// that never reaches a node from itself and places no more geometry than the
// frame's stores hold. Maps declared but not carried by the file are zeros.
#include "vector/vct_load.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "driver/demo.h"
#include "driver/loader.h"
#include "driver/memory.h"
#include "platform/services.h"
#include "vector/vect_sys.h"

namespace {

// The sections follow the header in order: bodies, nodes, faces, vertices, an optional 768-byte
// palette when colormode is 1, and then the texture and phong maps.
constexpr dword HEADER_SIZE = 100;
constexpr dword BODY_SIZE = 16;
constexpr dword NODE_SIZE = 64;
constexpr dword FACE_SIZE = 12;
constexpr dword VERTEX_SIZE = 12;
constexpr dword PALETTE_BYTES = 768;

// A single static buffer holds the message, so each refusal overwrites the one before, and the
// pointer returned by install_VCT stays valid after the load's read buffer is freed.
char why[200];

const char* refuse(const char* format, auto... args) {
    std::snprintf(why, sizeof why, format, args...);
    return why;
}

// Reads four bytes least-significant first.
inline dword rd32(const byte* p) {
    return static_cast<dword>(p[0]) | static_cast<dword>(p[1]) << 8 | static_cast<dword>(p[2]) << 16 |
           static_cast<dword>(p[3]) << 24;
}
inline sdword rds32(const byte* p) { return static_cast<sdword>(rd32(p)); }
// The cast to sword sign-extends, so the bytes FF FF read as -1.
inline sword rds16(const byte* p) { return static_cast<sword>(p[0] | p[1] << 8); }

struct header {
    dword bodies, links, mains, textures, phongs, faces, vertices;
    byte colormode, motionbl;
};

struct layout {
    dword bodies, nodes, faces, vertices, maps;  // section offsets
};

// Body numbers in the file are counted from one and are moved to zero-based here. A stored 1
// becomes body 0, a stored 0 becomes -1 (no body), and a stored -1 stays -1.
mainlink read_node(const byte* p) {
    mainlink l;
    l.objectnum = rds32(p + 0);
    l.posx = rds32(p + 4);
    l.posy = rds32(p + 8);
    l.posz = rds32(p + 12);
    l.velox = rds32(p + 16);
    l.veloy = rds32(p + 20);
    l.veloz = rds32(p + 24);
    l.angx = rds32(p + 28);
    l.angy = rds32(p + 32);
    l.angz = rds32(p + 36);
    l.angvelx = rds32(p + 40);
    l.angvely = rds32(p + 44);
    l.angvelz = rds32(p + 48);
    l.linkst = rds32(p + 52);
    l.link_num = rds32(p + 56);
    l.texture = rds16(p + 60);
    l.phong = rds16(p + 62);
    if (l.objectnum != -1) l.objectnum = wsub(l.objectnum, 1);
    return l;
}

body read_body(const byte* p) { return body{rd32(p), rd32(p + 4), rd32(p + 8), rd32(p + 12)}; }

// A link_num of zero or below means no children, whatever linkst holds.
bool has_children(const mainlink& l) { return l.linkst != -1 && l.link_num > 0; }

// Walks the hierarchy from node n as the world transform will, counting the
// geometry it places. Returns a reason to refuse, or nullptr.
struct walk {
    const byte* nodes;
    const byte* bodytable;
    // This marks only the nodes on the current recursion chain and is cleared on the way out. A
    // node that is a child of two parents is therefore allowed and counted once per placement, as
    // make_link places it.
    bool on_path[MAXLINKS] = {};
    // These are 64-bit so that repeated placements cannot wrap before they are compared with the
    // capacities.
    std::uint64_t placed_vertices = 0, placed_faces = 0;

    const char* visit(dword n) {
        // A node found again on its own chain means a cycle; refusing it also limits the recursion
        // depth to MAXLINKS.
        if (on_path[n]) return refuse("node %u is reached from itself", n);
        const mainlink l = read_node(nodes + n * NODE_SIZE);
        on_path[n] = true;
        if (has_children(l)) {
            for (sdword c = 0; c < l.link_num; ++c)
                if (const char* w = visit(static_cast<dword>(l.linkst + c))) return w;
        }
        on_path[n] = false;
        if (l.objectnum != -1) {
            // objectnum was range-checked in check's node loop before any walk starts.
            const body b = read_body(bodytable + static_cast<dword>(l.objectnum) * BODY_SIZE);
            placed_vertices += b.vertex_num;
            placed_faces += b.faces_num;
            if (placed_vertices > MAXVERTICES)
                return refuse("its nodes place more than the %u vertices a frame holds", MAXVERTICES);
            if (placed_faces > MAXFACES)
                return refuse("its nodes place more than the %u faces a frame holds", MAXFACES);
        }
        return nullptr;
    }
};

const char* check(const byte* file, dword size, header& h, layout& at) {
    if (size < HEADER_SIZE) return refuse("only %u bytes, shorter than the %u-byte header", size, HEADER_SIZE);
    h.colormode = file[22];
    h.motionbl = file[23];
    h.bodies = rd32(file + 24);
    h.links = rd32(file + 28);
    h.mains = rd32(file + 32);
    h.textures = rd32(file + 36);
    h.phongs = rd32(file + 40);
    h.faces = rd32(file + 44);
    h.vertices = rd32(file + 48);

    if (h.bodies > MAXBODIES) return refuse("%u bodies, more than the %u the engine holds", h.bodies, MAXBODIES);
    if (h.links > MAXLINKS) return refuse("%u nodes, more than the %u the engine holds", h.links, MAXLINKS);
    // Roots are the first mains nodes, so they must lie within the node table.
    if (h.mains > h.links) return refuse("%u root nodes but only %u nodes", h.mains, h.links);
    if (h.textures > MAXTEXTURES)
        return refuse("%u texture maps, more than the %u the engine holds", h.textures, MAXTEXTURES);
    if (h.phongs > MAXPHONGS) return refuse("%u phong maps, more than the %u the engine holds", h.phongs, MAXPHONGS);
    if (h.faces > MAXFACES) return refuse("%u faces, more than the %u the engine holds", h.faces, MAXFACES);
    if (h.vertices > MAXVERTICES)
        return refuse("%u vertices, more than the %u the engine holds", h.vertices, MAXVERTICES);

    at.bodies = HEADER_SIZE;
    // Counts are already capped by the capacities, so these offsets stay far below 2^32 and cannot
    // wrap.
    at.nodes = at.bodies + h.bodies * BODY_SIZE;
    at.faces = at.nodes + h.links * NODE_SIZE;
    at.vertices = at.faces + h.faces * FACE_SIZE;
    at.maps = at.vertices + h.vertices * VERTEX_SIZE + (h.colormode == 1 ? PALETTE_BYTES : 0);
    if (at.maps > size) return refuse("its sections need %u bytes but the file has only %u", at.maps, size);

    for (dword i = 0; i < h.bodies; ++i) {
        const body b = read_body(file + at.bodies + i * BODY_SIZE);
        // The sum is taken in 64 bits, so a huge vertexst cannot wrap around and pass the check.
        if (std::uint64_t(b.vertexst) + b.vertex_num > h.vertices)
            return refuse("body %u uses vertices %u to %u but the file has %u", i, b.vertexst,
                          b.vertexst + b.vertex_num - 1, h.vertices);
        if (std::uint64_t(b.facesst) + b.faces_num > h.faces)
            return refuse("body %u uses faces %u to %u but the file has %u", i, b.facesst, b.facesst + b.faces_num - 1,
                          h.faces);
        // Face indices are body-local, so they are checked against this body's vertex count. They
        // are read unsigned, so a negative index fails as a large value, and the message prints it
        // signed.
        for (dword j = b.facesst; j < b.facesst + b.faces_num; ++j) {
            const byte* f = file + at.faces + j * FACE_SIZE;
            for (int c = 0; c < 3; ++c)
                if (rd32(f + 4 * c) >= b.vertex_num)
                    return refuse("face %u of body %u names vertex %d of the body's %u", j, i, rds32(f + 4 * c),
                                  b.vertex_num);
        }
    }

    for (dword n = 0; n < h.links; ++n) {
        const mainlink l = read_node(file + at.nodes + n * NODE_SIZE);
        // wadd(objectnum, 1) reports the number as the file stores it.
        if (l.objectnum != -1 && (l.objectnum < 0 || static_cast<dword>(l.objectnum) >= h.bodies))
            return refuse("node %u places body %d but the file has %u bodies", n, wadd(l.objectnum, 1), h.bodies);
        // Computed in 64 bits, linkst + link_num cannot overflow for any 32-bit pair.
        if (has_children(l) &&
            (l.linkst < 0 || std::int64_t(l.linkst) + l.link_num > static_cast<std::int64_t>(h.links)))
            return refuse("node %u has children %d to %lld but the file has %u nodes", n, l.linkst,
                          static_cast<long long>(std::int64_t(l.linkst) + l.link_num - 1), h.links);
        // Negative selectors pass, so -1 (none) and -2 (light face) stay allowed; both fields are
        // compared with MAXTEXTURES.
        if (l.texture >= static_cast<sword>(MAXTEXTURES) || l.phong >= static_cast<sword>(MAXTEXTURES))
            return refuse("node %u selects map %d, beyond the %u maps the engine holds", n,
                          l.texture >= static_cast<sword>(MAXTEXTURES) ? l.texture : l.phong, MAXTEXTURES);
    }

    // One walk serves all roots because make_world appends every root's geometry into the same
    // frame stores, so the totals must add up across roots.
    walk w{file + at.nodes, file + at.bodies};
    for (dword n = 0; n < h.mains; ++n)
        if (const char* why_not = w.visit(n)) return why_not;
    return nullptr;
}

// Copies `count` maps starting at file offset `from` into `store`; bytes the
// file does not carry are zeros. Returns the offset after the maps.
std::uint64_t copy_maps(const byte* file, dword size, std::uint64_t from, dword count, byte* store) {
    for (dword k = 0; k < count; ++k, from += MAPSIZE) {
        byte* map = store + k * MAPSIZE;
        // For example, with size 1000 and from 900, 100 bytes are copied and the rest of the map
        // is zeroed; from at or past size copies nothing.
        const std::uint64_t carried = from >= size ? 0 : std::min<std::uint64_t>(MAPSIZE, size - from);
        if (carried) std::memcpy(map, file + from, carried);
        std::memset(map + carried, 0, MAPSIZE - carried);
    }
    // The offset moves on by whole maps even past the end of the file, so the phong maps are
    // always looked for right after all texture maps.
    return from;
}

}  // namespace

// Every store is written only after check passes, so a refused file leaves the engine as it was.
const char* install_VCT(const byte* file, dword size, sdword divisor) {
    header h;
    layout at;
    if (const char* w = check(file, size, h, at)) return w;

    bodynumber = h.bodies;
    allobj = h.links;
    mainobjs = h.mains;
    facenum = h.faces;
    verticenum = h.vertices;
    colormode = h.colormode;
    motionbl = h.motionbl;

    for (dword i = 0; i < h.bodies; ++i) bodies[i] = read_body(file + at.bodies + i * BODY_SIZE);
    for (dword i = 0; i < h.links; ++i) prelinks[i] = read_node(file + at.nodes + i * NODE_SIZE);
    for (dword j = 0; j < h.faces; ++j) {
        const byte* f = file + at.faces + j * FACE_SIZE;
        faces[j].a = rd32(f);
        faces[j].b = rd32(f + 4);
        faces[j].c = rd32(f + 8);
    }
    for (dword i = 0; i < h.vertices; ++i) {
        const byte* v = file + at.vertices + i * VERTEX_SIZE;
        // v x 65,536 in 32 bits, then the quotient truncated toward zero.
        prevertex[i].x = wmul(rds32(v), 65536) / divisor;
        prevertex[i].y = wmul(rds32(v + 4), 65536) / divisor;
        prevertex[i].z = wmul(rds32(v + 8), 65536) / divisor;
    }
    const std::uint64_t after = copy_maps(file, size, at.maps, h.textures, texturemaps);
    copy_maps(file, size, after, h.phongs, phongmaps);

    // generate_normals needs bodies, faces and prevertex to be filled, which is why it comes after
    // the copies above.
    init_sinvalues();
    init_variables();
    initasmvariables();
    generate_normals();
    // lightsize returns to its starting value of 16 on every load.
    lightsize = 16;
    return nullptr;
}

namespace {

// The read buffer, released however the load ends (the loader ends the
// program on a damaged data file by unwinding through here).
struct ReadBuffer {
    // The allocation can return null, and load_object checks for that before using the buffer.
    ReadBuffer() : bytes(static_cast<byte*>(show_alloc(VCT_BUFFER_SIZE))) {}
    ~ReadBuffer() { show_free(bytes); }
    ReadBuffer(const ReadBuffer&) = delete;
    ReadBuffer& operator=(const ReadBuffer&) = delete;
    byte* bytes;
};

void load_object(word number, sdword divisor) {
    const char* refused;
    {
        ReadBuffer buffer;
        if (!buffer.bytes) ExitProcess2();
        // Bytes past what the loader reads stay zero.
        std::memset(buffer.bytes, 0, VCT_BUFFER_SIZE);
        // The loader refuses a file larger than the buffer.
        const dword size = loader(number, buffer.bytes, VCT_BUFFER_SIZE);
        // refused points into the static message buffer, not into the read buffer, so it is still
        // usable after the buffer is freed at the end of the scope.
        refused = install_VCT(buffer.bytes, size, divisor);
    }
    if (refused) {
        con_printf("Object file %u refused: %s\n", static_cast<unsigned>(number), refused);
        dos_exit(1);
    }
}

}  // namespace

// Coordinates are divided by 3.
void load_VCT(word number) { load_object(number, 3); }
// Coordinates are divided by 12.
void load_VCT2(word number) { load_object(number, 12); }
