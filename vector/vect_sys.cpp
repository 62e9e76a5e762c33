// The engine's stores, the sine table and the render-size constants.
#include "vector/vect_sys.h"

#include <cmath>
#include <cstring>

#include "driver/demo.h"

body bodies[MAXBODIES];
mainlink prelinks[MAXLINKS];
mainlink links[MAXLINKS];
vertice prevertex[MAXVERTICES];
vertice vertex[MAXVERTICES];
vertice normals[MAXVERTICES];
face faces[MAXFACES];
vertice creat_v[MAXVERTICES];
normal normal_v[MAXVERTICES];
vertice_tx creat_vtx[MAXVERTICES];
vertice_tx creat_vem[MAXVERTICES];
face creat_f[MAXFACES];
vertice2d persp_v[MAXVERTICES];
face disabled_f[MAXFACES];
sdword midp_dis_f[MAXFACES];
slope fslope[SLOPEROWS];
slope sslope[SLOPEROWS];
byte texturemaps[MAXTEXTURES * MAPSIZE];
byte phongmaps[MAXPHONGS * MAPSIZE];
byte picbuff[PICBUFF_SIZE];
sdword sintable[SINTABLE_SIZE];

namespace {
constexpr dword LIGHTSIZE_START = 16;
// The render size the constants below start from (initasmvariables sets them
// from resx and resy).
constexpr sdword START_X = 320, START_Y = 100;
}  // namespace

dword bodynumber, allobj, mainobjs, verticenum, facenum;
dword lastvertice, lastface, lastvisf;
dword lightsize = LIGHTSIZE_START;
byte colormode, motionbl;

dword clearsize = PICBUFF_SIZE;
// Half the width in 16.16: 320 * 32768 = 10485760, which is 160.0.
sdword centerx = START_X * 32768;
sdword centery = START_Y * 32768;
sdword boundx = START_X, boundy = START_Y;
sdword lastcol = START_X - 1, lastrow = START_Y - 1;
// Each pixel takes three bytes, so a 320-pixel row is 960 bytes.
dword rowstride = START_X * 3;
int yshift = 17;

// This restores exactly the starting values the definitions above give, so a change to one must be
// repeated in the other.
void vect_sys_reset() {
    std::memset(bodies, 0, sizeof bodies);
    std::memset(prelinks, 0, sizeof prelinks);
    std::memset(links, 0, sizeof links);
    std::memset(prevertex, 0, sizeof prevertex);
    std::memset(vertex, 0, sizeof vertex);
    std::memset(normals, 0, sizeof normals);
    std::memset(faces, 0, sizeof faces);
    std::memset(creat_v, 0, sizeof creat_v);
    std::memset(normal_v, 0, sizeof normal_v);
    std::memset(creat_vtx, 0, sizeof creat_vtx);
    std::memset(creat_vem, 0, sizeof creat_vem);
    std::memset(creat_f, 0, sizeof creat_f);
    std::memset(persp_v, 0, sizeof persp_v);
    std::memset(disabled_f, 0, sizeof disabled_f);
    std::memset(midp_dis_f, 0, sizeof midp_dis_f);
    std::memset(fslope, 0, sizeof fslope);
    std::memset(sslope, 0, sizeof sslope);
    std::memset(texturemaps, 0, sizeof texturemaps);
    std::memset(phongmaps, 0, sizeof phongmaps);
    std::memset(picbuff, 0, sizeof picbuff);
    std::memset(sintable, 0, sizeof sintable);
    bodynumber = allobj = mainobjs = verticenum = facenum = 0;
    lastvertice = lastface = lastvisf = 0;
    lightsize = LIGHTSIZE_START;
    colormode = motionbl = 0;
    clearsize = PICBUFF_SIZE;
    centerx = START_X * 32768;
    centery = START_Y * 32768;
    boundx = START_X;
    boundy = START_Y;
    lastcol = START_X - 1;
    lastrow = START_Y - 1;
    rowstride = START_X * 3;
    yshift = 17;
}

void init_sinvalues() {
    // Each entry is sin(i * 2π / 8192) in 16.16. The 2048 entries past a full turn let
    // rotate_point read cosines at index + 2048. Because π is rounded and the product truncated,
    // index 2048 holds 65535, not 65536.
    for (dword i = 0; i < SINTABLE_SIZE; ++i)
        sintable[i] = static_cast<sdword>(65536.0 * std::sin(i * 3.14159 / 4096.0));
}

void initasmvariables() {
    // Bytes of one frame at three per pixel, with the pixel count rounded down to a multiple of
    // four. For example, 320 × 100 gives 8000 × 12 = 96000, which is exactly PICBUFF_SIZE.
    clearsize = (static_cast<dword>(resx) * resy / 4) * 3 * 4;
    centerx = static_cast<sdword>(resx) * 32768;
    centery = static_cast<sdword>(resy) * 32768;
    boundx = resx;
    boundy = resy;
    lastcol = static_cast<sdword>(resx) - 1;
    lastrow = static_cast<sdword>(resy) - 1;
    rowstride = static_cast<dword>(resx) * 3;
    // Only a height of exactly 100 uses the larger shift, which halves projected y.
    yshift = resy == 100 ? 17 : 16;
}
