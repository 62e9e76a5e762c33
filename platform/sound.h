// Sound out of the virtual PC. A sound device (the GF1) registers itself as the
// source; the host pulls stereo frames at its output rate. The timeline
// interleaves the rendering with the timer interrupts at the exact frame
// where each tick falls.
#pragma once
#include <cstdint>

struct SoundSource {
    virtual ~SoundSource() = default;
    // Adds `frames` stereo frames (left, right interleaved, full scale +-1.0)
    // at `rate` Hz to `out`.
    virtual void render(float* out, int frames, int rate) = 0;
    // Moves on by `frames` frames exactly as render would, without mixing.
    // The plain way renders into a scratch buffer; a device may do better.
    virtual void advance(int frames, int rate);
};

void sound_attach(SoundSource* source);  // nullptr detaches
SoundSource* sound_source();

// Output rate of the host's sound (48000 unless the host says otherwise).
int sound_output_rate();
void sound_set_output_rate(int rate);

// Renders `frames` frames of 16-bit stereo into `out`, running the timer
// interrupt at the frames where its ticks fall. Hosts call this: headless to
// move the clock, the window from the audio callback.
void sound_timeline_render(std::int16_t* out, int frames);
// Moves the timeline on by `frames` frames as sound_timeline_render would
// (timer ticks at the same frames, the source's voices to the same places)
// for a host that does not listen: nothing is mixed.
void sound_timeline_skip(int frames);
// Mixed samples (full scale +-1.0) to 16 bits: clamped, times 32767,
// rounded to the nearest with halves to even.
void sound_to_pcm(const float* mix, std::int16_t* out, int count);
// Back to frame 0 with a fresh timer period (machine_reset does this).
void sound_timeline_reset();
// Output frames rendered so far.
std::uint64_t sound_frames_rendered();

// Output frame at which retrace `number` falls: round(number x rate / 70.086).
std::uint64_t retrace_sample(std::uint64_t number, int rate);
