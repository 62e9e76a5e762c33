/*
 * Runs the show in an SDL window. Pictures go to a WindowView, and keys come from SDL events and
 * from a schedule given on the command line. Time comes from the sound device or, when none opens,
 * from a thread rendering the sound timeline on the wall clock. wait_for_retrace paces the show to
 * retraces counted from origin_, which pausing and jumping shift. A jump forward runs the timeline
 * unheard until scene_started reports the target. A jump back throws SceneRestart from
 * wait_for_retrace. start must succeed before anything else is used.
 */
#include "platform/host_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host_audio.h"
#include "platform/host_screenshot.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/sound.h"
#include "platform/vga.h"

namespace {

constexpr double RETRACE_SECONDS = 1.0 / RETRACE_HZ;
constexpr int VOLUME_STEP = 10;

// Named keys are mapped one by one, other printable ASCII by its character, and anything else
// gives 0, which handle drops.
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

std::chrono::steady_clock::duration retraces(double count) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(count * RETRACE_SECONDS));
}

}  // namespace

WindowHost::WindowHost(const Options& options) : options_(options), volume_(options.volume) {
    schedule_ = options_.keys;
}

// The timer thread is joined first so it stops rendering before the rest is torn down; the view
// goes before the renderer it was built on.
WindowHost::~WindowHost() {
    timer_running_ = false;
    if (timer_thread_.joinable()) timer_thread_.join();
    if (audio_) close_timeline_audio(audio_);
    view_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

// origin_ holds clock ticks through load and store, so the timer thread can read it while the
// show's thread moves it.
WindowHost::Clock::time_point WindowHost::origin() const { return Clock::time_point(Clock::duration(origin_.load())); }
void WindowHost::set_origin(Clock::time_point t) { origin_.store(t.time_since_epoch().count()); }

bool WindowHost::start(std::string* error) {
    const std::string no_display =
        "no display to open a window on; run with --headless (and --record DIR to write the frames and the sound)";
    // Without a display server SDL would fall back to a driver that shows nothing.
    const char* forced = std::getenv("SDL_VIDEODRIVER");
    // SDL_VIDEODRIVER being set means a driver was chosen; otherwise neither display variable
    // points at a server.
    if (!forced && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        *error = no_display;
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        *error = no_display;
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // If SDL still lands on a driver that shows nothing, the same message is given.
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
    title_ = "VORN";
    SDL_ShowCursor(fullscreen_ ? SDL_DISABLE : SDL_ENABLE);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    // Falls back to the software renderer when no accelerated one can be made.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        *error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    view_ = std::make_unique<WindowView>(renderer_, window_scale_by_name(options_.scale));

    // Sound: the timer interrupt runs inside the audio callback.
    std::string audio_error;
    audio_ = open_timeline_audio(sound_output_rate(), &audio_error, &volume_);
    // Set after the audio device opens, so retrace 0 of the wall clock is now.
    set_origin(Clock::now());
    if (!audio_) {
        std::fprintf(stderr, "vorn: no sound device (%s); the show plays silently on the wall clock\n",
                     audio_error.c_str());
        // Set before the thread starts, or its loop would end at once.
        timer_running_ = true;
        timer_thread_ = std::thread(&WindowHost::wall_clock_timer, this);
    }
    ff_target_ = options_.scene;
    // With the menu answered from the command line the jump starts at once;
    // otherwise when the viewer answers it.
    ff_active_ = ff_target_ > 0 && std::any_of(schedule_.begin(), schedule_.end(),
                                               [](const ScheduledKey& k) { return k.key == KEY_ENTER; });
    // During a jump the clock is held; end_fast_forward starts it.
    run_clock(!ff_active_);
    update_title();
    return true;
}

// Runs or holds the machine's timer: the sound device plays, or the timer
// thread keeps time, only while the clock runs.
void WindowHost::run_clock(bool running) {
    {
        std::lock_guard<std::mutex> hold(clock_lock_);
        clock_running_ = running;
    }
    if (audio_) SDL_PauseAudioDevice(audio_, running ? 0 : 1);  // returns once the callback is out
}

// Without a sound device, this renders the timeline every 4 ms up to the sample the wall clock has
// reached since origin and throws the samples away; the rendering is what moves the timer on.
void WindowHost::wall_clock_timer() {
    std::vector<std::int16_t> scratch;
    while (timer_running_) {
        {
            std::lock_guard<std::mutex> hold(clock_lock_);
            if (clock_running_) {
                const int rate = sound_output_rate();
                const double seconds = std::chrono::duration<double>(Clock::now() - origin()).count();
                // For example, 0.5 s at 48000 Hz makes due = 24000; a negative time, after origin
                // moved ahead, gives 0.
                const auto due = static_cast<std::uint64_t>(std::max(0.0, seconds) * rate);
                const std::uint64_t done = sound_frames_rendered();
                if (due > done) {
                    // At 48000 Hz a pass catches up at most about 85 ms, so a long stall is worked
                    // off over several passes.
                    const int n = static_cast<int>(std::min<std::uint64_t>(due - done, 4096));
                    scratch.resize(static_cast<std::size_t>(2 * n));
                    sound_timeline_render(scratch.data(), n);
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
}

// Holds the clock and sets the jump target so the run up to that scene is unseen, then clears the
// per-run state.
void WindowHost::restart(int scene) {
    run_clock(false);
    ff_target_ = scene;
    ff_active_ = true;
    restart_to_ = 0;
    scene_ = 0;
    last_shown_ = 0;
    // The start-up runs again with the answers it had.
    schedule_ = options_.keys;
    schedule_.insert(schedule_.end(), early_keys_.begin(), early_keys_.end());
    // stable_sort keeps command-line keys before the viewer's early keys at the same retrace, each
    // in the order given.
    std::stable_sort(schedule_.begin(), schedule_.end(),
                     [](const ScheduledKey& a, const ScheduledKey& b) { return a.retrace < b.retrace; });
    next_key_ = 0;
    update_title();
}

void WindowHost::wait_for_retrace(std::uint64_t number) {
    std::uint64_t next = 0;
    for (;;) {
        poll_input();
        // restart_to_ comes from jump_back; the throw unwinds the show's stack out of the wait.
        if (restart_to_) throw SceneRestart{restart_to_};
        if (ff_active_) {
            fast_forward_to(number);
            return;
        }
        if (paused_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        // The next retrace of the wall clock after the one last shown.
        const Clock::time_point now = Clock::now();
        const Clock::time_point zero = origin();
        // Worked out once per call: the retrace after the wall clock's current one, but never the
        // one last shown again. With 2.5 retraces since origin this gives 3, or 6 when last_shown_
        // is 5.
        if (next == 0) {
            const double since = std::chrono::duration<double>(now - zero).count();
            next = std::max<std::uint64_t>(static_cast<std::uint64_t>(std::max(0.0, since) / RETRACE_SECONDS) + 1,
                                           last_shown_ + 1);
        }
        const Clock::time_point due = zero + retraces(static_cast<double>(next));
        if (now >= due) break;
        // Sleeps at most 10 ms, so input is polled and a pause or a jump is noticed while waiting.
        std::this_thread::sleep_until(std::min(due, now + std::chrono::milliseconds(10)));
    }
    last_shown_ = next;
}

// Unseen and unheard: the timer and the card move on exactly to retrace
// `number`, nothing is mixed, nothing waits.
void WindowHost::fast_forward_to(std::uint64_t number) {
    // The output sample this retrace falls on; skipping the timeline to it moves the timer without
    // mixing anything.
    const std::uint64_t target = retrace_sample(number, sound_output_rate());
    std::uint64_t done = sound_frames_rendered();
    while (done < target) {
        // Skips in pieces of at most 65536 frames, so the count stays within an int.
        const int n = static_cast<int>(std::min<std::uint64_t>(target - done, 1 << 16));
        sound_timeline_skip(n);
        done += static_cast<std::uint64_t>(n);
    }
    last_shown_ = number;
}

// Retraces run through during a jump are not scanned out.
bool WindowHost::wants_picture(std::uint64_t) const { return !ff_active_; }

void WindowHost::show_frame(const std::uint8_t* rgb, std::uint64_t) { view_->show(rgb); }

void WindowHost::begin_fast_forward() {
    ff_active_ = true;
    run_clock(false);
    update_title();
}

void WindowHost::end_fast_forward() {
    ff_target_ = 0;
    ff_active_ = false;
    // The clock goes on from here: the retrace just passed is now.
    const std::uint64_t passed = retraces_passed();
    // With passed = 100, last_shown_ becomes 99 and origin is set 99 retraces back, so the next
    // wait picks retrace 100.
    last_shown_ = passed > 0 ? passed - 1 : 0;
    set_origin(Clock::now() - retraces(static_cast<double>(last_shown_)));
    // While paused, the pause is counted from now, so resuming does not push origin back by the
    // time the jump took.
    if (paused_)
        pause_began_ = Clock::now();
    else
        run_clock(true);
    update_title();
}

void WindowHost::toggle_fullscreen() {
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_ShowCursor(fullscreen_ ? SDL_DISABLE : SDL_ENABLE);
}

void WindowHost::toggle_pause() {
    paused_ = !paused_;
    // During a jump the clock is held anyway; only paused_ changes, and end_fast_forward takes it
    // into account.
    if (!ff_active_) {
        if (paused_) {
            pause_began_ = Clock::now();
            run_clock(false);
        } else {
            // Picture and sound go on from where they stopped.
            set_origin(origin() + (Clock::now() - pause_began_));
            run_clock(true);
        }
    }
    update_title();
}

void WindowHost::change_volume(int step) {
    // 95 + 10 gives 100 and 5 - 10 gives 0.
    volume_ = std::clamp(volume_.load() + step, 0, 100);
    update_title();
}

void WindowHost::screenshot() {
    std::string path;
    if (write_screenshot(view_->picture(), &path))
        std::fprintf(stderr, "vorn: screenshot %s\n", path.c_str());
    else
        std::fprintf(stderr, "vorn: cannot write a screenshot in the current directory\n");
}

void WindowHost::jump_forward() {
    if (scene_ < 1 && !ff_active_) return;  // the start-up and the menu are the viewer's
    // During a jump, PageDown goes one scene past its target: while jumping to 4, it makes 5.
    const int from = ff_target_ ? ff_target_ : scene_;
    if (from < 1 || from >= SHOW_SCENES) return;  // in the last scene
    ff_target_ = from + 1;
    begin_fast_forward();
}

void WindowHost::jump_back(int scene) {
    if (scene_ < 1 && !ff_target_) return;  // the show has not begun
    // A target below 1, such as PageUp early in scene 1, becomes scene 1.
    restart_to_ = std::max(1, scene);
}

void WindowHost::update_title() {
    std::string title = "VORN";
    if (ff_active_)
        title += " - to scene " + std::to_string(ff_target_) + "/" + std::to_string(SHOW_SCENES);
    else if (scene_ > 0)
        title += " - scene " + std::to_string(scene_) + "/" + std::to_string(SHOW_SCENES);
    if (paused_) title += " (paused)";
    if (volume_ != 100) title += " - volume " + std::to_string(volume_.load()) + "%";
    // SDL is called only when the text changes.
    if (title != title_) {
        title_ = title;
        SDL_SetWindowTitle(window_, title_.c_str());
    }
}

// The window's own keys; false for a key meant for the show.
bool WindowHost::handle_window_key(const SDL_Keysym& k, bool repeat) {
    // Alt+Enter is handled in the default case, since Return has no case of its own.
    const bool alt_enter = (k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) && (k.mod & KMOD_ALT);
    switch (k.sym) {
    case SDLK_F11:
        if (!repeat) toggle_fullscreen();
        return true;
    case SDLK_F12:
        if (!repeat) screenshot();
        return true;
    case SDLK_p:
    case SDLK_PAUSE:
        if (!repeat) toggle_pause();
        return true;
    case SDLK_PLUS:
    case SDLK_EQUALS:
    // The volume keys also act on auto-repeat; the other keys ignore repeats.
    case SDLK_KP_PLUS: change_volume(VOLUME_STEP); return true;
    case SDLK_MINUS:
    case SDLK_KP_MINUS: change_volume(-VOLUME_STEP); return true;
    case SDLK_PAGEDOWN:
        if (!repeat) jump_forward();
        return true;
    case SDLK_PAGEUP: {
        // The start of this scene, or within its first second the one before.
        const bool early = retraces_passed() - scene_start_ < static_cast<std::uint64_t>(RETRACE_HZ);
        if (!repeat) jump_back(ff_target_ ? ff_target_ - 1 : (early ? scene_ - 1 : scene_));
        return true;
    }
    case SDLK_HOME:
        if (!repeat) jump_back(1);
        return true;
    default:
        if (alt_enter) {
            if (!repeat) toggle_fullscreen();
            return true;
        }
        return false;
    }
}

void WindowHost::push_show_key(word key) {
    keyboard_push(key);
    // Keys given before the first scene answer the start-up (the mode menu):
    // a restart gives them again.
    // (The schedule pushes a key at the first look after its retrace.)
    if (scene_ == 0 && !ff_active_) {
        const std::uint64_t now = retraces_passed();
        // Stored one retrace back because the schedule pushes a key only once retraces_passed
        // exceeds its retrace. A key pressed at 50 is stored at 49 and comes back at 50 after a
        // restart.
        early_keys_.push_back({now > 0 ? now - 1 : 0, key});
    }
    // A jump asked for on the command line starts once the menu is answered.
    if (key == KEY_ENTER && ff_target_ && !ff_active_ && scene_ == 0) begin_fast_forward();
}

void WindowHost::handle(const SDL_Event& e) {
    if (e.type == SDL_QUIT) {
        // Closing the window ends the show as Esc does.
        if (!quit_) keyboard_push(KEY_ESC);
        quit_ = true;
        // A jump under way is ended, which starts the held clock again.
        if (ff_active_) end_fast_forward();
        return;
    }
    if (e.type == SDL_WINDOWEVENT) {
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            view_->redraw();
        return;
    }
    if (e.type != SDL_KEYDOWN) return;
    if (handle_window_key(e.key.keysym, e.key.repeat != 0)) return;
    if (const word key = bios_key(e.key.keysym)) push_show_key(key);
}

void WindowHost::poll_input() {
    const std::uint64_t now = retraces_passed();
    // Running unseen, the window is looked at a few times a second of the show.
    if (!ff_active_ || now - ff_pumped_ >= 32 || now < ff_pumped_) {
        ff_pumped_ = now;
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e);
    }
    // The comparison is strict: a key for retrace 10 is pushed at the first poll once 11 retraces
    // have passed.
    while (next_key_ < schedule_.size() && schedule_[next_key_].retrace < now)
        keyboard_push(schedule_[next_key_++].key);
}

void WindowHost::scene_started(int number, const char* position) {
    scene_ = number;
    scene_start_ = retraces_passed();
    if (options_.trace)
        std::fprintf(stderr, "scene %d retrace %llu %s\n", number, static_cast<unsigned long long>(scene_start_),
                     position);
    // Reaching or passing the target scene ends the jump.
    if (ff_target_ && number >= ff_target_)
        end_fast_forward();
    else
        update_title();
}

void WindowHost::finish() {
    if (ff_target_) end_fast_forward();  // the show ended before the scene jumped to
    // Keys left over from the show are dropped, so only a new key or closing the window ends the
    // wait.
    keyboard_clear();
    while (!quit_ && !keyboard_has_key()) wait_next_retrace();
}
