// The two-fighter arena: one physics step plus one frame headless, and drawing two fighters in software.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/Physics.h"
#include "fighter/TestArena.h"

namespace {

void BM_ArenaStepAndFrame(benchmark::State& state) {
    engine::Engine eng(engine::EngineConfig{.headless = true});
    eng.registerScene(kTestArenaScene, [](engine::World& w) { buildTestArena(w); });
    eng.loadSceneNow(kTestArenaScene);
    for (int i = 0; i < 120; ++i) eng.runFrame(1.0f / 60.0f);  // fighters land and settle
    // A frame of 0.02 s runs exactly one physics step.
    for (auto _ : state) eng.runFrame(engine::Physics::kStep);
}
BENCHMARK(BM_ArenaStepAndFrame)->Unit(benchmark::kMicrosecond);

void BM_DrawTwoFightersSoftware(benchmark::State& state) {
    engine::Engine eng(engine::EngineConfig{.headless = true, .width = 1280, .height = 720});
    if (!eng.init()) {
        state.SkipWithError("no software renderer");
        return;
    }
    eng.registerScene(kTestArenaScene, [](engine::World& w) { buildTestArena(w); });
    eng.loadSceneNow(kTestArenaScene);
    for (int i = 0; i < 120; ++i) eng.runFrame(1.0f / 60.0f);
    eng.render();  // first draw makes the textures
    for (auto _ : state) eng.render();
}
BENCHMARK(BM_DrawTwoFightersSoftware)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
