// The textured 3D engine: records, fixed stores, counters and routines.
//
// Fixed point: coordinates 16.16, 8,192 angle units per turn, normals of
// length 128.0. Every store is a fixed-size global array; objects are loaded
// into them once per scene and the frame's world is rebuilt in them every
// frame.
#pragma once
#include "platform/types.h"

// --- Records -----------------------------------------------------------------

struct body {
    dword vertex_num;  // vertices of the mesh
    dword faces_num;   // faces of the mesh
    dword vertexst;    // first vertex in prevertex / vertex / normals
    dword facesst;     // first face in faces
};

struct vertice {
    sdword x, y, z;  // 16.16
    sdword hely1;    // not used
};

struct vertice_tx {
    sdword textx;  // 16.16 texel column
    sdword texty;  // 16.16 texel row
};

struct vertice2d {
    sdword x, y;  // 16.16 pixels
};

struct face {
    dword a, b, c;  // vertex indices (body-local in faces, world in creat_f)
    sword texture;  // planar texture map, -1 none
    sword phong;    // environment map, -1 none, -2 light face
};

struct mainlink {
    sdword objectnum;  // body index, -1 none
    sdword posx, posy, posz;
    sdword velox, veloy, veloz;
    sdword angx, angy, angz;
    sdword angvelx, angvely, angvelz;
    sdword linkst;    // first child, -1 none
    sdword link_num;  // number of children
    sword texture;
    sword phong;
};

struct slope {
    sdword data;                                 // integer x pixel
    sdword texturex, texturey;                   // 16.16 u, v
    sdword phongx, phongy, hely1, hely2, hely3;  // not used
};

struct normal {
    sdword x, y, z;             // 16.16, length 128.0
    sdword alpha, beta, gamma;  // accumulated rotation angles
    sdword hely1, hely2;        // not used
};

// --- Capacities ----------------------------------------------------------------

constexpr dword MAXBODIES = 5;
constexpr dword MAXLINKS = 15;
constexpr dword MAXVERTICES = 3700;
constexpr dword MAXFACES = 3700;
constexpr dword MAXTEXTURES = 2;
constexpr dword MAXPHONGS = 1;
constexpr dword MAPSIZE = 196608;  // 256 x 256 texels, 3 bytes each
constexpr dword SLOPEROWS = 100;
constexpr dword PICBUFF_SIZE = 96000;
constexpr dword SINTABLE_SIZE = 10240;

// Projection constant: 800 units.
constexpr sdword PERSPECTIVE = 52428800;

// --- Stores --------------------------------------------------------------------

extern body bodies[MAXBODIES];
extern mainlink prelinks[MAXLINKS];
extern mainlink links[MAXLINKS];
extern vertice prevertex[MAXVERTICES];
extern vertice vertex[MAXVERTICES];
extern vertice normals[MAXVERTICES];
extern face faces[MAXFACES];
extern vertice creat_v[MAXVERTICES];
extern normal normal_v[MAXVERTICES];
extern vertice_tx creat_vtx[MAXVERTICES];
extern vertice_tx creat_vem[MAXVERTICES];
extern face creat_f[MAXFACES];
extern vertice2d persp_v[MAXVERTICES];
extern face disabled_f[MAXFACES];
extern sdword midp_dis_f[MAXFACES];
extern slope fslope[SLOPEROWS];
extern slope sslope[SLOPEROWS];
extern byte texturemaps[MAXTEXTURES * MAPSIZE];
extern byte phongmaps[MAXPHONGS * MAPSIZE];
extern byte picbuff[PICBUFF_SIZE];
extern sdword sintable[SINTABLE_SIZE];

// --- Counters and globals ---------------------------------------------------------

extern dword bodynumber, allobj, mainobjs, verticenum, facenum;
extern dword lastvertice, lastface, lastvisf;
extern dword lightsize;
extern byte colormode, motionbl;

// Render-size constants derived by initasmvariables.
extern dword clearsize;          // bytes of picbuff cleared per frame
extern sdword centerx;           // 16.16
extern sdword centery;           // 16.16
extern sdword boundx, boundy;    // trivial-reject bounds (resx, resy)
extern sdword lastcol, lastrow;  // last column and row (resx - 1, resy - 1)
extern int yshift;               // projection shift of y: 17 at the height of 100, else 16
extern dword rowstride;          // bytes per picbuff row

// --- Routines --------------------------------------------------------------------

// Loading (vct_load.cpp).
void load_VCT(word number);
void load_VCT2(word number);

// Tables and animation (vect_sys.cpp, transform.cpp).
void init_sinvalues();
void initasmvariables();
// Every store and variable of the engine as the program starts (the
// filler's own with fill_reset).
void vect_sys_reset();
void fill_reset();
void update_objects();
void get_prelinks();
void get_prevertex();
void make_world();

// Projection, back faces, depth sort (project_sort.cpp).
void persp_conv();
void dis_not_visfaces();
void make_not_sorted();
void sort_vis_faces();
// Depth scale of the projection: 16.16, 1.0 at z = 0, 0 at 800 units.
sdword perspective_scale(sdword z);

// Filling (fill.cpp).
void clearpicbuff();
void fillthem();
void fill_texface(dword f);
void fill_envface(dword f);
void put_light(dword f);

// Normals (normals.cpp).
void generate_normals();
void rotate_normals();
void make_envmap_coords();

// The whole frame pipeline, from clearpicbuff to fillthem.
// The pipeline from the node hierarchy to the sorted visible faces.
void vector_geometry();
void draw_vector_frame();

// 16.16 product: the full 64-bit product shifted right arithmetically by 16,
// kept to 32 bits.
inline sdword fixmul(sdword p, sdword q) {
    return static_cast<sdword>(
        static_cast<dword>(static_cast<std::uint64_t>((static_cast<std::int64_t>(p) * q) >> 16)));
}

// 32-bit sums and differences that wrap as the machine's registers do.
inline sdword wadd(sdword p, sdword q) { return static_cast<sdword>(static_cast<dword>(p) + static_cast<dword>(q)); }
inline sdword wsub(sdword p, sdword q) { return static_cast<sdword>(static_cast<dword>(p) - static_cast<dword>(q)); }
inline sdword wmul(sdword p, sdword q) { return static_cast<sdword>(static_cast<dword>(p) * static_cast<dword>(q)); }
