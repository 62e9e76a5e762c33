// The sine table, node animation and the world transform.
#include "tests/vector/vector_fixture.h"

using TablesTransform = VectorTest;

TEST_F(TablesTransform, SineTableExtremesAndZeros) {
    EXPECT_EQ(sintable[0], 0);
    EXPECT_EQ(sintable[4096], 0);
    EXPECT_EQ(sintable[8192], 0);
    sdword largest = INT32_MIN, smallest = INT32_MAX;
    for (dword i = 0; i < SINTABLE_SIZE; ++i) {
        largest = std::max(largest, sintable[i]);
        smallest = std::min(smallest, sintable[i]);
        const bool top = (i >= 2041 && i <= 2055) || (i >= 10233 && i <= 10239);
        const bool bottom = i >= 6137 && i <= 6151;
        EXPECT_EQ(sintable[i] == 65535, top) << i;
        EXPECT_EQ(sintable[i] == -65535, bottom) << i;
    }
    EXPECT_EQ(largest, 65535);
    EXPECT_EQ(smallest, -65535);
    EXPECT_EQ(sintable[8191], -50);  // what an angle of -1 looks up
}

class OneNodeWorld : public VectorTest {
  protected:
    void SetUp() override {
        VectorTest::SetUp();
        bodies[0] = {1, 0, 0, 0};
        prevertex[0] = {100 * U, 0, 0, 0};
        normals[0] = {0, 0, 0, 0};
        prelinks[0] = mainlink{};
        prelinks[0].objectnum = 0;
        prelinks[0].linkst = -1;
        allobj = mainobjs = 1;
        verticenum = 1;
        bodynumber = 1;
    }
    void build() {
        get_prelinks();
        get_prevertex();
        make_world();
    }
};

TEST_F(OneNodeWorld, AngleZeroShrinksEachPlaneRotationByOnePart) {
    build();
    // x takes part in two of the three plane rotations, each by cos = 65,535.
    EXPECT_EQ(creat_v[0].x, 6553400);
    EXPECT_EQ(creat_v[0].y, 0);
    EXPECT_EQ(creat_v[0].z, 0);
    EXPECT_EQ(lastvertice, 1u);
}

TEST_F(OneNodeWorld, NegativeAnglesWrapIntoTheTable) {
    prelinks[0].angx = -1;  // alpha: entry 8191, sine -50, cosine 65,535
    build();
    // beta step: 6,553,500; alpha step: x = m(6553500, 65535), y = -m(6553500, -50).
    EXPECT_EQ(creat_v[0].x, 6553400);
    EXPECT_EQ(creat_v[0].y, 5000);
    EXPECT_EQ(normal_v[0].alpha, 8191);
}

TEST_F(OneNodeWorld, PlanarCoordinatesComeFromBodySpaceZAndX) {
    prevertex[0] = {3 * U + 123, 0, -200 * U, 0};
    prelinks[0].angy = 1000;  // rotation does not move the texture
    build();
    EXPECT_EQ(creat_vtx[0].textx, 184 * U);  // -72 modulo 256
    EXPECT_EQ(creat_vtx[0].texty, 131 * U);  // fraction dropped
}

TEST_F(OneNodeWorld, UpdateObjectsAddsVelocitiesWithoutReduction) {
    prelinks[0].angvelx = 8000;
    prelinks[0].angx = 8000;
    prelinks[0].veloy = 3 * U;
    update_objects();
    EXPECT_EQ(prelinks[0].angx, 16000);
    EXPECT_EQ(prelinks[0].posy, 3 * U);
}

// A root without a mesh carries two children: one with a mesh, one without a
// mesh whose link_num is ignored because linkst is -1.
TEST_F(TablesTransform, GroupNodeMovesChildrenAndPlacesChildrenFirst) {
    bodies[0] = {1, 1, 0, 0};
    bodies[1] = {2, 0, 1, 1};
    prevertex[0] = {0, 0, 0, 0};
    prevertex[1] = {U, 0, 0, 0};
    prevertex[2] = {2 * U, 0, 0, 0};
    faces[0] = {0, 0, 0, 0, 0};
    bodynumber = 2;
    verticenum = 3;
    mainlink root{}, child{}, empty{};
    root.objectnum = 1;
    root.linkst = 1;
    root.link_num = 2;
    root.posx = 10 * U;
    root.texture = 1;
    child.objectnum = 0;
    child.linkst = -1;
    child.posy = 5 * U;
    child.texture = 0;
    child.phong = -2;
    empty.objectnum = -1;
    empty.linkst = -1;
    empty.link_num = 7;
    prelinks[0] = root;
    prelinks[1] = child;
    prelinks[2] = empty;
    allobj = 3;
    mainobjs = 1;
    get_prelinks();
    get_prevertex();
    make_world();

    ASSERT_EQ(lastvertice, 3u);
    ASSERT_EQ(lastface, 1u);
    // The child's vertex comes first and is moved by both nodes.
    EXPECT_EQ(creat_v[0].x, 10 * U);
    EXPECT_EQ(creat_v[0].y, fixmul(fixmul(5 * U, 65535), 65535));
    // The root's own vertices follow, moved by the root only.
    EXPECT_EQ(creat_v[1].x, 10 * U + 65534);
    EXPECT_EQ(creat_v[2].x, 10 * U + fixmul(fixmul(2 * U, 65535), 65535));
    EXPECT_EQ(creat_f[0].texture, 0);
    EXPECT_EQ(creat_f[0].phong, -2);
}
