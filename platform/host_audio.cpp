#include "platform/host_audio.h"

#include <cstdint>

#include "platform/sound.h"

namespace {

void render(void*, Uint8* stream, int length) {
    sound_timeline_render(reinterpret_cast<std::int16_t*>(stream), length / 4);
}

}  // namespace

SDL_AudioDeviceID open_timeline_audio(int rate, std::string* error) {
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
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device) {
        *error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    sound_set_output_rate(have.freq);
    return device;
}

void close_timeline_audio(SDL_AudioDeviceID device) {
    if (device) SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
