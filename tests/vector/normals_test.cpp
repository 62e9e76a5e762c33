// Vertex normals, their rotation and the environment coordinates.
#include "tests/vector/vector_fixture.h"

using Normals = VectorTest;

// generate_normals works out each face's normal and gives it to the face's corners; the corners
// here end with length 8388608 along +z. Vertex 3 belongs to no face, so its normal stays all
// zero.
TEST_F(Normals, LoneFaceGivesItsCornersTheFaceNormal) {
    bodies[0] = {4, 1, 0, 0};
    prevertex[0] = {0, 0, 0, 0};
    prevertex[1] = {U, 0, 0, 0};
    prevertex[2] = {0, U, 0, 0};
    prevertex[3] = {5 * U, 5 * U, 5 * U, 0};  // used by no face
    faces[0] = {0, 1, 2, 0, 0};
    bodynumber = 1;
    verticenum = 4;
    generate_normals();
    for (dword i = 0; i < 3; ++i) {
        EXPECT_EQ(normals[i].x, 0);
        EXPECT_EQ(normals[i].y, 0);
        EXPECT_EQ(normals[i].z, 8388608);
    }
    EXPECT_EQ(normals[3].x, 0);
    EXPECT_EQ(normals[3].y, 0);
    EXPECT_EQ(normals[3].z, 0);
}

TEST_F(Normals, FaceNormalHasItsYComponentReversed) {
    // (P1 - P2) x (P1 - P3) for a face in the x-z plane points along -y;
    // the stored normal points along +y.
    bodies[0] = {3, 1, 0, 0};
    prevertex[0] = {0, 0, 0, 0};
    prevertex[1] = {U, 0, 0, 0};
    // Putting the third point on the z axis lays the face in the x-z plane, so only the y
    // component of the normal can be nonzero.
    prevertex[2] = {0, 0, U, 0};
    faces[0] = {0, 1, 2, 0, 0};
    bodynumber = 1;
    verticenum = 3;
    generate_normals();
    EXPECT_EQ(normals[0].x, 0);
    EXPECT_EQ(normals[0].y, 8388608);
    EXPECT_EQ(normals[0].z, 0);
}

// The expected values follow u = 192 * U - nx / 2 and v = 192 * U - ny / 2. For example, nx = -128
// * U gives u = 192 * U + 64 * U = 256 * U, the top edge of the map.
TEST_F(Normals, EnvironmentCoordinatesFollowTheNormal) {
    struct Case {
        sdword nx, ny, u, v;
    } cases[] = {
        {0, 0, 192 * U, 192 * U},       {128 * U, 0, 128 * U, 192 * U},  {-128 * U, 0, 256 * U, 192 * U},
        {0, 128 * U, 192 * U, 128 * U}, {0, -128 * U, 192 * U, 256 * U},
    };
    // lastvertice limits make_envmap_coords to the five normals set below.
    lastvertice = 5;
    for (dword i = 0; i < 5; ++i) normal_v[i] = {cases[i].nx, cases[i].ny, 0, 0, 0, 0, 0, 0};
    make_envmap_coords();
    for (dword i = 0; i < 5; ++i) {
        EXPECT_EQ(creat_vem[i].textx, cases[i].u) << i;
        EXPECT_EQ(creat_vem[i].texty, cases[i].v) << i;
    }
}

// Alpha 2048 is a quarter of the 8192-step circle, so +x turns to -y. The expected -8388352 is
// 8388608 scaled twice by 65535 / 65536, because the table peaks at 65535.
TEST_F(Normals, QuarterTurnInTheXYPlane) {
    normal_v[0] = {128 * U, 0, 0, 2048, 0, 0, 0, 0};
    // 2048 + 3 * 8192, -8192 and 8192 give the same table entries as 2048, 0 and 0, so the result
    // must match vertex 0.
    normal_v[1] = {128 * U, 0, 0, 2048 + 8192 * 3, -8192, 8192, 0, 0};  // same angles, wrapped
    lastvertice = 2;
    rotate_normals();
    for (dword i = 0; i < 2; ++i) {
        EXPECT_EQ(normal_v[i].x, 0);
        EXPECT_EQ(normal_v[i].y, -8388352);
        EXPECT_EQ(normal_v[i].z, 0);
    }
    EXPECT_EQ(normal_v[1].alpha, 2048 + 8192 * 3);  // angles are left as they are
}

// The expected angles are root plus child: alpha 100 + 8000 = 8100, beta 8192 + 5 stored as 5, and
// gamma -3 stored as 8189. So each sum is kept within 0..8191.
TEST_F(Normals, MakeWorldAccumulatesTheAnglesOfEveryAncestor) {
    bodies[0] = {1, 0, 0, 0};
    prevertex[0] = {U, 0, 0, 0};
    normals[0] = {0, 0, 128 * U, 0};
    bodynumber = 1;
    verticenum = 1;
    mainlink root{}, child{};
    // The root places no mesh and links only to the child at prelinks[1], so the child's body is
    // the one that reaches the world.
    root.objectnum = -1;
    root.linkst = 1;
    root.link_num = 1;
    root.angx = 100;
    root.angy = 8192 + 5;
    child.objectnum = 0;
    child.linkst = -1;
    child.angx = 8000;
    child.angz = -3;
    prelinks[0] = root;
    prelinks[1] = child;
    allobj = 2;
    mainobjs = 1;
    get_prelinks();
    get_prevertex();
    make_world();
    EXPECT_EQ(normal_v[0].alpha, 8100);
    EXPECT_EQ(normal_v[0].beta, 5);
    EXPECT_EQ(normal_v[0].gamma, 8189);
    EXPECT_EQ(normal_v[0].z, 128 * U);  // not turned until rotate_normals
}
