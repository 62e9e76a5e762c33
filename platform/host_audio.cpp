/*
 * Plays the sound timeline through SDL's default audio device: SDL's own thread calls render for
 * each buffer, which fills it from the timeline and then scales it by the optional shared volume.
 * Standard error is silenced while the audio subsystem opens and while it closes.
 */
#include "platform/host_audio.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "platform/sound.h"

namespace {

void render(void* userdata, Uint8* stream, int length) {
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    // Two 16-bit channels make four bytes a frame, so a buffer of 4096 bytes holds 1024 frames.
    const int frames = length / 4;
    sound_timeline_render(out, frames);
    const auto* volume = static_cast<const std::atomic<int>*>(userdata);
    const int v = volume ? volume->load() : 100;
    if (v == 100) return;
    // Integer scaling truncates toward zero: at volume 50 a sample of -3 becomes -150 / 100 = -1.
    for (int i = 0; i < 2 * frames; ++i) out[i] = static_cast<std::int16_t>(out[i] * v / 100);
}

// Standard error sent to /dev/null while it lives: the sound libraries below
// SDL (ALSA, PulseAudio) print pages of their own when there is no device.
class QuietStderr {
  public:
    QuietStderr() {
        std::fflush(stderr);
        // The old descriptor 2 is kept for the destructor to put back; if dup or open fails,
        // stderr is left as it was.
        saved_ = dup(2);
        const int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, 2);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, 2);
            close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

}  // namespace

SDL_AudioDeviceID open_timeline_audio(int rate, std::string* error, const std::atomic<int>* volume) {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = SDL_GetError();
        return 0;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = render;
    want.userdata = const_cast<std::atomic<int>*>(volume);
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device) {
        *error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    // The device starts paused, so the timeline learns the granted rate before any callback can
    // run.
    sound_set_output_rate(have.freq);
    return device;
}

void close_timeline_audio(SDL_AudioDeviceID device) {
    QuietStderr quiet;
    if (device) SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
