// The demo driver's shared state: song position, animation variables, exits.
#pragma once
#include "platform/types.h"

// The song position, copied from the player by updateinfo once a frame.
extern sdword position;  // order index (SP_ACTORDER)
extern sdword row;       // one more than the row sounding (SP_ACTROW), 1..64
extern sdword oldpos;    // position when the scene began: scenes end at oldpos + 1, 2 or 3

// Animation variables; global, carried from scene to scene (a scene that does
// not set one starts from the value the scene before left).
extern float x;       // phase of the waves, swarms and circling pictures
extern float y;       // sprite counter of the spiral of lights (scene 19)
extern float z;       // step added to x every frame (in scene 19 the spiral's growing radius)
extern float k;       // light sprite (0..2) of the spiral's current light
extern double xx;     // phase of the bump light's path and of the 3D logo's swing
extern double zz;     // step added to xx every frame
extern sdword wan;    // horizontal offset of a wave, a swarm sprite or a light
extern sdword wan2;   // vertical offset of the same
extern sdword n;      // the logo slide's position (scenes 1 and 3)
extern sdword m;      // the logo slide's frame counter: n moves every second frame
extern sdword lsize;  // size of the bump light (scene 10; negative: no light)
extern sdword bumpx;  // the bump light's position
extern sdword bumpy;

extern word resx, resy;  // render size of the vector engine (set by init_variables)

// A key was pressed: reads it, and on Esc shuts the show down and ends it.
void ExitProcess();
void init_variables();

// Copies the player's song position into position and row.
void updateinfo();

// Scene numbers for the trace line and the progress display: `number` has
// begun (the host hears of it through the machine).
extern int current_scene;
void scene_started(int number);

// Steps 1 and 2 of every frame: the keyboard check and the song position.
void frame_begin();

// Start-up: the deformation tables and the three light sprites.
void generate_surface_patterns();

// The end of the show: text mode, the music stopped, the end screen, the
// memory freed (after the last scene, or on Esc).
void demo_shutdown();

// The whole show: start-up, the scenes and the shutdown (driver/demo_main.cpp).
void demo_main();
