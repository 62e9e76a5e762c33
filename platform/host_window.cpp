#include "platform/host_window.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host_audio.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/sound.h"
#include "platform/vga.h"

namespace {

word bios_key(const SDL_Keysym& k) {
    switch (k.sym) {
    case SDLK_ESCAPE: return KEY_ESC;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KEY_ENTER;
    case SDLK_UP: return KEY_UP;
    case SDLK_DOWN: return KEY_DOWN;
    case SDLK_LEFT: return key_by_name("left");
    case SDLK_RIGHT: return key_by_name("right");
    case SDLK_SPACE: return key_by_name("space");
    case SDLK_TAB: return key_by_name("tab");
    case SDLK_BACKSPACE: return key_by_name("backspace");
    default: break;
    }
    if (k.sym >= 32 && k.sym < 127) return key_by_name(std::string(1, static_cast<char>(k.sym)));
    return 0;
}

}  // namespace

WindowHost::WindowHost(const Options& options) : options_(options) {}

WindowHost::~WindowHost() {
    timer_running_ = false;
    if (timer_thread_.joinable()) timer_thread_.join();
    if (audio_) close_timeline_audio(audio_);
    if (upscaled_) SDL_DestroyTexture(upscaled_);
    if (frame_) SDL_DestroyTexture(frame_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

bool WindowHost::start(std::string* error) {
    const std::string no_display = "no display to open a window on; run with --headless (and --record DIR to write the frames and the sound)";
    // Without a display server SDL would fall back to a driver that shows nothing.
    const char* forced = std::getenv("SDL_VIDEODRIVER");
    if (!forced && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        *error = no_display;
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        *error = no_display;
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
        *error = no_display;
        return false;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    fullscreen_ = options_.fullscreen;
    window_ = SDL_CreateWindow("VORN", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720, flags);
    if (!window_) {
        *error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) {
        *error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, SCREEN_WIDTH, SCREEN_HEIGHT);
    SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);

    // Sound: the timer interrupt runs inside the audio callback.
    std::string audio_error;
    audio_ = open_timeline_audio(sound_output_rate(), &audio_error);
    start_ = Clock::now();
    if (audio_) {
        SDL_PauseAudioDevice(audio_, 0);
    } else {
        std::fprintf(stderr, "vorn: no sound device (%s); the show keeps time without sound\n", audio_error.c_str());
        timer_running_ = true;
        timer_thread_ = std::thread(&WindowHost::wall_clock_timer, this);
    }
    return true;
}

void WindowHost::wall_clock_timer() {
    std::vector<std::int16_t> scratch;
    const int rate = sound_output_rate();
    while (timer_running_) {
        const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
        const auto due = static_cast<std::uint64_t>(seconds * rate);
        const std::uint64_t done = sound_frames_rendered();
        if (due > done) {
            const int n = static_cast<int>(std::min<std::uint64_t>(due - done, 4096));
            scratch.resize(static_cast<std::size_t>(2 * n));
            sound_timeline_render(scratch.data(), n);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void WindowHost::wait_for_retrace(std::uint64_t) {
    // The next retrace of the wall clock after the one last shown.
    const double period = 1.0 / RETRACE_HZ;
    const double now = std::chrono::duration<double>(Clock::now() - start_).count();
    std::uint64_t next = static_cast<std::uint64_t>(now / period) + 1;
    if (next <= last_shown_) next = last_shown_ + 1;
    last_shown_ = next;
    const auto due = start_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(next * period));
    for (;;) {
        poll_input();
        const auto left = due - Clock::now();
        if (left <= Clock::duration::zero()) break;
        std::this_thread::sleep_for(std::min<Clock::duration>(left, std::chrono::milliseconds(2)));
    }
}

void WindowHost::show_frame(const std::uint8_t* rgb, std::uint64_t) {
    SDL_UpdateTexture(frame_, nullptr, rgb, SCREEN_WIDTH * 3);
    present();
}

void WindowHost::present() {
    int w, h;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // The largest 4:3 rectangle in the window.
    int vw = w, vh = w * 3 / 4;
    if (vh > h) { vh = h; vw = h * 4 / 3; }
    const SDL_Rect view{(w - vw) / 2, (h - vh) / 2, vw, vh};
    // Scale by whole pixels first (sharp), then smoothly to the exact size, so
    // every source row is equally tall and edges stay crisp.
    const int k = std::max(1, (vh + SCREEN_HEIGHT - 1) / SCREEN_HEIGHT);
    if (k != upscale_) {
        if (upscaled_) SDL_DestroyTexture(upscaled_);
        upscaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, SCREEN_WIDTH * k, SCREEN_HEIGHT * k);
        if (upscaled_) SDL_SetTextureScaleMode(upscaled_, SDL_ScaleModeLinear);
        upscale_ = k;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    if (upscaled_) {
        SDL_SetRenderTarget(renderer_, upscaled_);
        SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, upscaled_, nullptr, &view);
    } else {
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, frame_, nullptr, &view);
    }
    SDL_RenderPresent(renderer_);
}

void WindowHost::toggle_fullscreen() {
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void WindowHost::handle(const SDL_Event& e) {
    if (e.type == SDL_QUIT) {
        // Closing the window ends the show as Esc does.
        if (!quit_) keyboard_push(KEY_ESC);
        quit_ = true;
        return;
    }
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
        present();
        return;
    }
    if (e.type != SDL_KEYDOWN) return;
    const SDL_Keysym& k = e.key.keysym;
    if (k.sym == SDLK_F11 || ((k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) && (k.mod & KMOD_ALT))) {
        if (!e.key.repeat) toggle_fullscreen();
        return;
    }
    if (const word key = bios_key(k)) keyboard_push(key);
}

void WindowHost::poll_input() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    const std::uint64_t now = retraces_passed();
    while (next_key_ < options_.keys.size() && options_.keys[next_key_].retrace < now)
        keyboard_push(options_.keys[next_key_++].key);
}

void WindowHost::scene_started(int number, const char* position) {
    if (options_.trace)
        std::fprintf(stderr, "scene %d retrace %llu %s\n", number, static_cast<unsigned long long>(retraces_passed()), position);
}

void WindowHost::finish() {
    keyboard_clear();
    while (!quit_ && !keyboard_has_key()) wait_next_retrace();
}
