// The demo driver: start-up, the timeline of scenes and the exits.
#include "driver/demo.h"

#include <string>

#include "driver/loader.h"
#include "driver/memory.h"
#include "driver/scenes.h"
#include "effects/angrad.h"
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

namespace {
void shutdown() {
    setvmode(11);
    SP_QUIET = 1;
    stopmusic();
    displayendansi();
    DeAllocateMem();
}
}  // namespace

void ExitProcess() {
    if (getch() != 27) return;  // any other key is read and ignored
    shutdown();
    dos_exit(0);
}

void demo_main() {
    position = row = oldpos = 0;
    headermessy();
    con_printf("\n");
    con_printf("DEMO_INIT: ALLOCATING MEMORY (8 MBYTES REQUIRED!)\n");
    AllocateMem();
    con_printf("DEMO_INIT: INITIALIZING VIDEO SUBSYSTEM\n");
    dravinitl();
    con_printf("DEMO_INIT: GENERATING SURFACE PATTERNS\n");
    generate_surface_patterns();
    con_printf("DEMO_INIT: LOADING GRAPHICS\n");
    loader(2, angrad, sizeof angrad);
    loader(6, pic4, PICTURE_SIZE);
    loader(7, pic3, PICTURE_SIZE);
    getgusport();
    startmusic();
    motionblur = 0;
    setvmode(videomode);

    void (*const scenes[])() = {scene1,  scene2,  scene3,  scene4,  scene5,  scene6,  scene7,  scene8,
                                scene9,  scene10, scene11, scene12, scene13, scene14, scene15, scene16,
                                scene17, scene18, scene19, scene20, scene21, scene22, scene23, scene24,
                                scene25, scene26, scene27, scene28, scene29};
    for (auto scene : scenes) scene();

    shutdown();
}
