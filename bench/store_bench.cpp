// The store's cost per call: a write is a committed transaction with an fsync, a read a map look-up.
#include <benchmark/benchmark.h>

#include "bench/support/BenchStore.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Store.h"

namespace {

void BM_StoreSetFloat(benchmark::State& state) {
    bench::BenchDir dir;
    engine::Store store(dir.path());
    float value = 0.0f;
    for (auto _ : state) {
        store.setFloat("FightOne", value);
        value += 0.25f;
    }
}
BENCHMARK(BM_StoreSetFloat)->Unit(benchmark::kMicrosecond);

void BM_StoreSetString(benchmark::State& state) {
    bench::BenchDir dir;
    engine::Store store(dir.path());
    bool on = false;
    for (auto _ : state) {
        store.setString("SoundOFFON", on ? "ON" : "OFF");
        on = !on;
    }
}
BENCHMARK(BM_StoreSetString)->Unit(benchmark::kMicrosecond);

void BM_StoreGetInt(benchmark::State& state) {
    bench::BenchDir dir;
    engine::Store store(dir.path());
    // A table the size the game fills, so the look-up is not in a one-entry map.
    for (int i = 0; i < 40; ++i) store.setInt("key" + std::to_string(i), i);
    store.setInt("FighterChoose", 3);
    const std::string key = "FighterChoose";
    for (auto _ : state) benchmark::DoNotOptimize(store.getInt(key));
}
BENCHMARK(BM_StoreGetInt);

void BM_StoreOpen(benchmark::State& state) {
    bench::BenchDir dir;
    {
        engine::Store seed(dir.path());
        for (int i = 0; i < 40; ++i) seed.setInt("key" + std::to_string(i), i);
    }
    for (auto _ : state) {
        engine::Store store(dir.path());
        benchmark::DoNotOptimize(store.size());
    }
}
BENCHMARK(BM_StoreOpen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
