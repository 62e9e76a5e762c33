// One frame of each 3D scene: the whole pipeline, its geometry half and its
// fill half; the frame and the fill also over a copy of the frame (x_copy).
#include <benchmark/benchmark.h>

#include "bench/copy_reference.h"
#include "content/generators.h"
#include "vector/vct_load.h"
#include "vector/vect_sys.h"

namespace {

// Scene 26 during its hold (the group centred, spinning); scene 27 at a
// middle depth of its swing.
void setup_scene(int scene) {
    static const Bytes object1 = make_object1();
    static const Bytes object2 = make_object2();
    const Bytes& file = scene == 26 ? object1 : object2;
    install_VCT(file.data(), static_cast<dword>(file.size()), scene == 26 ? 3 : 12);
    prelinks[0].angvelz = -50;
    prelinks[0].angvely = 100;
    if (scene == 27) prelinks[0].posz = 300 << 16;
    for (int i = 0; i < 40; ++i) update_objects();
}

void geometry() { vector_geometry(); }

void BM_VectorFrame(benchmark::State& state) {
    setup_scene(static_cast<int>(state.range(0)));
    against_copy(state, PICBUFF_SIZE, [] {
        draw_vector_frame();
        update_objects();
    });
}

void BM_VectorGeometry(benchmark::State& state) {
    setup_scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        geometry();
        update_objects();
        benchmark::DoNotOptimize(lastvisf);
    }
}

void BM_VectorFill(benchmark::State& state) {
    setup_scene(static_cast<int>(state.range(0)));
    geometry();
    against_copy(state, PICBUFF_SIZE, [] {
        clearpicbuff();
        fillthem();
    });
    state.counters["faces"] = lastvisf;
}

}  // namespace

BENCHMARK(BM_VectorFrame)->Arg(26)->Arg(27);
BENCHMARK(BM_VectorGeometry)->Arg(26)->Arg(27);
BENCHMARK(BM_VectorFill)->Arg(26)->Arg(27);
