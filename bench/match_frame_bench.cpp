// The fight scene's cost: a headless frame without drawing, a drawn frame in software at 1280x720, and the
// peak resident memory of a headless match.
#include <benchmark/benchmark.h>

#include "bench/support/BenchStore.h"
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "data/SceneNames.h"
#include "data/SettingsStore.h"
#include "data/StoredKeys.h"
#include "engine/Engine.h"
#include "engine/Store.h"
#include "match/GameScene.h"

namespace {

// A Normal match of fighters 0 and 1 with sound off, in a throw-away data directory.
class BenchMatch {
public:
    explicit BenchMatch(bool drawn) {
        SettingsStore::SetString(StoredKeys::arcadeOrNormal, StoredKeys::normal);
        SettingsStore::SetInt(StoredKeys::fighterChoose, 0);
        SettingsStore::SetInt(StoredKeys::fighterOponent, 1);
        SettingsStore::SetInt(StoredKeys::background, 0);
        SettingsStore::SetString(StoredKeys::soundOFFON, StoredKeys::off);
        m_engine = std::make_unique<engine::Engine>(engine::EngineConfig{.headless = true, .width = 1280, .height = 720});
        if (drawn) m_engine->init();
        registerMatchScenes(*m_engine);
        m_engine->loadSceneNow(SceneNames::gameScene);
        for (int i = 0; i < 60; ++i) m_engine->runFrame(1.0f / 60.0f);  // the fight has begun
    }
    engine::Engine& engine() { return *m_engine; }

private:
    bench::BenchStore m_store;  // made first, so the engine ends before it
    std::unique_ptr<engine::Engine> m_engine;
};

void BM_MatchFrameHeadless(benchmark::State& state) {
    BenchMatch match(false);
    for (auto _ : state) match.engine().runFrame(1.0f / 60.0f);
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MatchFrameHeadless)->Unit(benchmark::kMicrosecond);

void BM_MatchFrameDrawnSoftware(benchmark::State& state) {
    BenchMatch match(true);
    match.engine().render();  // the first draw makes the textures
    for (auto _ : state) {
        match.engine().runFrame(1.0f / 60.0f);
        match.engine().render();
    }
}
BENCHMARK(BM_MatchFrameDrawnSoftware)->Unit(benchmark::kMillisecond);

void BM_MatchPeakMemory(benchmark::State& state) {
    for (auto _ : state) {
        BenchMatch match(false);
        for (int i = 0; i < 60 * 120; ++i) match.engine().runFrame(1.0f / 60.0f);  // two minutes of match
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_MatchPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
