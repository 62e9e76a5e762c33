// Loading VCT files: conversions, section layout and refusal of bad files.
#include <cstring>
#include <functional>
#include <string>

#include "content/vct_writer.h"
#include "driver/loader.h"
#include "driver/memory.h"
#include "platform/host.h"
#include "tests/vector/vector_fixture.h"
#include "vector/vct_load.h"

namespace {

// A small sound object: a root without a mesh over one triangle body.
VctObject small_object() {
    // The file's object count follows the file's own numbering, in which node objectnum 0 places
    // no body and 1 places body 0.
    VctObject o;
    o.bodies = {{3, 1, 0, 0}};
    // Coordinates are whole file units. The loader divides them by the divisor, so 3 / 3 becomes
    // 65536 and -1 / 3 becomes -21845.
    o.vertices = {{0, 0, 0}, {3, 0, 0}, {0, -1, 0}};
    o.faces = {{0, 1, 2}};
    VctNode root;
    root.objectnum = 0;
    root.linkst = 1;
    root.link_num = 1;
    VctNode child;
    child.objectnum = 1;
    child.texture = 1;
    child.phong = 0;
    o.nodes = {root, child};
    o.roots = 1;
    // Each map is filled with its own byte value, so the checks can tell which file map landed in
    // which store slot.
    o.textures = {Bytes(VCT_MAP_BYTES, 11), Bytes(VCT_MAP_BYTES, 22)};
    o.phongs = {Bytes(VCT_MAP_BYTES, 33)};
    o.phongs_declared = 1;
    // When a declared phong map is missing, these signature bytes are what the loader reads in its
    // place.
    o.signature = "END";
    return o;
}

// The value is written least significant byte first, overwriting four bytes of an already written
// file.
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// install_VCT returns null on success, or a message naming why the file was refused.
const char* install(const Bytes& file, sdword divisor = 3) {
    return install_VCT(file.data(), static_cast<dword>(file.size()), divisor);
}

}  // namespace

using VctLoad = VectorTest;

TEST_F(VctLoad, CountsNodesAndCoordinates) {
    ASSERT_EQ(install(write_vct(small_object())), nullptr);
    EXPECT_EQ(bodynumber, 1u);
    EXPECT_EQ(allobj, 2u);
    EXPECT_EQ(mainobjs, 1u);
    EXPECT_EQ(facenum, 1u);
    EXPECT_EQ(verticenum, 3u);
    EXPECT_EQ(prelinks[0].objectnum, -1);  // file 0: no mesh
    EXPECT_EQ(prelinks[1].objectnum, 0);   // file 1: body 0
    EXPECT_EQ(prevertex[1].x, 65536);      // 3 under the first loader
    EXPECT_EQ(prevertex[2].y, -21845);     // -1, truncated toward zero
    EXPECT_EQ(texturemaps[0], 11);
    EXPECT_EQ(texturemaps[MAPSIZE], 22);
    EXPECT_EQ(phongmaps[MAPSIZE - 1], 33);
    EXPECT_EQ(lightsize, 16u);
    EXPECT_EQ(normals[0].z, -8388608);  // generated after loading

    // A divisor of 12 gives 3 / 12 → 16384 and -1 / 12 → -5461, again truncated toward zero.
    ASSERT_EQ(install(write_vct(small_object()), 12), nullptr);
    EXPECT_EQ(prevertex[1].x, 16384);
    EXPECT_EQ(prevertex[2].y, -5461);
}

// A file objectnum of -1 also loads as -1. The child still places body 0, so make_world yields its
// three vertices.
TEST_F(VctLoad, NodeWithFileObjectMinusOnePlacesNoMesh) {
    VctObject o = small_object();
    o.nodes[0].objectnum = -1;
    ASSERT_EQ(install(write_vct(o)), nullptr);
    EXPECT_EQ(prelinks[0].objectnum, -1);
    get_prelinks();
    get_prevertex();
    make_world();
    EXPECT_EQ(lastvertice, 3u);
}

// Colormode 1 adds a palette section before the maps. The maps still land with their own bytes
// because the loader skips past the palette.
TEST_F(VctLoad, PaletteSectionMovesTheMaps) {
    VctObject o = small_object();
    o.colormode = 1;
    o.palette = Bytes(768, 99);
    const Bytes file = write_vct(o);
    ASSERT_EQ(install(file), nullptr);
    EXPECT_EQ(texturemaps[0], 11);
    EXPECT_EQ(phongmaps[0], 33);
    // The same bytes read as colormode 3 take the palette as map data.
    Bytes as3 = file;
    // Byte 22 of the header holds the colormode. With colormode 3 the loader reads no palette, so
    // the palette's 99s become texture data.
    as3[22] = 3;
    ASSERT_EQ(install(as3), nullptr);
    EXPECT_EQ(texturemaps[0], 99);
}

// Phong memory is filled with 0xEE first, so any byte the loader does not write would show up.
TEST_F(VctLoad, DeclaredMapsTheFileDoesNotCarryAreZeros) {
    std::memset(phongmaps, 0xEE, sizeof phongmaps);
    VctObject o = small_object();
    o.phongs.clear();  // declared, not carried: the signature follows
    ASSERT_EQ(install(write_vct(o)), nullptr);
    // The first bytes of the missing map come from the signature that follows. The rest of the map
    // is zero, not left over from before.
    EXPECT_EQ(phongmaps[0], 'E');
    EXPECT_EQ(phongmaps[2], 'D');
    for (dword i = 3; i < MAPSIZE; ++i) ASSERT_EQ(phongmaps[i], 0) << i;
}

TEST_F(VctLoad, RefusesBadFilesWithoutTouchingTheStores) {
    struct Case {
        const char* what;  // expected in the message
        std::function<void(VctObject&)> change;
        std::function<void(Bytes&)> patch;
    } cases[] = {
        {"bodies, more than",
         [](VctObject& o) {
             // Six bodies is past the loader's body limit.
             o.bodies.resize(6, {0, 0, 0, 0});
         },
         nullptr},
        {"nodes, more than", [](VctObject& o) { o.nodes.resize(16); }, nullptr},
        {"root nodes", [](VctObject& o) { o.roots = 3; }, nullptr},
        {"texture maps, more than", [](VctObject& o) { o.textures.push_back(Bytes(VCT_MAP_BYTES)); }, nullptr},
        {"phong maps, more than", [](VctObject& o) { o.phongs_declared = 2; }, nullptr},
        {"faces, more than", nullptr, [](Bytes& b) { put32(b, 44, 3701); }},
        {"vertices, more than", nullptr, [](Bytes& b) { put32(b, 48, 3701); }},
        {"shorter than", nullptr, [](Bytes& b) { b.resize(99); }},
        {"sections need", nullptr, [](Bytes& b) { b.resize(100 + 16 + 128 + 12 + 35); }},
        {"sections need", nullptr,
         [](Bytes& b) {
             // Colormode 1 makes the header declare a 768-byte palette, but the resize leaves the
             // file one byte short of it.
             b[22] = 1;  // a palette section that the short file cannot hold
             b.resize(100 + 16 + 128 + 12 + 36 + 767);
         }},
        {"uses vertices", [](VctObject& o) { o.bodies[0].vertexst = 1; }, nullptr},
        {"uses vertices", [](VctObject& o) { o.bodies[0].vertexst = 0xFFFFFFFF; }, nullptr},
        {"uses faces", [](VctObject& o) { o.bodies[0].faces_num = 2; }, nullptr},
        {"names vertex", [](VctObject& o) { o.faces[0][2] = 3; }, nullptr},
        {"names vertex", [](VctObject& o) { o.faces[0][0] = -1; }, nullptr},
        {"places body 2", [](VctObject& o) { o.nodes[1].objectnum = 2; }, nullptr},
        {"places body -4", [](VctObject& o) { o.nodes[1].objectnum = -4; }, nullptr},
        {"places body -2147483648", [](VctObject& o) { o.nodes[1].objectnum = INT32_MIN; }, nullptr},
        {"has children", [](VctObject& o) { o.nodes[0].link_num = 2; }, nullptr},
        {"has children", [](VctObject& o) { o.nodes[0].linkst = -5; }, nullptr},
        {"selects map 2", [](VctObject& o) { o.nodes[1].phong = 2; }, nullptr},
        {"selects map 5", [](VctObject& o) { o.nodes[1].texture = 5; }, nullptr},
        {"node 0 is reached from itself", [](VctObject& o) { o.nodes[0].linkst = 0; }, nullptr},
        {"node 0 is reached from itself",
         [](VctObject& o) {
             // Node 1 links back to node 0, so walking from the root comes back to it.
             o.nodes[1].linkst = 0;
             o.nodes[1].link_num = 1;
         },
         nullptr},
        {"more than the 3700 vertices",
         [](VctObject& o) {
             // Three nodes each place the 1300-vertex body, totalling 3900, which is over 3700
             // even though the file holds only 1300.
             o.vertices.resize(1300, {0, 0, 0});
             o.bodies[0].vertex_num = 1300;
             o.nodes.resize(4);
             o.nodes[0].link_num = 3;
             for (int i = 1; i < 4; ++i) o.nodes[i].objectnum = 1;
         },
         nullptr},
    };

    // Each case starts from a good load, so the checks after a refusal can tell that counts,
    // vertices and maps were left as they were.
    for (const Case& c : cases) {
        // A known state that a refused file must leave alone.
        ASSERT_EQ(install(write_vct(small_object())), nullptr);
        prevertex[0].hely1 = 1234;
        VctObject o = small_object();
        if (c.change) c.change(o);
        Bytes file = write_vct(o);
        if (c.patch) c.patch(file);
        const char* why = install(file);
        ASSERT_NE(why, nullptr) << c.what;
        EXPECT_NE(std::string(why).find(c.what), std::string::npos) << why;
        EXPECT_EQ(bodynumber, 1u) << c.what;
        EXPECT_EQ(allobj, 2u) << c.what;
        EXPECT_EQ(prevertex[1].x, 65536) << c.what;
        EXPECT_EQ(texturemaps[0], 11) << c.what;
    }
}

// These files break no limit the loader enforces, so each must load without a message.
TEST_F(VctLoad, AcceptsWhatTheEngineCanRunSafely) {
    struct Case {
        const char* what;
        std::function<void(VctObject&)> change;
    } cases[] = {
        {"linkst -1 whatever link_num says", [](VctObject& o) { o.nodes[1].link_num = 99; }},
        {"no children counted below zero",
         [](VctObject& o) {
             // A negative link_num counts no children, so the out-of-range linkst is never
             // followed.
             o.nodes[1].linkst = 7;
             o.nodes[1].link_num = -2;
         }},
        {"a node reached twice",
         [](VctObject& o) {
             // With two roots, node 1 is a root of its own and also the child of node 0.
             o.roots = 2;
             o.nodes[0].linkst = 1;
         }},
        {"a cycle no root reaches",
         [](VctObject& o) {
             // The appended node links to itself at index 2, but no root reaches it.
             VctNode loop;
             loop.linkst = 2;
             loop.link_num = 1;
             o.nodes.push_back(loop);
         }},
    };
    for (const Case& c : cases) {
        VctObject o = small_object();
        c.change(o);
        EXPECT_EQ(install(write_vct(o)), nullptr) << c.what;
    }
}

// A load the loader refuses (here: no data file) gives its read buffer back:
// with room on the heap for one buffer only, the second load must fail the
// same way, not for want of memory.
TEST_F(VctLoad, RefusedLoadGivesItsBufferBack) {
    // The data file cannot be found, so load_VCT fails on each attempt.
    set_data_file_path("/nonexistent/VORN.EXE");
    // The heap limit leaves room for one read buffer plus a margin. If the first attempt kept its
    // buffer, the second would fail for lack of memory instead.
    set_show_heap_limit(show_heap_in_use() + VCT_BUFFER_SIZE + 1000);
    for (int attempt = 0; attempt < 2; ++attempt) {
        testing::internal::CaptureStdout();
        int status = -1;
        // Termination is caught as ProgramExit, so its status and the printed message can be
        // checked.
        try {
            load_VCT(15);
        } catch (const ProgramExit& e) {
            status = e.status;
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Overlay file not found, terminating...\n") << attempt;
        EXPECT_EQ(status, 1);
    }
    // Resetting the limit and the path stops this test's setup from reaching later tests.
    set_show_heap_limit(0);
    set_data_file_path(VORN_BUILD_DIR "/VORN.EXE");
}
