// The sound timeline: output frames and timer ticks on one exact clock.
// Time is counted in units of 1 / (PIT_HZ x rate) seconds: each output frame
// is PIT_HZ units, each timer period divisor x rate units, so a tick falls
// on the first frame at or after its instant, with no drift.
#include "platform/sound.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/clock.h"
#include "platform/pit.h"

namespace {

std::atomic<SoundSource*> source{nullptr};
std::atomic<int> output_rate{48000};
std::uint64_t units_since_tick = 0;
std::atomic<std::uint64_t> frames_rendered{0};
std::vector<float> mix;

}  // namespace

void sound_to_pcm(const float* mixed, std::int16_t* out, int count) {
    int i = 0;
#ifdef __SSE2__
    // Eight at a time: max/min clamp any number as std::clamp does, the
    // conversion rounds as lrint does (current rounding mode), and the
    // values fit 16 bits.
    const __m128 low = _mm_set1_ps(-1.0f), high = _mm_set1_ps(1.0f), scale = _mm_set1_ps(32767.0f);
    for (; i + 8 <= count; i += 8) {
        const __m128 a = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(mixed + i), low), high);
        const __m128 b = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(mixed + i + 4), low), high);
        const __m128i words =
            _mm_packs_epi32(_mm_cvtps_epi32(_mm_mul_ps(a, scale)), _mm_cvtps_epi32(_mm_mul_ps(b, scale)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), words);
    }
#endif
    for (; i < count; ++i) {
        const float v = std::clamp(mixed[i], -1.0f, 1.0f);
        out[i] = static_cast<std::int16_t>(std::lrint(v * 32767.0f));
    }
}

void sound_attach(SoundSource* s) { source.store(s); }
SoundSource* sound_source() { return source.load(); }
int sound_output_rate() { return output_rate.load(); }
void sound_set_output_rate(int rate) { output_rate.store(rate); }
std::uint64_t sound_frames_rendered() { return frames_rendered.load(); }

void sound_timeline_reset() {
    units_since_tick = 0;
    frames_rendered.store(0);
}

void SoundSource::advance(int frames, int rate) {
    std::vector<float> scratch;
    while (frames > 0) {
        const int n = std::min(frames, 4096);
        scratch.assign(static_cast<std::size_t>(2 * n), 0.0f);
        render(scratch.data(), n, rate);
        frames -= n;
    }
}

namespace {

// Runs the timeline on by `frames` frames; mixes into `out` unless it is null.
void run_timeline(std::int16_t* out, int frames) {
    const std::uint64_t rate = static_cast<std::uint64_t>(output_rate.load());
    while (frames > 0) {
        if (pit_take_restart()) units_since_tick = 0;  // the timer was reprogrammed just now
        const std::uint64_t period = static_cast<std::uint64_t>(pit_divisor()) * rate;
        if (units_since_tick >= period) {
            units_since_tick -= period;
            pit_deliver_tick();
            continue;
        }
        const std::uint64_t to_tick = (period - units_since_tick + PIT_HZ - 1) / PIT_HZ;
        const int n = static_cast<int>(std::min<std::uint64_t>({to_tick, static_cast<std::uint64_t>(frames), 4096}));
        if (out) {
            mix.assign(static_cast<std::size_t>(2 * n), 0.0f);
            if (SoundSource* s = source.load()) s->render(mix.data(), n, static_cast<int>(rate));
            sound_to_pcm(mix.data(), out, 2 * n);
            out += 2 * n;
        } else if (SoundSource* s = source.load()) {
            s->advance(n, static_cast<int>(rate));
        }
        frames -= n;
        units_since_tick += static_cast<std::uint64_t>(n) * PIT_HZ;
        frames_rendered += static_cast<std::uint64_t>(n);
    }
}

}  // namespace

void sound_timeline_render(std::int16_t* out, int frames) { run_timeline(out, frames); }
void sound_timeline_skip(int frames) { run_timeline(nullptr, frames); }

std::uint64_t retrace_sample(std::uint64_t number, int rate) {
    // 70.086 Hz = 70086 / 1000 Hz; rounded to the nearest frame, halves up.
    const unsigned __int128 num =
        static_cast<unsigned __int128>(number) * static_cast<unsigned>(rate) * 1000u * 2u + 70086u;
    return static_cast<std::uint64_t>(num / (2u * 70086u));
}
