// The demo driver's shared state, the steps every frame takes, and the exits.
#include "driver/demo.h"

#include <string>

#include "driver/memory.h"
#include "effects/endscreen.h"
#include "effects/light_s.h"
#include "effects/tables.h"
#include "music/music_driver.h"
#include "music/sp32.h"
#include "platform/services.h"
#include "video/drav20.h"

sdword position = 0;
sdword row = 0;
sdword oldpos = 0;
float x, y, z, k;
double xx, zz;
sdword wan, wan2, n, m, lsize, bumpx, bumpy;
word resx, resy;
int current_scene = 0;

void init_variables() {
    resx = 320;
    resy = 100;
}

void scene_started(int number) {
    current_scene = number;
    const std::string where = "order " + std::to_string(position) + " row " + std::to_string(row);
    notice_scene_started(number, where.c_str());
}

void updateinfo() {
    position = SP_ACTORDER;
    row = SP_ACTROW;
}

void frame_begin() {
    if (kbhit()) ExitProcess();
    updateinfo();
}

void generate_surface_patterns() {
    pregeneralo();
    pregeneralo2();
    pregeneralo3();
    // Light sprites 0, 1 and 2: (sprite, r1, g1, b1, r2, g2, b2).
    kisfeny_create(0, 64, 0, 64, 255, 128, 255);
    kisfeny_create(1, 64, 64, 0, 255, 255, 128);
    kisfeny_create(2, 0, 64, 64, 128, 255, 255);
}

void demo_shutdown() {
    setvmode(11);
    SP_QUIET = 1;
    stopmusic();
    displayendansi();
    DeAllocateMem();
}

void ExitProcess() {
    if (getch() != 27) return;  // any other key is read and ignored
    demo_shutdown();
    dos_exit(0);
}
