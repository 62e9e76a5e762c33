// The engine's stores, the sine table and the render-size constants.
#include "vector/vect_sys.h"

#include <cmath>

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

dword bodynumber, allobj, mainobjs, verticenum, facenum;
dword lastvertice, lastface, lastvisf;
dword lightsize = 16;
byte colormode, motionbl;

dword clearsize = PICBUFF_SIZE;
sdword centerx = 320 * 32768;
sdword centery = 100 * 32768;
sdword boundx = 320, boundy = 100;
sdword lastcol = 319, lastrow = 99;
dword rowstride = 960;
int yshift = 17;

void init_sinvalues() {
    for (dword i = 0; i < SINTABLE_SIZE; ++i)
        sintable[i] = static_cast<sdword>(65536.0 * std::sin(i * 3.14159 / 4096.0));
}

void initasmvariables() {
    clearsize = (static_cast<dword>(resx) * resy / 4) * 3 * 4;
    centerx = static_cast<sdword>(resx) * 32768;
    centery = static_cast<sdword>(resy) * 32768;
    boundx = resx;
    boundy = resy;
    lastcol = static_cast<sdword>(resx) - 1;
    lastrow = static_cast<sdword>(resy) - 1;
    rowstride = static_cast<dword>(resx) * 3;
    yshift = resy == 100 ? 17 : 16;
}
