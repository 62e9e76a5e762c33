// Scenes 1 to 15: the logo slide, the waving credits with light swarms, the
// tunnels with lettering, the bump-lit tunnels, the plasmas and the circling
// swirl pictures. Each scene prepares its buffers once, then runs frames
// until the song position reaches its end condition.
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
#include "effects/plazma.h"
#include "effects/tunnel.h"
#include "music/sp32.h"
#include "video/drav20.h"

namespace {

// First rows of the lettering lines in pic4, one per scene that shows one.
constexpr dword LETTERING_LINE1 = 960;
constexpr dword LETTERING_LINE2 = 23040;
constexpr dword LETTERING_LINE3 = 48000;
constexpr dword LETTERING_LINE4 = 72000;
constexpr dword LETTERING_LINE5 = 100800;
constexpr dword LETTERING_LINE6 = 127680;
constexpr dword LETTERING_OFFSET = 76800;  // row 80 of the frame
constexpr dword LETTERING_LENGTH = 34560;  // covers 18 rows

void fill_colour(byte* buffer, dword pixels, byte r, byte g, byte b) {
    for (dword i = 0; i < pixels; ++i) {
        buffer[3 * i] = r;
        buffer[3 * i + 1] = g;
        buffer[3 * i + 2] = b;
    }
}

// The logo slide of scenes 1 and 3: n moves one pixel every second frame.
void logo_slide_frames(sdword final_n) {
    do {
        frame_begin();
        if (m == 2) {
            n = n + 3;
            m = 0;
        }
        m = m + 1;
        putbox(pic3, pic1, n);
        display(videomode, pic1);
    } while (SP_ACTROW.load() != 32 && n != final_n);
}

// The waving credits of scenes 2 and 4: the picture in pic1's window moves
// under the lens and is waved into pic2's window, with the swarm on top.
void credits_frames(SwarmTerm term) {
    run_until_advance(1, [term] {
        x = x + z;
        wan = to_int(dcos(x) * 20 + dsin(x / 3) * 20);
        wan2 = to_int(dsin(x) * 50 + dcos(x * 0.5) * 20);
        hullam(pic1 + B + wan * 960 + wan2 * 3, pic2 + B);
        lightswarm(x, term, 40, pic2 + B);
        display(videomode, pic2 + B);
    });
}

// Scenes 5 to 8: a tunnel with one line of lettering over it.
void tunnel_frames(void (*routine)(), dword line) {
    oldpos = position;
    run_until_advance(1, [routine, line] {
        routine();
        putlogo(pic4 + line, pic1 + LETTERING_OFFSET, LETTERING_LENGTH);
        display(videomode, pic1);
    });
}

// Scenes 9 and 10: the previous tunnel frame lit by a light circling the
// screen, then the next tunnel frame.
void bump_tunnel_frames(void (*routine)()) {
    run_until_advance(1, [routine] {
        xx = xx + zz;
        bumpx = to_int(dsin(xx) * 150 + 160);
        bumpy = to_int(dcos(xx) * 60 + 50);
        bump(pic1, pic2, bumpx, bumpy, 120);
        routine();
        display(videomode, pic2);
    });
}

// Scenes 12 and 13: a plasma with one line of lettering over it.
void plasma_frames(void (*routine)(byte*), dword line) {
    oldpos = position;
    run_until_advance(1, [routine, line] {
        routine(pic1);
        putlogo(pic4 + line, pic1 + LETTERING_OFFSET, LETTERING_LENGTH);
        display(videomode, pic1);
    });
}

// The displaced window of pic1 for the circling pictures of scenes 14-15.
const byte* circling_source() {
    wan = to_int(dcos(x) * 80);
    wan2 = to_int(dsin(x) * 80);
    return pic1 + B + wan * 960 + wan2 * 3;
}

}  // namespace

void scene1() {
    scene_started(1);
    std::memset(pic1, 0, PICTURE_SIZE);
    oldpos = position;  // no position read yet: scenes 1 and 2 last to order 1
    motionblur = 0;
    n = -900;
    m = 0;
    logo_slide_frames(0);
}

void scene2() {
    scene_started(2);
    fill_colour(pic1, PICTURE_SIZE / 3, 40, 82, 119);
    loader(0, pic1 + B, PICTURE_SIZE - B);
    motionblur = 0;
    x = 2.0f;
    z = 0.02f;
    credits_frames(SwarmTerm::sine);  // oldpos is still scene 1's
}

void scene3() {
    scene_started(3);
    std::memset(pic1, 0, WORKBUFFER_SIZE);
    motionblur = 0;
    n = 0;
    m = 0;
    logo_slide_frames(960);
}

void scene4() {
    scene_started(4);
    fill_colour(pic1, PICTURE_SIZE / 3, 190, 119, 142);
    loader(1, pic1 + B, PICTURE_SIZE - B);
    x = 2.0f;
    z = 0.02f;
    oldpos = position;
    credits_frames(SwarmTerm::cosine);
}

void scene5() {
    scene_started(5);
    loader(3, pic3, PICTURE_SIZE);
    texture = pic3;
    vmem = pic1;
    motionblur = 1;
    tunnel_frames(tunnel, LETTERING_LINE1);
}

void scene6() {
    scene_started(6);
    tunnel_frames(tunnel2, LETTERING_LINE2);
}

void scene7() {
    scene_started(7);
    tunnel_frames(tunnel3, LETTERING_LINE3);
}

void scene8() {
    scene_started(8);
    tunnel_frames(tunnel4, LETTERING_LINE4);
}

void scene9() {
    scene_started(9);
    std::memset(pic2, 0, 196608);
    xx = 2.0;
    zz = 0.05;
    motionblur = 0;
    texture = pic3;
    vmem = pic1;
    oldpos = position;
    bump_tunnel_frames(tunnel5);
}

void scene10() {
    scene_started(10);
    oldpos = position;  // xx carries on from scene 9
    bump_tunnel_frames(tunnel7);
}

void scene11() {
    scene_started(11);
    xx = 82.0;
    zz = 0.05;
    x = 2.0f;
    z = 0.02f;
    oldpos = position;
    run_until_advance(2, [] {
        x = x + z;
        xx = xx + zz;
        lsize = to_int(dsin(xx) * 200 + 60);  // negative for part of the period: no light
        bump(pic1, pic2, 160, 50, lsize);
        tunnel6();
        lightswarm(x, SwarmTerm::sine, 30, pic2);
        display(videomode, pic2);
    });
}

void scene12() {
    scene_started(12);
    motionblur = 1;
    plasma_frames(plazmabug, LETTERING_LINE5);
}

void scene13() {
    scene_started(13);
    plasma_frames(plazmabug2, LETTERING_LINE6);
}

void scene14() {
    scene_started(14);
    std::memset(pic3, 0, 196608);
    motionblur = 0;
    loader(4, pic1, PICTURE_SIZE);
    x = 2.0f;
    z = 0.02f;
    oldpos = position;
    run_until_advance(2, [] {
        x = x + z;
        hullam6(circling_source(), pic2);
        bump(pic2, pic3, 160, 50, 120);
        display(videomode, pic3);
    });
}

void scene15() {
    scene_started(15);
    x = 2.0f;
    z = 0.01f;
    motionblur = 1;
    oldpos = position;  // pic1 still holds the picture of scene 14
    run_until_advance(2, [] {
        x = x + z;
        hullam7(circling_source(), pic2);
        display(videomode, pic2);
    });
}
