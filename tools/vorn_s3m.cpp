// vorn-s3m: plays an S3M module through the show's music player and its
// software GF1, on the sound device or into a WAV file, or prints the song's
// row timeline.
#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "music/sp32.h"
#include "platform/dos_files.h"
#include "platform/gf1.h"
#include "platform/host.h"
#include "platform/host_audio.h"
#include "platform/machine.h"
#include "platform/pit.h"
#include "platform/sound.h"
#include "platform/wav.h"

namespace {

const char* const USAGE =
    "Usage: vorn-s3m [OPTIONS] FILE.s3m\n"
    "Plays an S3M module through VORN's music player and its software GF1 card.\n"
    "\n"
    "  --wav OUT        render into the WAV file OUT (16-bit stereo) instead of playing\n"
    "  --timeline       print one line per row as it is read: time_ms order row\n"
    "                   (no sound; runs as fast as the machine allows)\n"
    "  --seconds S      how long to play, render or trace; by default the song plays\n"
    "                   once through its order list (at most 20 minutes)\n"
    "  --rate HZ        output rate (default 48000)\n"
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "The player's own rules apply: 8-bit mono samples, no vibrato, no pattern delay,\n"
    "fixed panning; AdLib instruments are refused.\n";

// Used when --seconds is absent; play_once then usually stops the run earlier, when the song goes
// back to its start.
constexpr double DEFAULT_LIMIT_SECONDS = 20 * 60;
// Far more than any S3M holds (99 samples of 64 KB and 100 patterns).
constexpr std::uint64_t MAX_MODULE_BYTES = 16u << 20;

struct Args {
    std::string file, wav;
    bool timeline = false;
    // -1 means "not given"; parse only accepts values above 0, so main can test for `< 0`.
    double seconds = -1;
    int rate = 48000;
};

[[noreturn]] void fail_usage(const std::string& message) {
    std::fprintf(stderr, "vorn-s3m: %s\nTry 'vorn-s3m --help'.\n", message.c_str());
    std::exit(2);
}

// The whole text must be a finite number: "", "12abc", "inf" and "nan" are refused, while leading
// spaces, which strtod skips, are allowed.
bool parse_number(const char* text, double* out) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

Args parse(int argc, char** argv) {
    Args a;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as this option's value and moves i past it, so the loop does not
        // read it again; an option at the end with no value is a usage error.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) fail_usage(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(USAGE, stdout);
            std::exit(0);
        } else if (arg == "--version") {
            std::printf("vorn-s3m %s\n", VORN_VERSION);
            std::exit(0);
        } else if (arg == "--wav") {
            a.wav = value();
        } else if (arg == "--timeline") {
            a.timeline = true;
        } else if (arg == "--seconds") {
            if (!parse_number(value(), &a.seconds) || a.seconds <= 0)
                fail_usage("--seconds needs a positive number of seconds");
        } else if (arg == "--rate") {
            double r;
            // "44100.0" passes as a whole number and "44100.5" does not; the range check happens
            // before the cast, so the int conversion cannot overflow.
            if (!parse_number(value(), &r) || r < 8000 || r > 192000 || r != std::floor(r))
                fail_usage("--rate needs a whole number of Hz from 8000 to 192000");
            a.rate = static_cast<int>(r);
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            fail_usage("unknown option " + arg);
        } else if (a.file.empty()) {
            a.file = arg;
        } else {
            fail_usage("only one module can be played at a time");
        }
    }
    if (a.file.empty()) fail_usage("no module given");
    // These checks come after the loop, so the order of the options makes no difference.
    if (a.timeline && !a.wav.empty()) fail_usage("--timeline and --wav cannot be combined");
    return a;
}

// --- Row timeline, kept by the player's tick callback --------------------------
struct RowMark {
    double ms;
    int order, row;
};
// Time is added up in PIT clocks and only turned into milliseconds when a mark is stored, so no
// rounding error builds up over a long song.
std::uint64_t pit_units = 0;        // time of the last tick, in PIT clocks
std::uint32_t current_divisor = 0;  // period running since the last tick
std::vector<RowMark> marks;         // rows read since the caller last took them
std::atomic<bool> wrapped{false};   // the song went back: it has played once
bool play_once = true;              // no length given: stop when the song goes back
int last_order = -1, last_row = -1;

void on_tick() {
    // Each tick adds the divisor of the period that just ended, then reads the divisor now
    // programmed for the next period, which may have changed with the tempo.
    pit_units += current_divisor;
    current_divisor = pit_divisor();
    // Only the first tick of a row records it; the row reported is SP_ACTROW minus one.
    if (SP_TICK != 0) return;
    const int order = SP_ACTORDER, row = SP_ACTROW - 1;
    // Without order jumps the position only goes back when the song starts over.
    if (last_order >= 0 && (order < last_order || (order == last_order && row <= last_row))) wrapped = true;
    // Milliseconds are pit_units * 1000 / PIT_HZ; once the song has wrapped in play-once mode, no
    // further rows are recorded.
    if (!(play_once && wrapped)) marks.push_back({static_cast<double>(pit_units) * 1000.0 / PIT_HZ, order, row});
    last_order = order;
    last_row = row;
}

std::atomic<bool> interrupted{false};
// The handler only sets an atomic flag, which the play loop checks every 20 ms.
void on_signal(int) { interrupted = true; }

int play_device(const Args& a, double limit) {
    std::string error;
    const SDL_AudioDeviceID device = open_timeline_audio(a.rate, &error);
    if (!device) {
        std::fprintf(stderr, "vorn-s3m: no sound device (%s); use --wav OUT to render into a file\n", error.c_str());
        return 1;
    }
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    std::fprintf(stderr, "vorn-s3m: playing %s (Ctrl+C stops)\n", a.file.c_str());
    SDL_PauseAudioDevice(device, 0);
    const double rate = sound_output_rate();
    // Time played is counted from frames rendered, not from the wall clock; with 20 ms polls the
    // stop can come up to about one poll late.
    while (!interrupted && sound_frames_rendered() / rate < limit && !(play_once && wrapped))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    close_timeline_audio(device);
    return 0;
}

// Headless: the clock moves as fast as the rendering goes.
int render_headless(const Args& a, double limit) {
    WavWriter wav;
    if (!a.wav.empty() && !wav.open(a.wav, a.rate)) {
        std::fprintf(stderr, "vorn-s3m: cannot write %s\n", a.wav.c_str());
        return 1;
    }
    // Example: 2.5 s at 48000 Hz gives 120000 frames.
    const std::uint64_t total = static_cast<std::uint64_t>(std::llround(limit * a.rate));
    // 256 stereo frames of two 16-bit samples each.
    std::vector<std::int16_t> buffer(2 * 256);
    std::uint64_t done = 0;
    while (done < total && !(play_once && wrapped)) {
        // Chunks are 256 frames except for a shorter last one; a wrap is only noticed between
        // chunks, so up to a chunk may follow it.
        const int n = static_cast<int>(std::min<std::uint64_t>(256, total - done));
        if (a.wav.empty()) {
            sound_timeline_skip(n);  // the timeline only: nothing to mix
        } else {
            sound_timeline_render(buffer.data(), n);
            wav.write(buffer.data(), n);
        }
        done += static_cast<std::uint64_t>(n);
        if (a.timeline) {
            for (const RowMark& m : marks) {
                // Marks are in time order, so the first one past the limit ends the printing for
                // this chunk.
                if (m.ms > limit * 1000.0) break;
                std::printf("%.3f %d %d\n", m.ms, m.order, m.row);
            }
            // Cleared after each chunk, so each row is printed once.
            marks.clear();
        }
    }
    if (!a.wav.empty() && !wav.close()) {
        std::fprintf(stderr, "vorn-s3m: cannot write %s\n", a.wav.c_str());
        return 1;
    }
    return 0;
}

// Reads the module into `image`: a regular file of at most MAX_MODULE_BYTES,
// read in full. Otherwise says why in `why`.
bool read_module(const std::string& path, std::vector<byte>* image, std::string* why) {
    word handle;
    if (const word error = dos_open(path.c_str(), &handle)) {
        *why = "cannot open " + path + ": " + dos_error_text(error);
        return false;
    }
    std::uint64_t size = 0, at;
    // The size comes from seeking to the end; the file is then read from offset 0 in a single
    // call.
    bool ok = dos_seek(handle, 0, DOS_SEEK_END, &size) == 0;
    // The size is checked before the resize, so a huge file is refused without allocating for it.
    if (ok && size > MAX_MODULE_BYTES) {
        *why = path + " is too large for a module (" + std::to_string(size) + " bytes, at most " +
               std::to_string(MAX_MODULE_BYTES) + ")";
        dos_close(handle);
        return false;
    }
    dword got = 0;
    if (ok) {
        image->resize(static_cast<std::size_t>(size));
        ok = dos_seek(handle, 0, DOS_SEEK_SET, &at) == 0 &&
             dos_read(handle, image->data(), static_cast<dword>(size), &got) == 0 && got == size;
    }
    dos_close(handle);
    // Every seek or read failure gives the same message.
    if (!ok) *why = "cannot read " + path;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const Args a = parse(argc, argv);

    std::vector<byte> image;
    std::string why;
    if (!read_module(a.file, &image, &why)) {
        std::fprintf(stderr, "vorn-s3m: %s\n", why.c_str());
        return 1;
    }

    machine_reset();
    sound_set_output_rate(a.rate);
    const bool playing = a.wav.empty() && !a.timeline;
    SP_QUIET = playing ? 0 : 1;
    SP_GUSBASE = 0;  // the player finds the card
    try {
        // A module the player refuses ends in ProgramExit; stdout is flushed first so the player's
        // own output comes before this tool's message.
        SP_START(image.data(), static_cast<dword>(image.size()));
    } catch (const ProgramExit&) {
        std::fflush(stdout);
        std::fprintf(stderr, "\nvorn-s3m: %s cannot be played\n", a.file.c_str());
        return 1;
    }
    // Read after SP_START, so the first tick adds the period that was in force when playback
    // began.
    current_divisor = pit_divisor();
    play_once = a.seconds < 0;
    // The callback is installed last, after every global it reads has been set.
    SP_SETCALLBACK(on_tick);

    // a.seconds is either above 0 or -1, so this picks the user's length or the 20-minute cap.
    const double limit = a.seconds > 0 ? a.seconds : DEFAULT_LIMIT_SECONDS;
    const int status = playing ? play_device(a, limit) : render_headless(a, limit);

    SP_QUIET = playing ? 0 : 1;
    SP_STOP();
    std::fflush(stdout);
    return status;
}
