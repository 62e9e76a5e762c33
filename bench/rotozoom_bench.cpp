// Per-call cost of the rotozoomers, the scroller, the wireframe object and
// the end screen, and (x_copy) each over a copy of the bytes it writes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/copy_reference.h"
#include "driver/memory.h"
#include "effects/endscreen.h"
#include "effects/movs.h"
#include "effects/rotozoom.h"
#include "effects/scroller.h"

namespace {

// pic1 as a patterned texture/background and pic2 as the frame, for the
// length of one benchmark.
struct Buffers {
    std::vector<byte> one = std::vector<byte>(288000), two = std::vector<byte>(288800);
    byte* saved1 = pic1;
    byte* saved2 = pic2;
    Buffers() {
        for (int i = 0; i < 65536; i++)
            one[i] = static_cast<byte>(128 + 100 * std::sin((i & 255) / 9.0) * std::cos((i >> 8) / 13.0));
        for (int i = 65536; i < 96000; i++) one[i] = static_cast<byte>(i * 7);
        pic1 = one.data();
        pic2 = two.data();
    }
    ~Buffers() {
        pic1 = saved1;
        pic2 = saved2;
    }
};

void BM_Effect1(benchmark::State& state) {
    Buffers b;
    Effect1Init();
    against_copy(state, ROTO_FRAME_SIZE, Effect1);
    benchmark::DoNotOptimize(pic2[16000]);
}
BENCHMARK(BM_Effect1);

void BM_Effect2(benchmark::State& state) {
    Buffers b;
    Effect2Init();
    against_copy(state, ROTO_FRAME_SIZE, Effect2);
    benchmark::DoNotOptimize(pic2[16000]);
}
BENCHMARK(BM_Effect2);

void BM_Effect3(benchmark::State& state) {
    Buffers b;
    Effect3Init();
    against_copy(state, ROTO_FRAME_SIZE, Effect3);
    benchmark::DoNotOptimize(pic2[16000]);
}
BENCHMARK(BM_Effect3);

void BM_Scroller(benchmark::State& state) {
    std::vector<byte> font(64000, 200), buffer(SCROLLBUFFER_SIZE, 0);
    byte* saved_font = fontbuffer;
    byte* saved_scroll = scrollbuffer;
    fontbuffer = font.data();
    scrollbuffer = buffer.data();
    // An endless line of letters: every call draws a full glyph row.
    const std::string line = "       Greets to every crew at the party" + std::string(1, '\xFE');
    against_copy(state, SCROLLBUFFER_SIZE, [&] {
        lineraster = 0;
        textpos = 0;
        scroller_text(reinterpret_cast<const byte*>(line.data()), static_cast<dword>(line.size()));
    });
    benchmark::DoNotOptimize(buffer[65300]);
    fontbuffer = saved_font;
    scrollbuffer = saved_scroll;
    lineraster = 0;
    textpos = 0;
    scrollend = 0;
}
BENCHMARK(BM_Scroller);

// The sphere as the two wireframe scenes draw it: flattened and large, then
// upright at zoom 50/30.
void BM_Vector(benchmark::State& state) {
    Buffers b;
    const sdword saved[4] = {zoommul, zoomdiv, rotdegx, rotdegy};
    const byte saved_flat = szenvedes;
    szenvedes = static_cast<byte>(state.range(0));
    zoommul = state.range(0) ? 100 : 50;
    zoomdiv = state.range(0) ? 40 : 30;
    vectinit();
    against_copy(state, VECTBUF_SIZE, vector);
    benchmark::DoNotOptimize(vectbuf[48000]);
    zoommul = saved[0];
    zoomdiv = saved[1];
    rotdegx = saved[2];
    rotdegy = saved[3];
    szenvedes = saved_flat;
}
BENCHMARK(BM_Vector)->Arg(1)->Arg(0);

void BM_Vectline(benchmark::State& state) {
    for (auto _ : state) {
        vectline(20, 10, 300, 90);     // on screen: the inner brush
        vectline(-20, 150, 340, -10);  // crossing the edges: the clipped brush
    }
    benchmark::DoNotOptimize(vectbuf[48000]);
}
BENCHMARK(BM_Vectline);

void BM_Displayendansi(benchmark::State& state) {
    against_copy(state, 80 * 25 * 2, displayendansi);  // the text screen
}
BENCHMARK(BM_Displayendansi);

}  // namespace
