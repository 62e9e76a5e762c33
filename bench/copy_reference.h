// The yardstick of the effect benchmarks: a plain copy of as many bytes as
// the effect writes, timed in the same run, so each effect reads as "so
// many copies of its output" whatever the machine.
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>

// Seconds one memcpy of `bytes` bytes takes (median of several batches),
// measured once per size in this run.
double copy_seconds(std::size_t bytes);

// Runs the benchmark's loop with `body` as the timed work, then sets the
// counter x_copy: the time of one call over the time of copying `bytes`.
// `between` runs untimed after each call (restoring state).
template <typename Body, typename Between>
void against_copy(benchmark::State& state, std::size_t bytes, Body body, Between between) {
    using Clock = std::chrono::steady_clock;
    Clock::duration spent{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        body();
        benchmark::ClobberMemory();
        spent += Clock::now() - start;
        between();
    }
    const double per_call = std::chrono::duration<double>(spent).count() / static_cast<double>(state.iterations());
    state.counters["x_copy"] = per_call / copy_seconds(bytes);
}

template <typename Body>
void against_copy(benchmark::State& state, std::size_t bytes, Body body) {
    against_copy(state, bytes, body, [] {});
}
