#include "platform/host_headless.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/png.h"
#include "platform/sound.h"
#include "platform/vga.h"

HeadlessHost::HeadlessHost(const Options& options) : options_(options) {
    progress_ = isatty(2) && options.contact_sheet.empty();
}

HeadlessHost::~HeadlessHost() { wav_.close(); }

bool HeadlessHost::start(std::string* error) {
    if (options_.record_dir.empty()) return true;
    mkdir(options_.record_dir.c_str(), 0777);
    struct stat st {};
    if (stat(options_.record_dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        *error = "cannot create the directory " + options_.record_dir;
        return false;
    }
    if (!wav_.open(options_.record_dir + "/audio.wav", sound_output_rate())) {
        *error = "cannot write " + options_.record_dir + "/audio.wav";
        return false;
    }
    recording_ = true;
    return true;
}

bool HeadlessHost::finish(std::string* error) {
    wait_next_retrace();  // the screen the show ended on
    if (progress_) progress(true);
    if (options_.trace) std::fprintf(stderr, "end retrace %llu\n", static_cast<unsigned long long>(retraces_passed()));
    if (recording_ && !wav_.close()) write_failed_ = true;
    if (write_failed_) {
        *error = "could not write all of the recording to " + options_.record_dir;
        return false;
    }
    return true;
}

void HeadlessHost::wait_for_retrace(std::uint64_t number) {
    const int rate = sound_output_rate();
    const std::uint64_t target = retrace_sample(number, rate);
    std::uint64_t done = sound_frames_rendered();
    // Before the scene of --scene (up to its first frame's instant) the show
    // runs unheard; the recording starts there.
    const bool heard = options_.scene == 0 || (reached_scene_ && number > first_shown_);
    while (done < target) {
        const int n = static_cast<int>(std::min<std::uint64_t>(target - done, 8192));
        if (recording_ && heard) {
            audio_.resize(static_cast<std::size_t>(2 * n));
            sound_timeline_render(audio_.data(), n);
            wav_.write(audio_.data(), n);
        } else {
            sound_timeline_skip(n);  // nobody listens: the card moves on without mixing
        }
        done += static_cast<std::uint64_t>(n);
    }
}

void HeadlessHost::show_frame(const std::uint8_t* rgb, std::uint64_t number) {
    if (on_frame) on_frame(rgb, number);
    if (recording_) {
        // Numbered from the first frame recorded: the retrace's own number
        // in a whole run, 0 at the first frame of the scene of --scene.
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06llu.png", static_cast<unsigned long long>(frames_written_));
        if (!write_png(options_.record_dir + name, rgb, SCREEN_WIDTH, SCREEN_HEIGHT, true)) write_failed_ = true;
        ++frames_written_;
    }
}

bool HeadlessHost::wants_picture(std::uint64_t number) const {
    if (skipping()) return false;
    return recording_ || (on_frame && (!frame_wanted || frame_wanted(number)));
}

void HeadlessHost::poll_input() {
    const std::uint64_t now = retraces_passed();
    if (progress_ && now > 0 && (now - 1) % 35 == 0) progress(false);
    while (next_key_ < options_.keys.size() && options_.keys[next_key_].retrace < now)
        keyboard_push(options_.keys[next_key_++].key);
}

bool HeadlessHost::input_possible() const { return next_key_ < options_.keys.size(); }

void HeadlessHost::scene_started(int number, const char* position) {
    scene_ = number;
    position_ = position;
    if (options_.trace) {
        if (progress_) std::fprintf(stderr, "\r\033[K");
        std::fprintf(stderr, "scene %d retrace %llu %s\n", number, static_cast<unsigned long long>(retraces_passed()), position);
    }
    if (on_scene) on_scene(number, retraces_passed());
    if (skipping() && number >= options_.scene) {
        reached_scene_ = true;
        first_shown_ = retraces_passed();
    }
}

void HeadlessHost::progress(bool final_line) {
    if (position_probe) position_ = position_probe();
    std::fprintf(stderr, "\r\033[Kscene %d  %s  retrace %llu  frames written %llu%s", scene_, position_.c_str(),
                 static_cast<unsigned long long>(retraces_passed()), static_cast<unsigned long long>(frames_written_),
                 final_line ? "\n" : "");
    std::fflush(stderr);
}
