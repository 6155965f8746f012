// Loading the fight scene with its content made before the first frame: cold (nothing drawn yet in this
// process) and warm (a later load, everything from the caches), on the worker threads and on one thread.
#include <benchmark/benchmark.h>

#include "bench/support/BenchStore.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "data/SceneNames.h"
#include "data/SettingsStore.h"
#include "data/StoredKeys.h"
#include "engine/ContentPreparer.h"
#include "engine/Engine.h"
#include "engine/Store.h"
#include "match/GameScene.h"

namespace {

// A fight scene load as a window makes it (content prepared), headless, in a throw-away data directory.
class FightLoad {
public:
    FightLoad(int player, int opponent, int arena) {
        SettingsStore::SetString(StoredKeys::arcadeOrNormal, StoredKeys::normal);
        SettingsStore::SetInt(StoredKeys::fighterChoose, player);
        SettingsStore::SetInt(StoredKeys::fighterOponent, opponent);
        SettingsStore::SetInt(StoredKeys::background, arena);
        SettingsStore::SetString(StoredKeys::soundOFFON, StoredKeys::off);
        m_engine = std::make_unique<engine::Engine>(
            engine::EngineConfig{.headless = true, .width = 1280, .height = 720, .prepareContent = true});
        m_engine->init();
        registerMatchScenes(*m_engine);
    }
    /// The load and the first frame (its starts pick the fighters and the arena, made then).
    void load() {
        m_engine->loadSceneNow(SceneNames::gameScene);
        m_engine->runFrame(1.0f / 60.0f);
    }

private:
    bench::BenchStore m_store;  // made first, so the engine ends before it
    std::unique_ptr<engine::Engine> m_engine;
};

// Cold: the first fight scene of the process (caches empty), on the default worker threads.
void BM_FightSceneContentCold(benchmark::State& state) {
    FightLoad fight(3, 9, 4);
    for (auto _ : state) fight.load();
    state.counters["threads"] = engine::ContentPreparer::threadCount();
}
BENCHMARK(BM_FightSceneContentCold)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Cold fighters and arena on one thread (the interface pictures are warm by now): the pool's gain.
void BM_FightSceneFightersColdOneThread(benchmark::State& state) {
    // The pool's own size is put back afterwards (a negative count would mean none at all).
    const int pool = engine::ContentPreparer::threadCount();
    engine::ContentPreparer::setThreadCount(0);
    FightLoad fight(5, 11, 6);
    for (auto _ : state) fight.load();
    engine::ContentPreparer::setThreadCount(pool);
}
BENCHMARK(BM_FightSceneFightersColdOneThread)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Cold fighters and arena on the worker threads, to set against the one-thread case.
void BM_FightSceneFightersCold(benchmark::State& state) {
    FightLoad fight(7, 12, 8);
    for (auto _ : state) fight.load();
}
BENCHMARK(BM_FightSceneFightersCold)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Warm: a later load of the same pair, everything from the caches.
void BM_FightSceneContentWarm(benchmark::State& state) {
    FightLoad fight(3, 9, 4);
    fight.load();
    for (auto _ : state) fight.load();
}
BENCHMARK(BM_FightSceneContentWarm)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace


BENCHMARK_MAIN();
