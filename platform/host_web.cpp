#include "platform/host_web.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/options.h"
#include "platform/runner.h"
#include "platform/sound.h"
#include "platform/vga.h"

// The page's side (platform/web/vorn-page.js) is the object Module.vornPage.
EM_JS(int, web_sample_rate, (), { return Module.vornPage.sampleRate(); });
EM_JS(double, web_audio_position, (), { return Module.vornPage.audioPosition(); });
EM_JS(void, web_push_sound, (const std::int16_t* frames, int count),
      { Module.vornPage.pushSound(HEAP16.subarray(frames >> 1, (frames >> 1) + 2 * count)); });
EM_JS(void, web_show_frame, (const std::uint8_t* rgba, double retrace, double sample, double busy_ms),
      { Module.vornPage.showFrame(HEAPU8.subarray(rgba, rgba + 640 * 400 * 4), retrace, sample, busy_ms); });
EM_JS(int, web_next_key, (char* name, int size), {
    const key = Module.vornPage.nextKey();
    if (!key) return 0;
    stringToUTF8(key, name, size);
    return 1;
});
EM_JS(void, web_scene_started, (int number, double retrace), { Module.vornPage.sceneStarted(number, retrace); });
EM_JS(void, web_show_ended, (int status), { Module.vornPage.showEnded(status); });
// Gives the page the processor for `ms` milliseconds, or (0) just long enough
// for what it has to do; the show's stack waits meanwhile (Asyncify).
EM_ASYNC_JS(void, web_yield, (double ms), { await Module.vornPage.yieldFor(ms); });

namespace {

// Sound kept rendered ahead of what the device has played. The show gets
// retrace n once the timeline can run up to it, so a frame may take up to
// about this long before the device runs dry; the page delays the picture
// by as much, so picture and sound meet again at the speakers.
constexpr int LEAD_MS = 80;
// When the show falls this far behind, the timeline runs on without it (the
// retraces it missed are skipped), as the window's sound device does.
constexpr int LOW_MS = 40;

}  // namespace

void WebHost::render_to(std::uint64_t frame) {
    const std::uint64_t done = sound_frames_rendered();
    if (frame <= done) return;
    const std::size_t have = sound_.size();
    sound_.resize(have + 2 * static_cast<std::size_t>(frame - done));
    sound_timeline_render(sound_.data() + have, static_cast<int>(frame - done));
}

void WebHost::hand_over_sound() {
    if (sound_.empty()) return;
    web_push_sound(sound_.data(), static_cast<int>(sound_.size() / 2));
    sound_.clear();
}

void WebHost::wait_for_retrace(std::uint64_t) {
    const int rate = sound_output_rate();
    const std::uint64_t lead = static_cast<std::uint64_t>(rate) * LEAD_MS / 1000;
    const std::uint64_t low = static_cast<std::uint64_t>(rate) * LOW_MS / 1000;
    bool yielded = false;
    double asleep = 0;
    for (;;) {
        const auto played = static_cast<std::uint64_t>(web_audio_position());
        render_to(played + low);
        while (retrace_sample(next_, rate) < sound_frames_rendered()) ++next_;
        const std::uint64_t due = retrace_sample(next_, rate);
        render_to(std::min(due, played + lead));
        hand_over_sound();
        // The page gets the processor at every retrace, even when the show is late.
        if (sound_frames_rendered() == due && yielded) break;
        const std::uint64_t wait = due > played + lead ? due - played - lead : 0;
        const double before = emscripten_get_now();
        web_yield(static_cast<double>(wait) * 1000 / rate);
        asleep += emscripten_get_now() - before;
        yielded = true;
    }
    retrace_ = next_++;
    // The work since the last retrace: the show's, the scanout's and the sound's.
    const double now = emscripten_get_now();
    busy_ms_ = busy_since_ < 0 ? 0 : now - busy_since_ - asleep;
    busy_since_ = now;
}

void WebHost::show_frame(const std::uint8_t* rgb, std::uint64_t) {
    // The canvas takes RGBA: one 32-bit store a pixel (WebAssembly is little-endian).
    rgba_.resize(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT);
    for (std::size_t p = 0; p < rgba_.size(); ++p, rgb += 3)
        rgba_[p] = rgb[0] | rgb[1] << 8 | rgb[2] << 16 | 0xFF000000u;
    web_show_frame(reinterpret_cast<const std::uint8_t*>(rgba_.data()), static_cast<double>(retrace_),
                   static_cast<double>(retrace_sample(retrace_, sound_output_rate())), busy_ms_);
}

void WebHost::poll_input() {
    char name[16];
    while (web_next_key(name, sizeof name))
        if (const word key = key_by_name(name)) keyboard_push(key);
}

void WebHost::scene_started(int number, const char*) {
    web_scene_started(number, static_cast<double>(retraces_passed()));
}

void WebHost::finish() {
    keyboard_clear();
    do wait_next_retrace();
    while (!keyboard_has_key());
}

// The one function built to catch exceptions (EXCEPTION_CATCHING_ALLOWED in
// platform/web/web.cmake): the show ends by throwing ProgramExit from dos_exit.
extern "C" int vorn_web_run_once(void (*show)()) {
    try {
        show();
    } catch (const ProgramExit& e) {
        return e.status;
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "vorn: %s\n", e.what());
        return 2;
    }
    return 0;
}

int run_show(const Options&, const ShowEntry& show) {
    WebHost host;
    sound_set_output_rate(web_sample_rate());
    machine_reset();
    machine_set_host(&host);
    const int status = vorn_web_run_once(show.main);
    web_show_ended(status);
    if (status != 2) host.finish();
    machine_set_host(nullptr);
    return status;
}
