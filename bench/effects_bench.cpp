// Time per call of every per-frame effect and, as x_copy, that time over
// the time of copying the bytes the effect writes (measured in the same
// run). Run with --benchmark_repetitions=N and read the medians.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/copy_reference.h"
#include "driver/demo.h"
#include "driver/lightswarm.h"
#include "driver/memory.h"
#include "effects/bump.h"
#include "effects/deform.h"
#include "effects/light_l.h"
#include "effects/light_s.h"
#include "effects/plazma.h"
#include "effects/tables.h"
#include "effects/tunnel.h"

namespace {

// against_copy divides each effect's time by a copy of exactly this many bytes, so x_copy depends
// on these sizes.
constexpr std::size_t WORK_BUFFER = 96000;         // 320 x 100 truecolour
constexpr std::size_t BUMP_OUTPUT = 318 * 98 * 3;  // all but the border
constexpr std::size_t TEXTURE = 65536;             // 256 x 256 indices
// 128 * 64 * 3 = 24,576 bytes.
constexpr std::size_t LARGE_LIGHT = 128 * 64 * 3;

// Picture-sized buffers with varied content, and the tables built once.
struct Buffers {
    // Both buffers hold PIC2_SIZE bytes: a is read as the source picture and b takes the output.
    // The hullam benchmarks pass a pointer 96,000 bytes into a.
    std::vector<byte> a = std::vector<byte>(PIC2_SIZE);
    std::vector<byte> b = std::vector<byte>(PIC2_SIZE);
    // 49,152 bytes with values 0 to 63 (i & 63). Both nagyfeny benchmarks read from it.
    std::vector<byte> light = std::vector<byte>(49152);
    Buffers() {
        // A step of 7 plus i >> 9 makes neighbouring bytes differ, and the pattern shifts every
        // 512 bytes.
        for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<byte>(i * 7 + (i >> 9));
        for (std::size_t i = 0; i < light.size(); ++i) light[i] = static_cast<byte>(i & 63);
        // The first 64,000 entries of the shared angrad table get a pattern before
        // generate_surface_patterns runs.
        for (int i = 0; i < 64000; ++i) angrad[i] = static_cast<byte>(i * 13 + (i >> 7));
        generate_surface_patterns();
        // The texture and vmem globals now point at a and b, so routines that take no pointer
        // arguments work on these buffers.
        texture = a.data();
        vmem = b.data();
    }
};

// The buffers are built on first use and kept for the whole process. Every benchmark shares them,
// and the globals stay pointed at them. A benchmark that needs only the globals calls this for
// that side effect.
Buffers& buffers() {
    static Buffers instance;
    return instance;
}

// The reference case is a plain copy timed through against_copy. Its x_copy shows how far that
// timing path differs from copy_seconds.
void BM_copy_96000(benchmark::State& state) {
    Buffers& f = buffers();
    against_copy(state, WORK_BUFFER, [&] { std::memcpy(f.b.data(), f.a.data(), 96000); });
}
BENCHMARK(BM_copy_96000);

// One template serves every tunnel variant; each is registered under its own name below.
template <void (*Routine)()>
void BM_tunnel(benchmark::State& state) {
    buffers();
    against_copy(state, WORK_BUFFER, Routine);
}
BENCHMARK(BM_tunnel<tunnel>)->Name("tunnel");
BENCHMARK(BM_tunnel<tunnel2>)->Name("tunnel2");
BENCHMARK(BM_tunnel<tunnel3>)->Name("tunnel3");
BENCHMARK(BM_tunnel<tunnel4>)->Name("tunnel4");
BENCHMARK(BM_tunnel<tunnel5>)->Name("tunnel5");
BENCHMARK(BM_tunnel<tunnel6>)->Name("tunnel6");
BENCHMARK(BM_tunnel<tunnel7>)->Name("tunnel7");

template <void (*Routine)(const byte*, byte*, sdword, sdword, sdword)>
void BM_bump(benchmark::State& state) {
    Buffers& f = buffers();
    // Every bump variant gets the same arguments (160, 50, 120), so their times compare directly.
    against_copy(state, BUMP_OUTPUT, [&] { Routine(f.a.data(), f.b.data(), 160, 50, 120); });
}
BENCHMARK(BM_bump<bump>)->Name("bump");
BENCHMARK(BM_bump<bumpa>)->Name("bumpa");

template <void (*Routine)(byte*), std::size_t BYTES>
void BM_plazma(benchmark::State& state) {
    Buffers& f = buffers();
    against_copy(state, BYTES, [&] { Routine(f.b.data()); });
}
// The second template argument sets the byte count for x_copy. The first two are measured against
// the 96,000-byte frame, the last three against the texture.
BENCHMARK(BM_plazma<plazmabug, WORK_BUFFER>)->Name("plazmabug");
BENCHMARK(BM_plazma<plazmabug2, WORK_BUFFER>)->Name("plazmabug2");
BENCHMARK(BM_plazma<plazmabug3, TEXTURE>)->Name("plazmabug3 (65,536-byte texture)");
BENCHMARK(BM_plazma<plazmabug4, TEXTURE>)->Name("plazmabug4 (65,536-byte texture)");
BENCHMARK(BM_plazma<plazmabug5, TEXTURE>)->Name("plazmabug5 (65,536-byte texture)");

template <void (*Routine)(const byte*, byte*)>
void BM_hullam(benchmark::State& state) {
    Buffers& f = buffers();
    against_copy(state, WORK_BUFFER, [&] { Routine(f.a.data() + 96000, f.b.data()); });
}
BENCHMARK(BM_hullam<hullam>)->Name("hullam");
BENCHMARK(BM_hullam<hullam4>)->Name("hullam4");
BENCHMARK(BM_hullam<hullam6>)->Name("hullam6");
BENCHMARK(BM_hullam<hullam7>)->Name("hullam7");

// hullam5 moves its table one column per call: restore it (untimed) before
// the drift reaches the source's margin.
void BM_hullam5(benchmark::State& state) {
    Buffers& f = buffers();
    // The table is built before timing starts.
    pregeneralo3();
    int calls = 0;
    against_copy(
        state, WORK_BUFFER, [&] { hullam5(f.a.data() + 96000, f.b.data()); },
        [&] {
            // On every 3,000th call the table is rebuilt outside the timed part and the count
            // restarts.
            if (++calls == 3000) {
                pregeneralo3();
                calls = 0;
            }
        });
    // The table is rebuilt once more after the run, so whatever runs next finds it freshly built.
    pregeneralo3();
}
BENCHMARK(BM_hullam5)->Name("hullam5");

void BM_kisfeny_put(benchmark::State& state) {
    Buffers& f = buffers();
    against_copy(state, SPRITE_BYTES, [&] { kisfeny_put(1, 160, 50, f.b.data()); });
}
BENCHMARK(BM_kisfeny_put)->Name("kisfeny_put (one sprite)");

void BM_lightswarm(benchmark::State& state) {
    Buffers& f = buffers();
    float phase = 2.0f;
    // 20 * SPRITE_BYTES is the byte count credited to the 20 sprites of one call.
    against_copy(state, 20 * SPRITE_BYTES, [&] {
        // Starting at 2.0, the phase advances 0.02 per call, so no two calls get the same phase.
        phase = phase + 0.02f;
        lightswarm(phase, SwarmTerm::sine, 40, f.b.data());
    });
}
BENCHMARK(BM_lightswarm)->Name("lightswarm (20 sprites)");

void BM_nagyfeny_out(benchmark::State& state) {
    Buffers& f = buffers();
    against_copy(state, LARGE_LIGHT, [&] { nagyfeny_out(160, 50, f.light.data(), f.b.data()); });
}
BENCHMARK(BM_nagyfeny_out)->Name("nagyfeny_out");

void BM_nagyfeny_put(benchmark::State& state) {
    Buffers& f = buffers();
    // nagyfeny_put is given only a position, so the pic2 and pic3 globals are pointed at b and
    // light before timing.
    pic2 = f.b.data();
    pic3 = f.light.data();
    // 24,576 bytes of large light plus six sprites' worth.
    against_copy(state, LARGE_LIGHT + 6 * SPRITE_BYTES, [] { nagyfeny_put(130, 40); });
}
BENCHMARK(BM_nagyfeny_put)->Name("nagyfeny_put (light and 6 sprites)");

}  // namespace

// Start-up work (run once, not per frame), for comparison.
namespace {

// Table builders are timed plainly, with no x_copy counter. buffers() runs first so the shared
// globals are already set.
template <void (*Builder)()>
void BM_table(benchmark::State& state) {
    buffers();
    for (auto _ : state) {
        Builder();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_table<pregeneralo>)->Name("pregeneralo (start-up, 256,000 bytes)");
BENCHMARK(BM_table<pregeneralo2>)->Name("pregeneralo2 (start-up, 256,000 bytes)");
BENCHMARK(BM_table<pregeneralo3>)->Name("pregeneralo3 (start-up, 256,000 bytes)");
BENCHMARK(BM_table<pregeneralo4>)->Name("pregeneralo4 (scene 21, 256,000 bytes)");

void BM_kisfeny_create(benchmark::State& state) {
    for (auto _ : state) {
        kisfeny_create(0, 64, 0, 64, 255, 128, 255);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_kisfeny_create)->Name("kisfeny_create (start-up, 2,400 bytes)");

}  // namespace
