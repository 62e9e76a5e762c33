/*
 * Puts the driver, video, player, effect and vector state back to program-start values. show_reset
 * runs the groups in a fixed order: driver variables and the show's heap first, then video and
 * presentation, the player's power-on, the effect tables and state, the vector engine and the fill
 * state.
 */
#include "driver/show_reset.h"

#include <cstring>
#include <initializer_list>

#include "driver/buffers.h"
#include "driver/demo.h"
#include "driver/loader.h"
#include "driver/memory.h"
#include "effects/angrad.h"
#include "effects/light_s.h"
#include "effects/movs.h"
#include "effects/plazma.h"
#include "effects/rotozoom.h"
#include "effects/scroller.h"
#include "effects/tables.h"
#include "effects/tunnel.h"
#include "music/sp32.h"
#include "vector/vect_sys.h"
#include "video/drav20.h"
#include "video/vesa.h"

namespace {

void driver_reset() {
    position = row = oldpos = 0;
    x = y = z = k = 0;
    xx = zz = 0;
    wan = wan2 = n = m = lsize = bumpx = bumpy = 0;
    resx = resy = 0;
    current_scene = 0;
    loader_reset();
    show_heap_reset();  // frees the buffers below if the show still held them
    // Writes null through each pointer's address, so the shared buffer globals themselves are
    // cleared.
    for (byte** buffer : {&modplace, &pic1, &pic2, &pic3, &pic4, &pal1, &pal2}) *buffer = nullptr;
}

void video_reset() {
    videomode = 0;
    linearaddress = 0;
    vesa_granularity = 0;
    vesa_mode_data = FarPointer{0, 0};
    vesa_mode_data_rp = RealPointer{0, 0};
    vesa_addy = vesa_width = vesa_height = vesa_bits_per_pixel = 0;
    present_reset();
}

void effects_reset() {
    // Zeroes whole tables, even parts the archive never fills, such as angrad past its first
    // 64,000 bytes.
    std::memset(angrad, 0, sizeof angrad);
    std::memset(pregen, 0, sizeof pregen);
    std::memset(pregen2, 0, sizeof pregen2);
    std::memset(pregen3, 0, sizeof pregen3);
    std::memset(kisfenykey, 0, sizeof kisfenykey);
    // Each rotozoomer state becomes a value-initialised rotostate.
    effect1state = effect2state = effect3state = rotostate{};
    fontbuffer = fontpal = scrollbuffer = nullptr;
    scrollend = 0;
    lineraster = textpos = 0;
    texture = vmem = nullptr;
    tunnelphase = tunnelscroll = 0;
    plazma_reset();
    movs_reset();
}

}  // namespace

void show_reset() {
    driver_reset();
    video_reset();
    sp32_power_on();
    effects_reset();
    vect_sys_reset();
    fill_reset();
}
