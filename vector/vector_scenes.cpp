// The two 3D scenes of the show. Each loads its object, steers node 0 and
// runs the engine's frame until the song reaches the order it waits for.
#include "vector/vector_scenes.h"

#include <cmath>
#include <cstring>

#include "driver/buffers.h"
#include "driver/demo.h"
#include "effects/bump.h"
#include "vector/vect_sys.h"
#include "video/drav20.h"

namespace {

// A wait for an order index ends as soon as the song is at or past it, so a
// slow machine that overshoots the index does not hang the scene.
bool song_reached(sdword order) { return position >= order; }

void vector_frame() {
    frame_begin();
    draw_vector_frame();
}

void present_and_advance(const byte* frame) {
    display(videomode, frame);
    update_objects();
}

// After the fill of every frame of the second scene: the phase moves on and
// the light position also drives the mesh's depth.
void depth_step() {
    xx += zz;
    bumpx = static_cast<sdword>(std::sin(xx) * 150.0 + 160.0);
    bumpy = static_cast<sdword>(std::cos(xx) * 60.0 + 50.0);
    prelinks[0].posz = static_cast<sdword>(static_cast<dword>(bumpx) << 17);
}

constexpr sdword UNITS = 65536;

}  // namespace

void vectorpart1() {
    oldpos = position;
    load_VCT(18);
    motionblur = 2;

    mainlink& group = prelinks[0];
    group.posy = -300 * UNITS;
    group.angvelz = -50;
    group.angvely = 100;
    group.veloy = 3 * UNITS;

    // Descent from above the frame: 100 frames.
    do {
        vector_frame();
        present_and_advance(picbuff);
    } while (group.posy < 0);

    // Hold until the song has moved three orders on.
    group.veloy = 0;
    do {
        vector_frame();
        present_and_advance(picbuff);
    } while (!song_reached(oldpos + 3));

    // Exit downwards: 100 frames.
    group.veloy = 3 * UNITS;
    do {
        vector_frame();
        present_and_advance(picbuff);
    } while (group.posy < 300 * UNITS);
}

void vectorpart2() {
    xx = 2.0;
    zz = 0.05;
    oldpos = position;
    load_VCT2(21);
    motionblur = 2;
    prelinks[0].angvelz = -50;
    prelinks[0].angvely = 100;

    // Plain phase: the mesh swings in depth.
    do {
        vector_frame();
        depth_step();
        present_and_advance(picbuff);
    } while (!song_reached(oldpos + 2));

    // Bump phase: the rendered frame relit by the moving light.
    std::memset(pic2, 0, 196608);
    motionblur = 0;
    oldpos = position;
    do {
        vector_frame();
        depth_step();
        bumpa(picbuff, pic2, bumpx, bumpy, 200);
        present_and_advance(pic2);
    } while (!song_reached(oldpos + 1));
}
