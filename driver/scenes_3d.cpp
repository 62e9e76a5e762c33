// Scenes 26 and 27: the two 3D scenes.
#include <cstring>

#include "driver/demo.h"
#include "driver/scenes.h"
#include "vector/vector_scenes.h"
#include "video/drav20.h"

void scene26() {
    scene_started(26);
    // fakebuffer is cleared and the video mode set before the first vector part starts.
    std::memset(fakebuffer, 0, FAKEBUFFER_SIZE);
    setvmode(videomode);
    vectorpart1();
}

void scene27() {
    scene_started(27);
    // No clearing or mode change: this scene continues from the state scene 26 left.
    vectorpart2();
}
