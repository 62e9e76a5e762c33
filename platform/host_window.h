// The window host: SDL2 window, keyboard and sound on the wall clock, and the
// keys of the window itself (screenshot, pause, volume, scene jumps), which
// the show never sees.
#pragma once
#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/host.h"
#include "platform/host_window_view.h"
#include "platform/options.h"

// Thrown out of the show when the viewer jumps back: the runner starts the
// show again, and the host runs it unseen and unheard up to `scene`.
struct SceneRestart {
    int scene;
};

class WindowHost : public Host {
  public:
    explicit WindowHost(const Options& options);
    ~WindowHost() override;

    // Opens the window and the sound; false with a message when there is no display.
    bool start(std::string* error);
    // Before the show runs again after a SceneRestart.
    void restart(int scene);
    // Keeps the final screen up until a key is pressed or the window closes.
    void finish();

    void wait_for_retrace(std::uint64_t number) override;
    void show_frame(const std::uint8_t* rgb, std::uint64_t number) override;
    bool wants_picture(std::uint64_t number) const override;
    void poll_input() override;
    bool closed() const override { return quit_; }
    void scene_started(int number, const char* position) override;

  private:
    using Clock = std::chrono::steady_clock;
    void handle(const SDL_Event& e);
    bool handle_window_key(const SDL_Keysym& k, bool repeat);
    void push_show_key(word key);
    void toggle_fullscreen();
    void toggle_pause();
    void change_volume(int step);
    void screenshot();
    void jump_forward();
    void jump_back(int scene);
    void begin_fast_forward();
    void end_fast_forward();
    void fast_forward_to(std::uint64_t number);
    void run_clock(bool running);
    void update_title();
    void wall_clock_timer();
    Clock::time_point origin() const;
    void set_origin(Clock::time_point t);

    Options options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<WindowView> view_;
    SDL_AudioDeviceID audio_ = 0;
    std::atomic<int> volume_{100};

    // The clock: retrace 0 falls at origin(); the sound device (or, without
    // one, the timer thread) runs the machine's timer while the clock runs.
    std::atomic<Clock::rep> origin_{0};
    std::mutex clock_lock_;
    bool clock_running_ = false;  // under clock_lock_
    std::thread timer_thread_;
    std::atomic<bool> timer_running_{false};
    std::uint64_t last_shown_ = 0;

    // Keys for the show: those of --mode, --keys and --frames, and on a
    // restart those the viewer gave before the first scene.
    std::vector<ScheduledKey> schedule_;
    std::size_t next_key_ = 0;
    std::vector<ScheduledKey> early_keys_;

    bool quit_ = false;
    bool fullscreen_ = false;
    bool paused_ = false;
    Clock::time_point pause_began_;
    int scene_ = 0;
    std::uint64_t scene_start_ = 0;
    std::string title_;

    // Running unseen and unheard up to scene ff_target_ (0: not jumping).
    int ff_target_ = 0;
    bool ff_active_ = false;  // armed and under way (after the menu is answered)
    int restart_to_ = 0;      // a jump back asked for, taken at the next retrace wait
    std::uint64_t ff_pumped_ = 0;
};
