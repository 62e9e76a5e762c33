// The software GF1 rendering 16 active voices: how many times faster than
// real time it runs on one core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gf1.h"
#include "platform/gf1_mix.h"

namespace {

void reg8(Gf1& card, byte r, byte v) {
    card.write8(0x103, r);
    card.write8(0x105, v);
}
void reg16(Gf1& card, byte r, word v) {
    card.write8(0x103, r);
    card.write16(0x104, v);
}
void address(Gf1& card, byte first, dword a) {
    reg16(card, first, static_cast<word>(a >> 7));
    reg16(card, static_cast<byte>(first + 1), static_cast<word>((a & 0x7F) << 9));
}

// 16 voices looping 8 KiB samples at different pitches, volumes and pans.
void set_up(Gf1& card) {
    reg16(card, 0x43, 0);
    for (dword a = 0; a < 16 * 8192; ++a) {
        reg16(card, 0x43, static_cast<word>(a));
        reg8(card, 0x44, static_cast<byte>(a >> 16));
        const double t = 2 * M_PI * (a % 8192) / 64.0;
        card.write8(0x107,
                    static_cast<byte>(static_cast<sbyte>(std::lround(90 * std::sin(t) + 20 * std::sin(3.1 * t)))));
    }
    reg8(card, 0x4C, 7);
    card.write8(0x000, 0);
    reg8(card, 0x0E, 0xC0 | 15);  // 16 active voices
    for (int v = 0; v < 16; ++v) {
        card.write8(0x102, static_cast<byte>(v));
        reg16(card, 0x01, static_cast<word>(300 + 97 * v));
        reg16(card, 0x09, static_cast<word>(0xE000 + 0x0100 * v));
        reg8(card, 0x0C, static_cast<byte>(v % 16));
        const dword start = static_cast<dword>(v) * 8192;
        address(card, 0x02, start + 1000);
        address(card, 0x0A, start);
        address(card, 0x04, start + 8192);
        reg8(card, 0x00, 8);
    }
}

// Argument 1: the widest vector code the processor runs; 0: the narrower.
void BM_Gf1SixtySecondsOfSixteenVoices(benchmark::State& state) {
    gf1_allow_wide_vectors(state.range(0) != 0);
    Gf1 card;
    set_up(card);
    const int rate = 48000;
    const int block = 960;  // one timer tick at 50 Hz
    std::vector<float> out(2 * block);
    for (auto _ : state) {
        for (int done = 0; done < 60 * rate; done += block) {
            std::fill(out.begin(), out.end(), 0.0f);
            card.render(out.data(), block, rate);
            benchmark::DoNotOptimize(out.data());
        }
    }
    // Seconds of sound made per second of running: the real-time factor.
    state.counters["x_realtime"] =
        benchmark::Counter(60.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    gf1_allow_wide_vectors(true);
}
BENCHMARK(BM_Gf1SixtySecondsOfSixteenVoices)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
