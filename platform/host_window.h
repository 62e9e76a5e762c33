// The window host: SDL2 window, keyboard and sound on the wall clock.
#pragma once
#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/host.h"
#include "platform/options.h"

class WindowHost : public Host {
public:
    explicit WindowHost(const Options& options);
    ~WindowHost() override;

    // Opens the window and the sound; false with a message when there is no display.
    bool start(std::string* error);
    // Keeps the final screen up until a key is pressed or the window closes.
    void finish();

    void wait_for_retrace(std::uint64_t number) override;
    void show_frame(const std::uint8_t* rgb, std::uint64_t number) override;
    void poll_input() override;
    bool closed() const override { return quit_; }
    void scene_started(int number, const char* position) override;

private:
    using Clock = std::chrono::steady_clock;
    void handle(const SDL_Event& e);
    void present();
    void toggle_fullscreen();
    void wall_clock_timer();

    Options options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frame_ = nullptr;      // 640 x 400, sampled sharply
    SDL_Texture* upscaled_ = nullptr;   // integer multiple, smoothed to the window
    int upscale_ = 0;
    SDL_AudioDeviceID audio_ = 0;
    std::thread timer_thread_;
    std::atomic<bool> timer_running_{false};
    Clock::time_point start_;
    std::uint64_t last_shown_ = 0;
    std::size_t next_key_ = 0;  // keys of --mode, --keys and --frames
    bool quit_ = false;
    bool fullscreen_ = false;
};
