// Presenting a frame: the 18-bit and truecolour layouts of fakebuffer, and
// the monitor's scanout of a 256-colour, a direct-colour and a text screen,
// each also over a copy of the bytes it writes (x_copy).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/copy_reference.h"
#include "platform/clock.h"
#include "platform/vga.h"
#include "video/drav20.h"

namespace {

std::vector<byte> patterned(std::size_t bytes) {
    std::vector<byte> b(bytes);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<byte>(i * 7 + (i >> 9));
    return b;
}

// Truecolour frames with blur 0, 1, 2; indexed frames (range 8).
void BM_prepare(benchmark::State& state, void (*prepare)(const byte*, const byte*)) {
    const std::vector<byte> frame = patterned(WORKBUFFER_SIZE), palette = patterned(768);
    const byte saved_blur = motionblur;
    const sdword saved_depth = sourcedepth;
    sourcedepth = state.range(0) == 8 ? 8 : 24;
    motionblur = static_cast<byte>(state.range(0) == 8 ? 0 : state.range(0));
    against_copy(state, WORKBUFFER_SIZE, [&] { prepare(frame.data(), palette.data()); });
    motionblur = saved_blur;
    sourcedepth = saved_depth;
}
BENCHMARK_CAPTURE(BM_prepare, prepare18, prepare18)->Arg(0)->Arg(1)->Arg(2)->Arg(8);
BENCHMARK_CAPTURE(BM_prepare, prepare24, prepare24)->Arg(0)->Arg(1)->Arg(2)->Arg(8);

// 0: Mode X (320 x 200 doubled), 1: 24-bit direct colour, 2: text.
void BM_scanout(benchmark::State& state) {
    vga_reset();
    switch (state.range(0)) {
    case 0: vga_bios_set_mode(0x13); break;
    case 1:
        vga_set_direct_colour_bytes(3);
        vga_vesa_set_mode(0x410F);
        break;
    default: vga_bios_set_mode(0x03); break;
    }
    const std::vector<byte> fill = patterned(65536);
    if (state.range(0) == 1) {
        const std::vector<byte> pixels = patterned(320 * 200 * 3);
        std::copy(pixels.begin(), pixels.end(), vga_linear_memory());
    } else if (state.range(0) == 2) {
        std::copy(fill.begin(), fill.begin() + 4000, vga_text_memory());
    } else {
        vga_window_write(0, fill.data(), fill.size());
    }
    std::vector<std::uint8_t> rgb(SCREEN_WIDTH * SCREEN_HEIGHT * 3);
    std::uint64_t retrace = 0;
    against_copy(state, rgb.size(), [&] { vga_scanout(rgb.data(), retrace++); });
    vga_reset();
}
BENCHMARK(BM_scanout)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
