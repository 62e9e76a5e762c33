/*
 * Synthesises instrument samples by preset name. Drums and effects are built one sample at a time
 * from seeded noise, pitch-swept sines and banks of metallic squares. Most pitched instruments are
 * described as a Voice and rendered additively: one sine per harmonic, each weighted by a lowpass,
 * an envelope and an optional formant shape. Every maker ends in finish, which fades the edges and
 * fills in the Sample's rate and base pitch. A looped voice repeats without a seam because its
 * envelopes freeze at the loop start and every oscillator completes whole cycles within the loop.
 */
#include "content/synth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

namespace synth {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double TWO_PI = 2.0 * PI;

// xorshift32 with a fixed seed per instrument: the same noise on every build.
struct Rng {
    std::uint32_t s;
    // A zero state would stay zero forever under xorshift, so a zero seed is replaced with 1.
    explicit Rng(std::uint32_t seed) : s(seed ? seed : 1) {}
    double next() {  // -1..1
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // Dividing by 2^32-1 maps the state onto 0..1, which is then stretched to -1..1.
        return (s / 4294967295.0) * 2.0 - 1.0;
    }
};

// RBJ biquad.
struct Biquad {
    // The coefficients are already divided by a0, and z1/z2 hold the filter memory, so one Biquad
    // must only ever process one continuous signal.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    static Biquad make(int kind, double sr, double f, double q) {
        Biquad bq;
        // The frequency is clamped below 0.49 of the rate so w stays under pi; at 22050 Hz, a
        // request for 12000 Hz becomes 10804.5 Hz.
        const double w = TWO_PI * std::min(f, sr * 0.49) / sr;
        const double cw = std::cos(w), sw = std::sin(w), alpha = sw / (2.0 * q);
        double b0, b1, b2;
        const double a0 = 1 + alpha;
        if (kind == 0) {  // lowpass
            b0 = (1 - cw) / 2;
            b1 = 1 - cw;
            b2 = (1 - cw) / 2;
        } else if (kind == 1) {  // highpass
            b0 = (1 + cw) / 2;
            b1 = -(1 + cw);
            b2 = (1 + cw) / 2;
        } else {  // bandpass, 0 dB peak
            b0 = alpha;
            b1 = 0;
            b2 = -alpha;
        }
        bq.b0 = b0 / a0;
        bq.b1 = b1 / a0;
        bq.b2 = b2 / a0;
        bq.a1 = -2 * cw / a0;
        bq.a2 = (1 - alpha) / a0;
        return bq;
    }
    // Transposed direct form II: each output depends on the state left by the previous input.
    double run(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};
// The default Q of 0.707 gives the flat Butterworth response.
Biquad lowpass(double sr, double f, double q = 0.707) { return Biquad::make(0, sr, f, q); }
Biquad highpass(double sr, double f, double q = 0.707) { return Biquad::make(1, sr, f, q); }
Biquad bandpass(double sr, double f, double q) { return Biquad::make(2, sr, f, q); }

// Filters a loop circularly: the result repeats without a seam.
std::vector<double> filter_circular(const std::vector<double>& x, std::vector<Biquad> chain) {
    std::vector<double> y(x.size());
    // The chain is run over the loop three times without resetting its state, so the last pass
    // starts from the state a full loop left behind. Only that last pass is kept, and its end
    // matches its start. The chain is taken by value, so the caller's filters stay untouched.
    for (int pass = 0; pass < 3; ++pass)
        for (std::size_t i = 0; i < x.size(); ++i) {
            double v = x[i];
            for (Biquad& b : chain) v = b.run(v);
            y[i] = v;
        }
    return y;
}

// ---- additive voices --------------------------------------------------------

enum Wave { SAW, SQUARE, TRI, SINE, PULSE };

struct Osc {
    Wave wave;
    double ratio;  // frequency relative to the voice's f0
    double amp;
};

struct Voice {
    double sr = 22000;
    double f0 = 220;
    double seconds = 1.0;  // total length
    double loop_at = -1;   // seconds; < 0: one-shot. Envelopes freeze from here on.
    int loop_samples = 0;  // loop length in samples (the waveform must repeat over it)
    std::vector<Osc> osc;
    // The defaults are a flat envelope and a 20 kHz cutoff, which together pass every partial
    // unchanged.
    std::function<double(double)> env = [](double) { return 1.0; };
    std::function<double(double)> cutoff = [](double) { return 20000.0; };
    // Used in render as the exponent in 1/sqrt(1+r^(2*slope)), where r is the partial's frequency
    // divided by the cutoff.
    double slope = 2.0;                   // lowpass order (2 = 12 dB per octave)
    double reso = 0.0;                    // peak at the cutoff
    std::function<double(double)> shape;  // static spectral shape (formants), optional
    double maxfreq = 9000;                // highest partial at the base pitch
    double vib_rate = 0;                  // Hz (whole cycles over the loop)
    std::function<double(double)> vib_cents = [](double) { return 0.0; };
};

// Fourier amplitude of harmonic h, relative to the fundamental. Example for TRI: h=1 gives +1, h=3
// gives -1/9, h=5 gives +1/25, and even harmonics give 0.
double partial_amp(Wave w, int h) {
    switch (w) {
    case SAW: return 1.0 / h;
    case SQUARE: return (h % 2) ? 1.0 / h : 0.0;
    case TRI: return (h % 2) ? ((h / 2) % 2 ? -1.0 : 1.0) / (double(h) * h) : 0.0;
    case SINE: return h == 1 ? 1.0 : 0.0;
    // A 25 percent pulse: sin(pi*h/4)/h makes every fourth harmonic cancel.
    case PULSE: return std::sin(PI * h * 0.25) / h;
    }
    return 0.0;
}

std::vector<double> render(const Voice& v) {
    // The length is rounded to whole samples, matching the rounding done in set_loop.
    const int n = static_cast<int>(std::lround(v.seconds * v.sr));
    std::vector<double> out(n, 0.0);
    // With no loop, the freeze time is pushed far past any sample, so the envelopes never freeze.
    const double tfreeze = v.loop_at >= 0 ? v.loop_at : 1e9;
    constexpr int BLOCK = 32;
    for (const Osc& o : v.osc) {
        const double f = v.f0 * o.ratio;
        // Caps the partial count so the top partial stays below maxfreq and 0.47 of the rate, with
        // at least one partial. Example for bass: a 55 Hz saw gives 6500/55, i.e. 118 partials.
        const int hmax = std::max(1, static_cast<int>(std::min(v.maxfreq, v.sr * 0.47) / f));
        std::vector<double> g0(hmax + 1), g1(hmax + 1), base(hmax + 1);
        for (int h = 1; h <= hmax; ++h) {
            double a = partial_amp(o.wave, h) * o.amp;
            // shape receives a frequency in Hz, so formants stay fixed in Hz for this rendering.
            if (v.shape) a *= v.shape(h * f);
            base[h] = a;
        }
        // Computes each partial's gain at time t. Time is clamped to the freeze point, so every
        // gain is constant inside the loop.
        auto gains = [&](double t, std::vector<double>& g) {
            t = std::min(t, tfreeze);
            const double fc = v.cutoff(t), e = v.env(t);
            for (int h = 1; h <= hmax; ++h) {
                // The magnitude follows a Butterworth-like lowpass curve. Resonance adds a
                // Gaussian bump centred on the cutoff, measured in octaves, about 0.3 octave wide.
                const double r = h * f / fc;
                double gg = 1.0 / std::sqrt(1.0 + std::pow(r, 2.0 * v.slope));
                if (v.reso > 0) {
                    const double d = std::log2(r) / 0.3;
                    gg *= 1.0 + v.reso * std::exp(-d * d);
                }
                g[h] = base[h] * gg * e;
            }
        };
        // Gains are computed only at the edges of each 32-sample block and blended linearly in
        // between, which saves calling the envelope functions for every sample.
        for (int b0 = 0; b0 < n; b0 += BLOCK) {
            const int b1 = std::min(n, b0 + BLOCK);
            gains(b0 / v.sr, g0);
            gains(b1 / v.sr, g1);
            for (int i = b0; i < b1; ++i) {
                const double t = i / v.sr;
                // The blend weight is measured against BLOCK rather than the block's real length,
                // so a short final block never reaches g1.
                const double w = double(i - b0) / BLOCK;
                // Phase as a fraction of a cycle, exact over the loop.
                double cyc = std::fmod(f * i / v.sr, 1.0);
                double ph = TWO_PI * cyc;
                if (v.vib_rate > 0) {
                    const double cents = v.vib_cents(std::min(t, tfreeze));
                    // This phase-modulation index makes the peak frequency swing equal to the
                    // given cents. Example: 14 cents at 440 Hz swings about 3.57 Hz, and at 6 Hz
                    // that needs beta of about 0.595.
                    const double beta = f * (std::pow(2.0, cents / 1200.0) - 1.0) / v.vib_rate;
                    ph += beta * std::sin(TWO_PI * std::fmod(v.vib_rate * i / v.sr, 1.0));
                }
                const double s1 = std::sin(ph), c2 = 2.0 * std::cos(ph);
                double sm2 = 0.0, sm1 = s1, acc = 0.0;  // sin((h-2)ph), sin((h-1)ph)
                for (int h = 1; h <= hmax; ++h) {
                    // Chebyshev-style recurrence: sin(h*ph) = 2cos(ph)*sin((h-1)ph) -
                    // sin((h-2)ph), so each harmonic costs one multiply-add instead of a sin call.
                    const double sh = (h == 1) ? s1 : c2 * sm1 - sm2;
                    if (h > 1) {
                        sm2 = sm1;
                        sm1 = sh;
                    }
                    acc += (g0[h] + (g1[h] - g0[h]) * w) * sh;
                }
                out[i] += acc;
            }
        }
    }
    return out;
}

// ---- helpers ------------------------------------------------------------------

void fade_out_tail(std::vector<double>& x, double sr, double ms) {
    // Ramps the last ms of the buffer linearly to zero, so the final sample becomes exactly 0. If
    // ms rounds down to zero samples, nothing changes.
    const int k = std::min<int>(static_cast<int>(x.size()), static_cast<int>(sr * ms / 1000.0));
    for (int i = 0; i < k; ++i) x[x.size() - 1 - i] *= double(i) / k;
}

void fade_in_head(std::vector<double>& x, double sr, double ms) {
    // At least one sample is always faded, so the first sample is always 0.
    const int k = std::min<int>(static_cast<int>(x.size()), std::max(1, static_cast<int>(sr * ms / 1000.0)));
    for (int i = 0; i < k; ++i) x[i] *= double(i) / k;
}

void dc_block(std::vector<double>& x, double sr, double hz = 15.0) {
    Biquad hp = highpass(sr, hz, 0.6);
    for (double& v : x) v = hp.run(v);
}

// A one-shot also gets a 6 ms tail fade. Looped samples skip it, because a faded end would break
// the join back to the loop start.
Sample finish(std::vector<double> x, double sr, int base_midi, bool oneshot = true) {
    fade_in_head(x, sr, 0.4);  // every sample starts from silence: no click at the start
    if (oneshot) fade_out_tail(x, sr, 6.0);
    Sample s;
    s.pcm.assign(x.begin(), x.end());
    s.rate = sr;
    s.base_midi = base_midi;
    return s;
}

Sample finish_voice(const Voice& v, int base_midi) {
    std::vector<double> x = render(v);
    // This longer 1.5 ms fade is applied in addition to the 0.4 ms fade inside finish.
    fade_in_head(x, v.sr, 1.5);
    if (v.loop_at < 0) return finish(std::move(x), v.sr, base_midi, true);
    Sample s = finish(std::move(x), v.sr, base_midi, false);
    s.looped = true;
    // The loop covers the last loop_samples of the buffer, which set_loop made the buffer's final
    // stretch.
    s.loop_begin = static_cast<std::uint32_t>(s.pcm.size() - v.loop_samples);
    s.loop_end = static_cast<std::uint32_t>(s.pcm.size());
    return s;
}

// A voice whose loop spans `loop_samples` from `loop_at`: length = loop start + loop.
void set_loop(Voice& v, double loop_at, int loop_samples) {
    // The loop start is rounded to a whole sample, and loop_at is reset to that exact time, so
    // envelopes freeze precisely on the loop's first sample. Example for bass: 0.5 s at 22000 Hz
    // gives 11000, and the total length becomes 11800 samples.
    const int start = static_cast<int>(std::lround(loop_at * v.sr));
    v.loop_at = start / v.sr;
    v.loop_samples = loop_samples;
    v.seconds = (start + loop_samples) / v.sr;
}

double expdecay(double t, double tau) { return std::exp(-t / tau); }

// ---- drums ----------------------------------------------------------------------

Sample kick(bool soft) {
    const double sr = 22050;
    const double len = soft ? 0.38 : 0.46;
    const int n = static_cast<int>(sr * len);
    std::vector<double> x(n);
    Rng rng(0x4B1C);
    Biquad clp = lowpass(sr, 3500);
    double ph = 0;
    for (int i = 0; i < n; ++i) {
        const double t = i / sr;
        // The pitch falls from a high click-like start toward about 46-47 Hz along two exponential
        // curves.
        const double f = soft ? 46 + 70 * expdecay(t, 0.045) + 120 * expdecay(t, 0.006)
                              : 47 + 125 * expdecay(t, 0.032) + 320 * expdecay(t, 0.0045);
        ph += TWO_PI * f / sr;
        // The hard kick holds full level for 80 ms before decaying; the soft kick decays from the
        // start.
        const double amp = soft ? expdecay(t, 0.2) : (t < 0.08 ? 1.0 : expdecay(t - 0.08, 0.16));
        double body = std::sin(ph) * amp;
        double click = clp.run(rng.next()) * expdecay(t, 0.003) * (soft ? 0.15 : 0.45);
        double v = body + click;
        // tanh saturation is divided by tanh(1.8), so an input of 1 still comes out as 1.
        if (!soft) v = std::tanh(1.8 * v) / std::tanh(1.8);
        x[i] = v;
    }
    dc_block(x, sr, 20);
    return finish(x, sr, 60);
}

Sample snare(bool soft) {
    const double sr = 24000;
    const int n = static_cast<int>(sr * (soft ? 0.3 : 0.36));
    std::vector<double> x(n);
    Rng rng(0x5A4E);
    Biquad hp = highpass(sr, soft ? 1500 : 1100), lp = lowpass(sr, soft ? 7000 : 9000);
    double p1 = 0, p2 = 0;
    for (int i = 0; i < n; ++i) {
        const double t = i / sr;
        // Two detuned sine bodies, each with a short downward pitch blip, make up the drum tone
        // beneath the filtered noise.
        p1 += TWO_PI * (185 + 40 * expdecay(t, 0.01)) / sr;
        p2 += TWO_PI * (335 + 50 * expdecay(t, 0.01)) / sr;
        const double tone = 0.65 * std::sin(p1) * expdecay(t, 0.055) + 0.35 * std::sin(p2) * expdecay(t, 0.035);
        const double nz =
            lp.run(hp.run(rng.next())) * (0.75 * expdecay(t, soft ? 0.09 : 0.12) + 0.5 * expdecay(t, 0.012));
        double v = (soft ? 0.5 : 0.9) * tone + 1.3 * nz;
        // Only the hard snare is saturated.
        x[i] = soft ? v : std::tanh(1.4 * v);
    }
    dc_block(x, sr, 30);
    return finish(x, sr, 60);
}

Sample clap() {
    const double sr = 24000;
    const int n = static_cast<int>(sr * 0.42);
    std::vector<double> x(n);
    Rng rng(0xC1A9);
    Biquad bp = bandpass(sr, 1150, 0.9), hp = highpass(sr, 600);
    for (int i = 0; i < n; ++i) {
        const double t = i / sr;
        double e = 0;
        // Three quick bursts about 10 ms apart make the clap's hand slaps; a longer tail starts at
        // 31 ms.
        for (double tk : {0.0, 0.0105, 0.0215})
            if (t >= tk) e += expdecay(t - tk, 0.0055);
        if (t >= 0.031) e += 0.85 * expdecay(t - 0.031, 0.11);
        x[i] = hp.run(bp.run(rng.next())) * e * 2.2;
    }
    dc_block(x, sr, 40);
    return finish(x, sr, 60);
}

// Metallic: a bank of square waves at inharmonic ratios plus noise, high-passed.
std::vector<double> metal(double sr, int n, std::uint32_t seed, double base, double noise_mix, double hp_hz) {
    // Six square oscillators at fixed inharmonic ratios; phases are kept in cycles (0..1) and
    // start spread apart.
    static const double ratios[] = {1.0, 1.4471, 1.6170, 1.9265, 2.5028, 2.6637};
    std::vector<double> x(n);
    Rng rng(seed);
    // Two identical highpass stages in series give a steeper cut than one stage.
    Biquad h1 = highpass(sr, hp_hz, 0.8), h2 = highpass(sr, hp_hz, 0.8);
    double ph[6] = {0.1, 0.3, 0.5, 0.7, 0.2, 0.9};
    for (int i = 0; i < n; ++i) {
        double m = 0;
        for (int k = 0; k < 6; ++k) {
            ph[k] = std::fmod(ph[k] + base * ratios[k] / sr, 1.0);
            m += ph[k] < 0.5 ? 1.0 : -1.0;
        }
        // The square bank is averaged to -1..1, then mixed with noise in proportion to noise_mix.
        x[i] = h2.run(h1.run(m / 6.0 * (1 - noise_mix) + rng.next() * noise_mix));
    }
    return x;
}

Sample hat(double tau, double len, std::uint32_t seed) {
    const double sr = 32000;
    const int n = static_cast<int>(sr * len);
    std::vector<double> x = metal(sr, n, seed, 410, 0.55, 7000);
    for (int i = 0; i < n; ++i) {
        const double t = i / sr;
        // A 0.8 ms attack ramp, then a decay made of one slow and one four-times-faster
        // exponential.
        x[i] *= (t < 0.0008 ? t / 0.0008 : 1.0) * (0.75 * expdecay(t, tau) + 0.25 * expdecay(t, tau * 0.25));
    }
    return finish(x, sr, 60);
}

Sample crash() {
    const double sr = 28000;
    // 53000 samples at 28000 Hz, about 1.89 s.
    const int n = 53000;
    std::vector<double> x = metal(sr, n, 0xC4A5, 340, 0.7, 3200);
    Biquad lp = lowpass(sr, 11000);
    for (int i = 0; i < n; ++i) {
        const double t = i / sr;
        x[i] = lp.run(x[i]) * (t < 0.002 ? t / 0.002 : 1.0) * (0.6 * expdecay(t, 0.6) + 0.4 * expdecay(t, 0.09));
    }
    // The 300 ms fade ends the long ringing smoothly; finish then adds its own 6 ms fade.
    fade_out_tail(x, sr, 300);
    return finish(x, sr, 60);
}

Sample tom() {
    const double sr = 22050;
    const int n = static_cast<int>(sr * 0.5);
    std::vector<double> x(n);
    Rng rng(0x7033);
    Biquad lp = lowpass(sr, 2500);
    double ph = 0;
    for (int i = 0; i < n; ++i) {
        const double t = i / sr;
        ph += TWO_PI * (98 + 55 * expdecay(t, 0.05)) / sr;
        x[i] = std::sin(ph) * expdecay(t, 0.2) + lp.run(rng.next()) * expdecay(t, 0.01) * 0.3;
    }
    dc_block(x, sr, 25);
    return finish(x, sr, 43);  // sounds as G2 when played as made
}

Sample rim() {
    const double sr = 24000;
    const int n = static_cast<int>(sr * 0.09);
    std::vector<double> x(n);
    Rng rng(0x121A);
    Biquad bp = bandpass(sr, 1900, 2.5);
    double p1 = 0, p2 = 0;
    for (int i = 0; i < n; ++i) {
        const double t = i / sr;
        p1 += TWO_PI * 480 / sr;
        p2 += TWO_PI * 1710 / sr;
        x[i] = (0.5 * std::sin(p1) + 0.6 * std::sin(p2)) * expdecay(t, 0.012) +
               bp.run(rng.next()) * expdecay(t, 0.006) * 1.5;
    }
    // A higher DC-block corner than the other drums, as this short hit has no low body.
    dc_block(x, sr, 60);
    return finish(x, sr, 60);
}

Sample shaker() {
    const double sr = 28000;
    const int n = static_cast<int>(sr * 0.13);
    std::vector<double> x(n);
    Rng rng(0x54A4);
    Biquad hp = highpass(sr, 5200), lp = lowpass(sr, 11000);
    for (int i = 0; i < n; ++i) {
        const double t = i / sr;
        // Rises linearly for 18 ms, then decays from that peak.
        const double e = t < 0.018 ? t / 0.018 : expdecay(t - 0.018, 0.03);
        x[i] = lp.run(hp.run(rng.next())) * e;
    }
    return finish(x, sr, 60);
}

// Looped band-limited noise for sweeps: pitch it up with F and swell with D.
Sample sweep() {
    const double sr = 22050;
    // The head is 441 samples (20 ms at 22050 Hz) played before the 8192-sample loop.
    const int head = 441, loop = 8192;
    Rng rng(0x5EE9);
    std::vector<double> w(loop);
    for (double& v : w) v = rng.next();
    std::vector<double> y = filter_circular(w, {highpass(sr, 500, 0.7), lowpass(sr, 2600, 1.2)});
    std::vector<double> x(head + loop);
    // Adding loop*4 keeps the index non-negative. Example: i=0 reads y[7751], so the head plays
    // the loop's last 441 samples and flows straight into y[0] at the loop start.
    for (int i = 0; i < head + loop; ++i) x[i] = y[(i - head + loop * 4) % loop];
    // The fade spans exactly the head, so the loop itself plays at full level.
    fade_in_head(x, sr, head * 1000.0 / sr);
    // Unlike the drums, sweep is not marked unpitched, so it can still be repitched.
    Sample s = finish(x, sr, 60, false);
    s.looped = true;
    s.loop_begin = head;
    s.loop_end = head + loop;
    return s;
}

// ---- pitched voices -----------------------------------------------------------------

Sample bass(bool soft) {
    Voice v;
    v.sr = 22000;
    v.f0 = 55.0;  // A1: 400 samples a cycle
    if (soft) {
        v.osc = {{SINE, 1, 1.0}, {TRI, 1, 0.45}, {SAW, 1, 0.12}};
        v.cutoff = [](double t) { return 500 + 1600 * expdecay(t, 0.07); };
        v.env = [](double t) { return 0.7 + 0.3 * expdecay(t, 0.18); };
    } else {
        // The square at ratio 0.5 adds a sub-octave; at 27.5 Hz it completes one cycle in the
        // 800-sample loop.
        v.osc = {{SAW, 1, 1.0}, {SQUARE, 0.5, 0.55}, {SQUARE, 1, 0.25}};
        v.cutoff = [](double t) { return 380 + 2600 * expdecay(t, 0.075); };
        v.env = [](double t) { return 0.72 + 0.28 * expdecay(t, 0.14); };
        v.reso = 0.7;
    }
    v.maxfreq = 6500;
    // 800 samples hold two cycles of 55 Hz at 22000 Hz.
    set_loop(v, 0.5, 800);
    return finish_voice(v, 33);
}

// Detuned saw pad; `choir` shapes it with vowel formants.
Sample pad(bool choir) {
    Voice v;
    v.sr = 11000;
    v.f0 = 220.0;  // A3: 50 samples a cycle; a 10000-sample loop holds 200 cycles
    const double k = 200;
    if (choir) {
        // The outer saws are detuned half a percent either side. Each still fits whole cycles in
        // the loop: 218.9 Hz over 10000/11000 s gives 199 cycles.
        v.osc = {{SAW, 199 / k, 0.9}, {SAW, 1, 1.0}, {SAW, 201 / k, 0.9}, {TRI, 0.5, 0.5}};
        v.shape = [](double f) {
            auto pk = [f](double fc, double bw, double g) {
                const double d = (f - fc) / bw;
                return g * std::exp(-d * d);
            };
            return 0.18 + pk(650, 180, 1.0) + pk(1100, 220, 0.55) + pk(2500, 400, 0.28);
        };
        v.cutoff = [](double) { return 4200.0; };
        v.env = [](double t) { return 1 - expdecay(t, 0.22); };
        set_loop(v, 0.9, 10000);
    } else {
        v.osc = {{SAW, 198 / k, 0.8}, {SAW, 1, 1.0}, {SAW, 202 / k, 0.8}, {SQUARE, 0.5, 0.3}};
        v.cutoff = [](double t) { return 700 + 1500 * (1 - expdecay(t, 0.3)); };
        v.env = [](double t) { return 1 - expdecay(t, 0.16); };
        set_loop(v, 0.75, 10000);
    }
    v.maxfreq = 5500;
    return finish_voice(v, 57);
}

Sample lead(bool chip) {
    Voice v;
    v.sr = 16500;
    v.f0 = 440.0;  // A4: 37.5 samples a cycle; the 8250-sample loop holds 220
    const double k = 220;
    if (chip) {
        // 221/220 detunes the square so it beats slowly against the pulse; at 442 Hz it fits 221
        // cycles in the 0.5 s loop.
        v.osc = {{PULSE, 1, 1.0}, {SQUARE, 221 / k, 0.45}};
        v.cutoff = [](double t) { return 3800 + 3000 * expdecay(t, 0.05); };
        v.env = [](double t) { return 0.8 + 0.2 * expdecay(t, 0.1); };
        // Vibrato starts at 0.2 s and ramps up to 14 cents over the next 0.25 s.
        v.vib_cents = [](double t) { return t < 0.2 ? 0.0 : std::min(1.0, (t - 0.2) / 0.25) * 14.0; };
    } else {
        v.osc = {{SAW, 218 / k, 0.75}, {SAW, 1, 1.0}, {SAW, 222 / k, 0.75}, {SQUARE, 0.5, 0.35}};
        v.cutoff = [](double t) { return 3400 + 4000 * expdecay(t, 0.06); };
        v.env = [](double t) { return 0.85 + 0.15 * expdecay(t, 0.12); };
        v.reso = 0.4;
        v.vib_cents = [](double t) { return t < 0.22 ? 0.0 : std::min(1.0, (t - 0.22) / 0.25) * 16.0; };
    }
    v.vib_rate = 6.0;  // three cycles over the half-second loop
    v.maxfreq = 7600;
    set_loop(v, 0.5, 8250);
    return finish_voice(v, 69);
}

Sample pluck() {
    Voice v;
    v.sr = 16500;
    v.f0 = 440.0;
    // No loop is set, so this is a one-shot lasting seconds.
    v.seconds = 0.7;
    v.osc = {{SAW, 1, 1.0}, {SQUARE, 1.0, 0.5}, {SINE, 0.5, 0.5}};
    v.cutoff = [](double t) { return 450 + 6500 * expdecay(t, 0.045); };
    v.env = [](double t) { return expdecay(t, 0.22); };
    v.reso = 0.8;
    v.maxfreq = 7600;
    return finish_voice(v, 69);
}

// Bell-like square for arpeggios; sustains at a lower level in its loop.
Sample arp() {
    Voice v;
    v.sr = 16500;
    v.f0 = 440.0;
    v.osc = {{SQUARE, 1, 0.8}, {SINE, 2, 0.35}, {SINE, 4, 0.12}};
    v.cutoff = [](double t) { return 1400 + 5000 * expdecay(t, 0.07); };
    v.env = [](double t) { return 0.4 + 0.6 * expdecay(t, 0.18); };
    v.maxfreq = 7600;
    // 300 samples at 16500 Hz hold 8 cycles of 440 Hz and 16 and 32 cycles of the sine overtones.
    set_loop(v, 0.55, 300);  // eight cycles
    return finish_voice(v, 69);
}

Sample stab(bool major) {
    Voice v;
    v.sr = 22000;
    v.f0 = 220.0;
    v.seconds = 0.6;
    // The third is 4 semitones for major and 3 for minor, on an equal-tempered scale.
    const double third = major ? std::pow(2.0, 4 / 12.0) : std::pow(2.0, 3 / 12.0);
    const double fifth = std::pow(2.0, 7 / 12.0);
    // Pairs of slightly detuned saws thicken the root and the fifth. As a one-shot, stab needs no
    // whole-cycle loop.
    v.osc = {{SAW, 1.0, 0.8},           {SAW, 1.004, 0.6}, {SAW, third, 0.7}, {SAW, fifth, 0.7},
             {SAW, fifth * 1.003, 0.4}, {SAW, 2.0, 0.5},   {SQUARE, 0.5, 0.5}};
    v.cutoff = [](double t) { return 700 + 6000 * expdecay(t, 0.06); };
    v.env = [](double t) { return expdecay(t, 0.16); };
    v.reso = 0.6;
    v.maxfreq = 8000;
    return finish_voice(v, 57);
}

// FM electric piano: a tine that starts bright and settles into a soft, looped sustain.
Sample epiano() {
    const double sr = 22000, f = 220.0;  // A3: 100 samples a cycle
    const int start = static_cast<int>(sr * 0.8), loop = 200;
    const int n = start + loop;
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i) {
        // Time is clamped at the loop start, so the FM index, the envelope and the tine all stay
        // constant inside the loop.
        const double t = std::min(i, start) / sr;
        const double cyc = std::fmod(f * i / sr, 1.0);
        // The FM index falls from 1.85 toward 0.35, so the tone starts bright and mellows.
        const double index = 0.35 + 1.5 * expdecay(t, 0.25);
        const double env = 0.32 + 0.68 * expdecay(t, 0.3);
        const double tine = std::sin(TWO_PI * std::fmod(cyc * 7.0, 1.0)) * 0.12 * expdecay(t, 0.03);
        // The carrier and modulator share one phase, so each cycle repeats exactly; 200 samples
        // hold two 220 Hz cycles and 14 tine cycles.
        x[i] = env * (std::sin(TWO_PI * cyc + index * std::sin(TWO_PI * cyc)) + tine);
    }
    fade_in_head(x, sr, 1.0);
    Sample s = finish(x, sr, 57, false);
    s.looped = true;
    s.loop_begin = start;
    s.loop_end = n;
    return s;
}

// Soft flute-like lead with breath in its loop and a gentle vibrato.
Sample flute() {
    Voice v;
    v.sr = 16500;
    v.f0 = 440.0;
    v.osc = {{SINE, 1, 1.0}, {SINE, 2, 0.22}, {SINE, 3, 0.1}, {SINE, 4, 0.04}};
    v.env = [](double t) { return 1 - expdecay(t, 0.06); };
    v.vib_rate = 6.0;
    v.vib_cents = [](double t) { return t < 0.15 ? 0.0 : std::min(1.0, (t - 0.15) / 0.3) * 11.0; };
    set_loop(v, 0.45, 8250);
    std::vector<double> x = render(v);
    // Breath: circularly filtered noise over the loop, continued backwards into the attack.
    Rng rng(0xF107);
    // The breath noise is made exactly one loop long, so it repeats along with the tone.
    std::vector<double> w(v.loop_samples);
    for (double& s : w) s = rng.next();
    std::vector<double> br = filter_circular(w, {bandpass(v.sr, 1800, 0.8)});
    const int start = static_cast<int>(x.size()) - v.loop_samples;
    for (int i = 0; i < static_cast<int>(x.size()); ++i) {
        const double t = i / v.sr;
        // Breath level starts at 0.26, decays toward 0.06, and freezes at the loop start.
        const double amt = 0.06 + 0.2 * expdecay(std::min(t, v.loop_at), 0.05);
        // The double modulo wraps the negative offsets during the attack, so the attack plays the
        // loop's noise backwards in time and meets it seamlessly at the loop start.
        x[i] += br[((i - start) % v.loop_samples + v.loop_samples) % v.loop_samples] * amt;
    }
    fade_in_head(x, v.sr, 4.0);
    Sample s = finish(x, v.sr, 69, false);
    s.looped = true;
    s.loop_begin = start;
    s.loop_end = static_cast<std::uint32_t>(x.size());
    return s;
}

// Glockenspiel-like bell: inharmonic sines, one-shot.
Sample bell() {
    const double sr = 22000, f = 880.0;  // A5
    const int n = static_cast<int>(sr * 0.9);
    std::vector<double> x(n);
    const double ratios[] = {1.0, 2.76, 5.40, 8.93};
    const double amps[] = {1.0, 0.45, 0.22, 0.1};
    const double taus[] = {0.45, 0.18, 0.08, 0.04};
    for (int i = 0; i < n; ++i) {
        const double t = i / sr;
        double v = 0;
        for (int k = 0; k < 4; ++k)
            if (f * ratios[k] < sr * 0.45) v += amps[k] * std::sin(TWO_PI * f * ratios[k] * t) * expdecay(t, taus[k]);
        x[i] = v;
    }
    fade_in_head(x, sr, 0.5);
    return finish(x, sr, 81);
}

using Maker = std::function<Sample()>;

Sample unpitched(Sample s) {
    s.pitched = false;
    return s;
}

const std::map<std::string, Maker>& presets() {
    // The table is built once on first use. Because std::map keeps keys sorted, preset_names comes
    // out in alphabetical order.
    static const std::map<std::string, Maker> m = {
        {"kick", [] { return unpitched(kick(false)); }},
        {"kick_soft", [] { return unpitched(kick(true)); }},
        {"snare", [] { return unpitched(snare(false)); }},
        {"snare_soft", [] { return unpitched(snare(true)); }},
        {"clap", [] { return unpitched(clap()); }},
        {"hat_closed", [] { return unpitched(hat(0.022, 0.11, 0x4A71)); }},
        {"hat_open", [] { return unpitched(hat(0.17, 0.55, 0x4A72)); }},
        {"crash", [] { return unpitched(crash()); }},
        {"tom", [] { return unpitched(tom()); }},
        {"rim", [] { return unpitched(rim()); }},
        {"shaker", [] { return unpitched(shaker()); }},
        {"sweep", sweep},
        {"bass", [] { return bass(false); }},
        {"bass_soft", [] { return bass(true); }},
        {"pad", [] { return pad(false); }},
        {"choir", [] { return pad(true); }},
        {"lead", [] { return lead(false); }},
        {"lead_chip", [] { return lead(true); }},
        {"pluck", pluck},
        {"arp", arp},
        {"stab_min", [] { return stab(false); }},
        {"stab_maj", [] { return stab(true); }},
        {"epiano", epiano},
        {"flute", flute},
        {"bell", bell},
    };
    return m;
}

}  // namespace

Sample make(const std::string& preset) {
    const auto& m = presets();
    auto it = m.find(preset);
    if (it == m.end()) throw std::runtime_error("synth: unknown preset '" + preset + "'");
    // Each call renders the sample anew; callers cache the result if they need it more than once.
    return it->second();
}

std::vector<std::string> preset_names() {
    std::vector<std::string> names;
    for (const auto& [k, v] : presets()) names.push_back(k);
    return names;
}

std::vector<std::uint8_t> to_u8(const std::vector<float>& pcm, double peak) {
    // Starting the peak search at 1e-9 avoids dividing by zero when the input is silent; silence
    // then maps to 128.
    double mx = 1e-9;
    for (float v : pcm) mx = std::max(mx, static_cast<double>(std::fabs(v)));
    const double g = peak * 127.0 / mx;
    std::vector<std::uint8_t> out(pcm.size());
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        const long q = std::lround(pcm[i] * g);
        // Values are clamped to ±127 and offset by 128, so the bytes run from 1 to 255. Example:
        // peak 0.9 with a maximum of 0.5 gives a gain of 228.6, and an input of 0.5 becomes 242.
        out[i] = static_cast<std::uint8_t>(std::clamp<long>(q, -127, 127) + 128);
    }
    return out;
}

}  // namespace synth
