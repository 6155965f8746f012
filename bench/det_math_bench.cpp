// The deterministic math beside the C library's functions it replaces in the simulation, on the angles a
// fight turns its bones and transforms by (a sweep over a full turn), per call.
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/DetMath.h"
#include "engine/Math.h"

namespace {

const std::vector<float>& angles() {
    static const std::vector<float> v = [] {
        std::vector<float> a;
        for (int i = 0; i < 1024; ++i) a.push_back(engine::degToRad(static_cast<float>(i) * 0.37f - 180.0f));
        return a;
    }();
    return v;
}

template <class F>
void sweep(benchmark::State& state, F f) {
    for (auto _ : state) {
        float sum = 0.0f;
        for (float x : angles()) sum += f(x);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(angles().size()));
}

void DetSinCos(benchmark::State& state) {
    sweep(state, [](float x) {
        float s, c;
        engine::DetMath::sinCos(x, s, c);
        return s + c;
    });
}
void LibrarySinCos(benchmark::State& state) { sweep(state, [](float x) { return std::sin(x) + std::cos(x); }); }
void DetAtan2(benchmark::State& state) { sweep(state, [](float x) { return engine::DetMath::atan2(x, 0.7f); }); }
void LibraryAtan2(benchmark::State& state) { sweep(state, [](float x) { return std::atan2(x, 0.7f); }); }
void DetExp(benchmark::State& state) { sweep(state, [](float x) { return engine::DetMath::exp(x); }); }
void LibraryExp(benchmark::State& state) { sweep(state, [](float x) { return std::exp(x); }); }

BENCHMARK(DetSinCos);
BENCHMARK(LibrarySinCos);
BENCHMARK(DetAtan2);
BENCHMARK(LibraryAtan2);
BENCHMARK(DetExp);
BENCHMARK(LibraryExp);

}  // namespace

BENCHMARK_MAIN();
