// Scenes 16 to 25, 28 and 29: the swirl picture through the lenses, the
// wireframe sphere, the lit 3D logo, the layered rotozoomers over plasmas,
// the two 8-bit picture fades and the greetings with the second song.
#include <cstring>

#include "driver/buffers.h"
#include "driver/demo.h"
#include "driver/frame_loop.h"
#include "driver/lightswarm.h"
#include "driver/loader.h"
#include "driver/realmath.h"
#include "driver/scenes.h"
#include "effects/bump.h"
#include "effects/deform.h"
#include "effects/light_l.h"
#include "effects/light_s.h"
#include "effects/movs.h"
#include "effects/plazma.h"
#include "effects/rotozoom.h"
#include "effects/scroller.h"
#include "effects/tables.h"
#include "music/music_driver.h"
#include "music/sp32.h"
#include "platform/services.h"
#include "video/drav20.h"

namespace {

// First rows of the lettering lines of scenes 16 and 17 in pic4.
constexpr dword LETTERING_LINE7 = 152640;
constexpr dword LETTERING_LINE8 = 176640;
constexpr dword LETTERING_IN_WINDOW = B + 76800;  // row 80 of a buffer's window
constexpr dword LETTERING_LENGTH = 34560;         // covers 18 rows

constexpr int FADE_STEPS = 63;  // takes any 6-bit component to its target

// The first step of every frame, for the frames that do not read the song.
void key_check() {
    if (kbhit()) ExitProcess();
}

// The bytes of a rotation term that the wireframe object takes: bit 31 and
// bits 0 and 1 cleared.
sdword as_rotation(sdword term) { return term & 0x7FFFFFFC; }

// Scenes 16 and 17: the swirl picture moved about in one buffer, seen
// through the lens in the window of the other, lettering on top. `from` and
// `to` change roles every frame.
void lens_frame(void (*lens)(const byte*, byte*), dword line, byte* from, byte* to) {
    x = x + z;
    wan = to_int(dcos(x) * 20);
    wan2 = to_int(dsin(x) * 20);
    copymem(pic3, from + B + wan * 960 + wan2 * 3, WORKBUFFER_SIZE);
    lens(from + B, to + B);
    putlogo(pic4 + line, to + LETTERING_IN_WINDOW, LETTERING_LENGTH);
    display(videomode, to + B);
}

void lens_scene(void (*lens)(const byte*, byte*), dword line) {
    run_until_advance(1, [lens, line] {
        lens_frame(lens, line, pic1, pic2);
        lens_frame(lens, line, pic2, pic1);
    });
}

// Scene 21: the logo laid over one buffer at a displacement, waved through
// the zoom table into the other, with the light swarm.
void logo_zoom_frame(byte* from, byte* to) {
    x = x + z;
    wan = to_int(dcos(x) * 25);
    wan2 = to_int(dsin(x) * 25);
    copymem2(pic3, from + B + wan * 960 + wan2 * 3, WORKBUFFER_SIZE);
    hullam(from + B, to + B);
    lightswarm(x, SwarmTerm::sine, 30, to + B);
    display(videomode, to + B);
}

// Scenes 22 to 24: a plasma texture in pic1 through a rotozoomer into pic2.
void rotozoom_scene(sdword advance, void (*plasma)(byte*), void (*effect)()) {
    run_until_advance(advance, [plasma, effect] {
        plasma(pic1);
        effect();
        display256(videomode, pic2, pal1);
    });
}

// Scenes 25 and 28: an 8-bit picture fades in from white until the song
// moves on, then out to black in 63 steps. Scene 28 fades the music with it.
void picture_fade(int palette_file, int picture_file, sdword advance, bool fade_music) {
    setvmode(7);
    loader(palette_file, pal1, PALETTE_SIZE);
    loader(picture_file, pic1, PICTURE_SIZE);
    oldpos = position;
    std::memset(pal2, 63, PALETTE_SIZE);
    setpal8(pal2);

    run_until_advance(advance, [] {
        rasterwait();
        palmorph(pal2, pal1);
        setpal8(pal2);
        display(7, pic1);
    });

    std::memset(pal2, 0, PALETTE_SIZE);
    for (int step = 0; step < FADE_STEPS; step++) {
        if (fade_music) {
            frame_begin();
            for (int wait = 0; wait < 4; wait++) rasterwait();
            SP_MASTERVOLUME.store(static_cast<byte>(SP_MASTERVOLUME.load() - 1));
        } else {
            key_check();
            rasterwait();
        }
        palmorph(pal1, pal2);
        setpal8(pal1);
        display(7, pic1);
    }
}

}  // namespace

void scene16() {
    scene_started(16);
    motionblur = 1;
    loader(5, pic3, PICTURE_SIZE);
    x = 2.0f;
    z = 0.04f;
    oldpos = position;
    lens_scene(hullam4, LETTERING_LINE7);
}

void scene17() {
    scene_started(17);
    x = 2.0f;
    z = 0.02f;
    oldpos = position;
    lens_scene(hullam5, LETTERING_LINE8);
}

void scene18() {
    scene_started(18);
    oldpos = position;
    kisfeny1_create(0, 64, 32, 32, 92, 48, 48);
    kisfeny2_create(1, 64, 32, 32, 92, 48, 48);
    kisfeny3_create(2, 64, 32, 32, 255, 128, 128);
    kisfeny4_create(3, 32, 16, 16, 128, 64, 64);
    kisfeny5_create(4, 32, 64, 32, 128, 64, 64);
    motionblur = 1;
    loader(8, pic3, PICTURE_SIZE);  // the large light, for scene 20
    loader(5, pic1, PICTURE_SIZE);
    vectinit();
    x = 2.0f;
    z = 0.03f;
    zoommul = 100;
    zoomdiv = 900;
    run_until_advance(1, [] {
        x = x + z;
        rotdegy = as_rotation(wan);  // the previous frame's term (scene 17's at first)
        vector();
        wan = to_int(dsin(x) * 70 + 160);
        display(videomode, vectbuf);
        if (zoomdiv != 40) zoomdiv = zoomdiv - 10;
    });
}

void scene19() {
    scene_started(19);
    oldpos = position;
    x = 2.0f;
    z = 0.001f;
    zoommul = 50;
    zoomdiv = 500;
    loader(10, pic1, PICTURE_SIZE);
    szenvedes = 0;
    motionblur = 1;
    run_until_advance(1, [] {
        x = static_cast<float>(x + 0.03);
        z = static_cast<float>(z + 0.002);
        colorr = static_cast<byte>(colorr + 2);
        colorg = static_cast<byte>(colorg - 3);
        colorb = static_cast<byte>((colorr + colorg) / 2);
        vector();
        wan = to_int(dsin(x) * 70 + 160);
        wan2 = to_int(dcos(x) * 45 + 50);
        rotdegy = as_rotation(wan);
        rotdegx = (wan2 * 6) & ~3;
        // The spiral of lights, widening as z grows.
        for (y = 0; y < 60; y = y + 1) {
            wan = to_int(dsin((y * 6) * (x / 360)) * (z * 120));
            wan2 = to_int(dcos((x / 360) * y * 6) * (z * 130));
            k = static_cast<float>(dfmod(y, 3));
            kisfeny_put(static_cast<int>(k), wan + 160, wan2 + 50, vectbuf);
        }
        display(videomode, vectbuf);
        if (zoomdiv != 30) zoomdiv = zoomdiv - 10;
    });
}

void scene20() {
    scene_started(20);
    motionblur = 0;
    oldpos = position;
    loader(9, pic1, PICTURE_SIZE);
    std::memset(pic2, 0, PICTURE_SIZE);
    x = 2.0f;
    z = 0.1f;
    run_until_advance(2, [] {
        x = x + z;
        bumpa(pic1, pic2, to_int(dsin(x) * 100 + 160), to_int(dcos(x) * 100 + 50), 120);
        wan = to_int(dsin(x) * 70 + 160);
        wan2 = to_int(dcos(x) * 15 + 50);
        nagyfeny_put(wan, wan2);
        display(videomode, pic2);
    });
}

void scene21() {
    scene_started(21);
    kisfeny_create(0, 64, 0, 64, 255, 128, 255);
    kisfeny_create(1, 64, 64, 0, 255, 255, 128);
    kisfeny_create(2, 0, 64, 64, 128, 255, 255);
    oldpos = position;
    motionblur = 2;
    loader(9, pic3, PICTURE_SIZE);
    pregeneralo4();
    x = 2.0f;
    z = 0.04f;
    run_until_advance(2, [] {
        logo_zoom_frame(pic1, pic2);
        logo_zoom_frame(pic2, pic1);
    });
}

void scene22() {
    scene_started(22);
    oldpos = position;
    loader(13, pal1, PALETTE_SIZE);
    Effect3Init();
    rotozoom_scene(2, plazmabug3, Effect3);
}

void scene23() {
    scene_started(23);
    oldpos = position;
    loader(14, pal1, PALETTE_SIZE);
    Effect2Init();
    rotozoom_scene(1, plazmabug4, Effect2);
}

void scene24() {
    scene_started(24);
    oldpos = position;
    loader(17, pal1, PALETTE_SIZE);
    rotozoom_scene(1, plazmabug5, Effect2);  // Effect2 turns on from scene 23
}

void scene25() {
    scene_started(25);
    picture_fade(20, 19, 2, false);
}

void scene28() {
    scene_started(28);
    picture_fade(16, 15, 1, true);
}

void scene29() {
    scene_started(29);
    std::memset(fakebuffer, 0, FAKEBUFFER_SIZE);
    SP_QUIET = 1;
    stopmusic();
    setvmode(videomode);
    motionblur = 1;
    SP_MASTERVOLUME = 64;
    startmusic2();
    oldpos = position;
    std::memset(pic1, 0, SCROLLBUFFER_SIZE);
    std::memset(pic2, 0, SCROLLBUFFER_SIZE);
    std::memset(pic3, 0, SCROLLBUFFER_SIZE);
    fontbuffer = pic3;
    fontpal = pal1;
    loader(11, fontbuffer, PICTURE_SIZE);
    loader(12, fontpal, PALETTE_SIZE);
    scrollbuffer = pic1;
    scrollend = 0;
    Effect1Init();

    do {
        frame_begin();
        Effect1();
        scroller();
        rasterwait();
        display256(videomode, pic2, pal1);
    } while (scrollend != 1);

    // The music fades while the last frame is shown again.
    for (int step = 0; step < FADE_STEPS; step++) {
        SP_MASTERVOLUME.store(static_cast<byte>(SP_MASTERVOLUME.load() - 1));
        for (int wait = 0; wait < 4; wait++) {
            rasterwait();
            display256(videomode, pic2, pal1);
        }
        key_check();
    }
}
