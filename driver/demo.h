// The demo driver's shared state: song position, animation variables, exits.
#pragma once
#include "platform/types.h"

extern sdword position;   // order index, copied by updateinfo
extern sdword row;        // row counter, copied by updateinfo
extern sdword oldpos;     // position at the start of a scene

// Animation variables; global, carried from scene to scene.
extern float x, y, z, k;
extern double xx, zz;
extern sdword wan, wan2, n, m, lsize, bumpx, bumpy;

extern word resx, resy;   // render size of the vector engine

void ExitProcess();
[[noreturn]] void ExitProcess2();
void init_variables();

// Steps 1 and 2 of every frame: the keyboard check and the song position.
void frame_begin();

// Start-up: the deformation tables and the three light sprites.
void generate_surface_patterns();

// The whole show: start-up, the scenes and the shutdown.
void demo_main();
