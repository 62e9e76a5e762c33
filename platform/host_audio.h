// The real sound device for the hosts and tools that play aloud.
#pragma once
#include <SDL.h>

#include <atomic>
#include <string>

// Opens SDL's default sound device for the machine's sound timeline: 16-bit
// stereo, asking for `rate` frames a second and taking the rate the device
// gives (the timeline is set to it). The device's own thread renders the
// timeline, so the timer interrupt runs there. The device starts paused.
// `volume` (0..100, may be null: full) scales what reaches the device; at
// 100 the samples pass unchanged. Returns 0 and says why in `error` when
// there is no device; the sound library's own complaints are kept off the
// terminal.
SDL_AudioDeviceID open_timeline_audio(int rate, std::string* error, const std::atomic<int>* volume = nullptr);

// Stops and closes the device and the audio subsystem.
void close_timeline_audio(SDL_AudioDeviceID device);
