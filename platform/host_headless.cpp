/*
 * Implements the Host for runs without a window: wait_for_retrace does not sleep but renders or
 * skips the sound timeline up to each retrace's sample, pictures go to PNG files, an ffmpeg video
 * or the on_frame callback, and keys come from a scripted list in the options. start must run
 * before the show to open the recording directory (frames plus audio.wav) and the video; finish
 * runs after it, flushes the last screen and sound, and reports an ffmpeg error ahead of a write
 * error. With a scene chosen, sound before it is skipped rather than mixed, and on a terminal a
 * progress line compares retraces with an expected total.
 */
#include "platform/host_headless.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/sound.h"
#include "platform/vga.h"

namespace {

// Retraces of the whole show from start-up to the end screen (about 24,160
// in every mode); only the progress line's estimate uses it.
constexpr std::uint64_t WHOLE_SHOW_RETRACES = 24160;

bool is_frame_file(const char* name) {
    const std::size_t n = std::strlen(name);
    // At least one character must sit between "frame-" and ".png": "frame-0.png" (11 characters)
    // passes, "frame-.png" (10) does not.
    return n > 10 && std::strncmp(name, "frame-", 6) == 0 && std::strcmp(name + n - 4, ".png") == 0;
}

// The frame files of an older recording in `dir`.
std::vector<std::string> frame_files(const std::string& dir) {
    std::vector<std::string> names;
    // A missing or unreadable directory gives an empty list, which open_recording treats as
    // nothing to remove.
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (is_frame_file(e->d_name)) names.push_back(dir + "/" + e->d_name);
        closedir(d);
    }
    return names;
}

std::string minutes_and_seconds(double seconds) {
    // Rounds to the nearest second before splitting: 125.6 seconds becomes 126, printed as 2:06.
    const long s = static_cast<long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

}  // namespace

HeadlessHost::HeadlessHost(const Options& options) : options_(options), started_(std::chrono::steady_clock::now()) {
    // The progress line goes only to a terminal, and not when a contact sheet is being made.
    progress_ = isatty(2) && options.contact_sheet.empty();
    expected_retraces_ = WHOLE_SHOW_RETRACES;
    // With options.frames of 100 the estimate becomes min(24160, 102) = 102.
    if (options.frames >= 0) expected_retraces_ = std::min<std::uint64_t>(expected_retraces_, options.frames + 2);
}

HeadlessHost::~HeadlessHost() { wav_.close(); }

int HeadlessHost::open_recording(std::string* error) {
    const std::string& dir = options_.record_dir;
    // mkdir's result is ignored: an existing directory is fine, and the stat check below catches
    // every other case.
    mkdir(dir.c_str(), 0777);
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        *error = "cannot create the directory " + dir;
        return 1;
    }
    // Frames of an older, longer recording would stay behind the new ones.
    const std::vector<std::string> old = frame_files(dir);
    if (!old.empty()) {
        if (!options_.overwrite) {
            *error = dir + " already holds a recording (frame-*.png); add --overwrite to replace it";
            // Status 2 sets an existing recording apart from the other failures, which return 1.
            return 2;
        }
        for (const std::string& name : old) {
            if (unlink(name.c_str()) != 0) {
                *error = "cannot remove " + name + ": " + std::strerror(errno);
                return 1;
            }
        }
    }
    const std::string audio = dir + "/audio.wav";
    if (!wav_.open(audio, sound_output_rate())) {
        *error = "cannot write " + audio;
        return 1;
    }
    frames_ = std::make_unique<PngFrameWriter>(dir, png_worker_count());
    return 0;
}

int HeadlessHost::start(std::string* error) {
    if (!options_.record_dir.empty()) {
        if (const int status = open_recording(error)) return status;
    }
    if (!options_.video_file.empty()) {
        video_ = std::make_unique<VideoWriter>();
        if (!video_->start(options_, sound_output_rate(), error)) {
            video_.reset();
            return 1;
        }
    }
    // The clock restarts here so the time spent opening outputs does not count in the progress
    // line's frames per second.
    started_ = std::chrono::steady_clock::now();
    return 0;
}

bool HeadlessHost::finish(std::string* error) {
    if (video_error_.empty()) {
        try {
            wait_next_retrace();                  // the screen the show ended on
            wait_for_retrace(retraces_passed());  // and the sound until the next retrace
        } catch (const ProgramExit&) {
            // ffmpeg went away; video_error_ says so
        }
    }
    if (progress_) progress(true);
    if (options_.trace) std::fprintf(stderr, "end retrace %llu\n", static_cast<unsigned long long>(retraces_passed()));
    // Every output is closed even after one has failed; errors are only collected here and
    // reported below, ffmpeg's first.
    if (frames_ && !frames_->finish()) write_failed_ = true;
    if (!options_.record_dir.empty() && !wav_.close()) write_failed_ = true;
    if (video_) {
        std::string said;
        // An error kept earlier by video_failed wins over whatever this later finish says.
        if (!video_->finish(&said) && video_error_.empty()) video_error_ = said;
    }
    if (!video_error_.empty()) {
        *error = video_error_;
        return false;
    }
    if (write_failed_) {
        *error = "could not write all of the recording to " + options_.record_dir;
        return false;
    }
    return true;
}

void HeadlessHost::video_failed() {
    // Wait for ffmpeg and keep what it said, then end the show.
    std::string said;
    video_->finish(&said);
    video_error_ = said.empty() ? "ffmpeg stopped reading before the end of the show" : said;
    // video_error_ is now set, so the guards in show_frame and wait_for_retrace send nothing more
    // to the video while the show unwinds.
    throw ProgramExit{1};
}

void HeadlessHost::wait_for_retrace(std::uint64_t number) {
    const int rate = sound_output_rate();
    // target is the timeline frame at retrace number's instant; the loop brings the rendered count
    // up to it.
    const std::uint64_t target = retrace_sample(number, rate);
    std::uint64_t done = sound_frames_rendered();
    // Before the scene of --scene (up to its first frame's instant) the show
    // runs unheard; the recording starts there.
    const bool heard = options_.scene == 0 || (reached_scene_ && number > first_shown_);
    while (done < target) {
        // At most 8192 frames a pass keeps audio_ small: 20,000 frames due go as 8192, 8192 and
        // 3616.
        const int n = static_cast<int>(std::min<std::uint64_t>(target - done, 8192));
        if (heard && (frames_ || video_)) {
            // audio_ holds interleaved stereo, two samples a frame, hence 2 x n.
            audio_.resize(static_cast<std::size_t>(2 * n));
            sound_timeline_render(audio_.data(), n);
            if (frames_) wav_.write(audio_.data(), n);
            if (video_ && video_error_.empty() && !video_->add_sound(audio_.data(), n)) video_failed();
        } else {
            sound_timeline_skip(n);  // nobody listens: the card moves on without mixing
        }
        done += static_cast<std::uint64_t>(n);
    }
}

void HeadlessHost::show_frame(const std::uint8_t* rgb, std::uint64_t number) {
    if (on_frame) on_frame(rgb, number);
    // Numbered from the first frame recorded: the retrace's own number in a
    // whole run, 0 at the first frame of the scene of --scene.
    if (frames_) frames_->add(rgb, frames_written_);
    if (video_ && video_error_.empty() && !video_->add_frame(rgb)) video_failed();
    // Only recorded frames are counted, so in a --scene run the first recorded frame is 0.
    if (frames_ || video_) ++frames_written_;
}

bool HeadlessHost::wants_picture(std::uint64_t number) const {
    if (skipping()) return false;
    // With only on_frame, frame_wanted (when set) picks which retraces are scanned out; a
    // recording wants every one.
    return frames_ || video_ || (on_frame && (!frame_wanted || frame_wanted(number)));
}

bool HeadlessHost::wants_pictures() const {
    // Unlike wants_picture it ignores skipping(), so it stays true through the skipped part of a
    // --scene run.
    return !options_.record_dir.empty() || !options_.video_file.empty() || on_frame;
}

void HeadlessHost::poll_input() {
    const std::uint64_t now = retraces_passed();
    // Progress is redrawn every 35 retraces: at retraces 1, 36, 71 and so on.
    if (progress_ && now > 0 && (now - 1) % 35 == 0) progress(false);
    // A key goes out once its retrace has passed; the keys must be in retrace order, since the
    // loop stops at the first key not yet due.
    while (next_key_ < options_.keys.size() && options_.keys[next_key_].retrace < now)
        keyboard_push(options_.keys[next_key_++].key);
}

bool HeadlessHost::input_possible() const { return next_key_ < options_.keys.size(); }

void HeadlessHost::scene_started(int number, const char* position) {
    scene_ = number;
    position_ = position;
    if (options_.trace) {
        // Clears the progress line so the trace line does not run into it.
        if (progress_) std::fprintf(stderr, "\r\033[K");
        std::fprintf(stderr, "scene %d retrace %llu %s\n", number, static_cast<unsigned long long>(retraces_passed()),
                     position);
    }
    if (on_scene) on_scene(number, retraces_passed());
    // The first scene numbered at or past options_.scene ends the skip; sound is heard again for
    // retraces after first_shown_.
    if (skipping() && number >= options_.scene) {
        reached_scene_ = true;
        first_shown_ = retraces_passed();
    }
}

void HeadlessHost::progress(bool final_line) {
    if (position_probe) position_ = position_probe();
    const std::uint64_t now = retraces_passed();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    const double fps = seconds > 0 ? static_cast<double>(now) / seconds : 0;
    // The total is stretched past now so the estimate never goes negative: at retrace 30,000 of an
    // expected 24,160 the total is 30,001, giving 99 percent and 0:00 left.
    const std::uint64_t total = std::max(expected_retraces_, now + 1);
    const int percent = final_line ? 100 : static_cast<int>(std::min<std::uint64_t>(99, 100 * now / total));
    std::string left;
    if (!final_line && fps > 0) left = "  " + minutes_and_seconds(static_cast<double>(total - now) / fps) + " left";
    std::fprintf(stderr, "\r\033[Kscene %d  %s  %3d%%  retrace %llu  %.0f fps%s", scene_, position_.c_str(), percent,
                 static_cast<unsigned long long>(now), fps, left.c_str());
    // Only the final line adds the elapsed time and ends the line.
    if (final_line) std::fprintf(stderr, "  %s\n", minutes_and_seconds(seconds).c_str());
    std::fflush(stderr);
}
