// The wireframe vector object: a sphere of 624 triangles drawn as thick,
// colour-graded lines over a background picture into vectbuf.
#pragma once
#include "platform/types.h"

constexpr int VECT_VERTICES = 314;
constexpr int VECT_FACES = 624;
constexpr int VECT_RADIUS = 77;
constexpr int VECT_RINGS = 12;
constexpr int VECT_RING_POINTS = 26;
constexpr sdword vectdist = 800;        // the viewer's distance
constexpr dword VECTBUF_SIZE = 256000;  // 320 x 266 pixels, 3 bytes each
constexpr int VECT_MAX_X = 319;         // drawable area of a line
constexpr int VECT_MAX_Y = 199;

// Set by the driver between calls.
extern sdword rotdegx, rotdegy;  // 4 x angle in 256ths of a turn
extern sdword zoommul, zoomdiv;
extern sdword xadder, yadder;        // screen position of the centre
extern byte szenvedes;               // non-zero: the flattened transform
extern byte colorr, colorg, colorb;  // line colour

// The object: a count, then (x, y, z) triples / vertex index triples.
extern sdword vectpoints[1 + 3 * VECT_VERTICES];
extern sdword vectfaces[1 + 3 * VECT_FACES];
// Screen points (x, y) of the vertices and facing value of each face.
extern sdword vectproj[2 * 5000];
extern sdword vectfacing[10000];
// The depth term of the rotation about x, kept from the last vertex that
// was transformed with szenvedes zero (the flattened transform reuses it).
extern sdword vectz1;

extern byte vectbuf[VECTBUF_SIZE];

// All of the above as the program starts.
void movs_reset();

void vectinit();
void vector();
void vectline(sdword xa, sdword ya, sdword xb, sdword yb);
