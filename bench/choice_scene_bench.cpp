// The scene change from the menu's place to the fighter screen: "ChooseACharacter" is asked for, built at the
// end of that frame and run through its first frame (start-ups and updates), headless; then the same with
// the first picture drawn. The menu's place is an empty scene, so the figure is the fighter screen's own. The
// first draw of each picture of the screen (portraits, puppet parts, cards) happens once per renderer; the
// warm cases make it before timing, the cold case measures it on its own.
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/support/BenchStore.h"

#include "engine/Engine.h"
#include "engine/Store.h"
#include "engine/World.h"

#include "data/SceneNames.h"
#include "data/StoredKeys.h"
#include "frontend/FrontendScenes.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void changeToFighterScreen(benchmark::State& state, bool draw, bool warm) {
    bench::BenchStore temp;
    temp.store().setString(StoredKeys::arcadeOrNormal, StoredKeys::normal);
    temp.store().setString(StoredKeys::soundOFFON, StoredKeys::off);
    engine::Engine eng(engine::EngineConfig{.headless = true, .width = 1920, .height = 1080});
    if (!eng.init()) {
        state.SkipWithError("the headless engine did not start");
        return;
    }
    registerFrontendScenes(eng);
    // The menu's place, kept light: what is measured is the fighter screen's build and first frame.
    eng.registerScene(SceneNames::firstScene, [](engine::World& world) { world.createObject("Menu"); });
    // Pictures reach each renderer once; a warm case makes that first change untimed.
    if (warm) {
        eng.loadSceneNow(SceneNames::firstScene);
        eng.runFrame(kFrame);
        eng.loadScene(SceneNames::chooseACharacter);
        eng.runFrame(kFrame);
        eng.runFrame(kFrame);
        if (draw) eng.render();
    }
    for (auto _ : state) {
        state.PauseTiming();
        eng.loadSceneNow(SceneNames::firstScene);
        eng.runFrame(kFrame);
        state.ResumeTiming();
        eng.loadScene(SceneNames::chooseACharacter);
        eng.runFrame(kFrame);  // the change: the menu ends, the fighter screen is built
        eng.runFrame(kFrame);  // its first frame
        if (draw) eng.render();
    }
    if (eng.activeScene() != SceneNames::chooseACharacter)
        state.SkipWithError("the fighter screen did not open");
}

void BM_ChangeToFighterScreen(benchmark::State& state) { changeToFighterScreen(state, false, true); }
void BM_ChangeToFighterScreenDrawn(benchmark::State& state) { changeToFighterScreen(state, true, true); }
void BM_ChangeToFighterScreenDrawnCold(benchmark::State& state) { changeToFighterScreen(state, true, false); }

// Registered first: the process's very first change and draw, before any picture is cached.
BENCHMARK(BM_ChangeToFighterScreenDrawnCold)
    ->Name("BM_ChangeToFighterScreenDrawn/cold")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangeToFighterScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangeToFighterScreenDrawn)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
