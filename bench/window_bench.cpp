// The window host's cost per retrace: the monitor's scanout of a truecolour
// frame (VESA 0x10F, as modes 3 to 6 show), the texture and the present, for
// each --scale; and a picture that has not changed (the menu at rest), which
// the window does not present again. Needs a display (run under Xvfb: the
// figures are then those of Mesa's software renderer); skipped without one.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/host_window_view.h"
#include "platform/machine.h"
#include "platform/memory_map.h"
#include "platform/physmem.h"
#include "platform/vga.h"

namespace {

// A window of the host's default size, or nullptr (and why) without a display.
struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::string error;
    Window() {
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if ((!x11 || !*x11) && (!wayland || !*wayland)) {
            error = "no display (run under Xvfb)";
            return;
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return;
        }
        window = SDL_CreateWindow("VORN bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720, 0);
        if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) error = SDL_GetError();
    }
    ~Window() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// The card in VESA 0x10F (linear, 3 bytes a pixel) with a varied frame.
void truecolour_frame() {
    machine_reset();
    vga_set_direct_colour_bytes(3);
    vga_vesa_set_mode(0x410F);
    std::vector<byte> frame(320 * 200 * 3);
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<byte>(i * 7 + (i >> 10));
    phys_write(PHYS_LINEAR_FB, frame.data(), frame.size());
}

void BM_WindowFrame(benchmark::State& state) {
    Window w;
    if (!w.renderer) {
        state.SkipWithError(w.error.c_str());
        return;
    }
    WindowView view(w.renderer, static_cast<WindowScale>(state.range(0)));
    truecolour_frame();
    std::vector<std::uint8_t> rgb(SCREEN_WIDTH * SCREEN_HEIGHT * 3);
    std::uint64_t retrace = 0;
    byte shade = 0;
    for (auto _ : state) {
        // One pixel changes every retrace, as in a show that moves.
        phys_write8(PHYS_LINEAR_FB, shade++);
        vga_scanout(rgb.data(), retrace++);
        benchmark::DoNotOptimize(view.show(rgb.data()));
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
}
BENCHMARK(BM_WindowFrame)
    ->Arg(static_cast<int>(WindowScale::sharp))
    ->Arg(static_cast<int>(WindowScale::smooth))
    ->Arg(static_cast<int>(WindowScale::integer))
    ->ArgName("scale(0=sharp,1=smooth,2=integer)")
    ->MeasureProcessCPUTime()  // the renderer draws on threads of its own
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The same picture again: compared, not presented.
void BM_WindowStillFrame(benchmark::State& state) {
    Window w;
    if (!w.renderer) {
        state.SkipWithError(w.error.c_str());
        return;
    }
    WindowView view(w.renderer, WindowScale::sharp);
    truecolour_frame();
    std::vector<std::uint8_t> rgb(SCREEN_WIDTH * SCREEN_HEIGHT * 3);
    vga_scanout(rgb.data(), 0);
    view.show(rgb.data());
    for (auto _ : state) benchmark::DoNotOptimize(view.show(rgb.data()));
}
BENCHMARK(BM_WindowStillFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
