// The whole show: start-up, the 29 scenes in order, and the shutdown.
#include "driver/buffers.h"
#include "driver/demo.h"
#include "driver/loader.h"
#include "driver/memory.h"
#include "driver/scenes.h"
#include "effects/angrad.h"
#include "music/music_driver.h"
#include "platform/services.h"
#include "video/drav20.h"

void demo_main() {
    // scene1 copies position into oldpos before any frame reads the song, so these must start at
    // zero.
    position = row = oldpos = 0;
    headermessy();
    con_printf("\n");
    con_printf("DEMO_INIT: ALLOCATING MEMORY (8 MBYTES REQUIRED!)\n");
    // If the buffers cannot be taken, AllocateMem ends the program, so the loads below can rely on
    // pic3 and pic4.
    AllocateMem();
    con_printf("DEMO_INIT: INITIALIZING VIDEO SUBSYSTEM\n");
    dravinitl();
    con_printf("DEMO_INIT: GENERATING SURFACE PATTERNS\n");
    generate_surface_patterns();
    con_printf("DEMO_INIT: LOADING GRAPHICS\n");
    // File 2 is the tunnel's angle/depth table; a file larger than the given capacity ends the
    // show.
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
    // Each scene returns once its song-position end condition holds; Esc during any frame ends the
    // program instead.
    for (auto scene : scenes) scene();

    demo_shutdown();
}
