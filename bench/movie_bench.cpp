// The start-up movie at 1920x1080 with the software renderer: the time to decode one picture, and to decode,
// scale and draw it, against the picture's own duration (1/30 s for the committed movie), which playback must
// stay under. Each iteration moves the movie on by exactly one picture, so the time per iteration is the time
// per picture; `budget_ms` is the picture's duration beside it.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Movie.h"

namespace {

const std::string kMovie = std::string(ZANFRAY_SOURCE_DIR) + "/assets/introvideo.mp4";
constexpr double kPicture = 1.0 / 30.0;  // the committed movie's picture duration, seconds

std::unique_ptr<engine::Engine> startEngine(int width, int height) {
    auto engine = std::make_unique<engine::Engine>(
        engine::EngineConfig{.headless = true, .width = width, .height = height});
    if (!engine->init()) return nullptr;
    engine->registerScene("Empty", [](engine::World&) {});
    engine->loadSceneNow("Empty");
    return engine;
}

void playback(benchmark::State& state, bool draw) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    auto engine = startEngine(width, height);
    if (!engine || !engine::Movie::play(kMovie)) {
        state.SkipWithError("the movie cannot play");
        return;
    }
    std::int64_t pictures = 0;
    for (auto _ : state) {
        if (!engine::Movie::playing()) {
            state.PauseTiming();
            engine::Movie::play(kMovie);
            state.ResumeTiming();
        }
        engine->runFrame(static_cast<float>(kPicture));  // headless: decodes the next picture, draws nothing
        if (draw) engine->render();                      // scales it to the screen and draws it
        ++pictures;
    }
    engine::Movie::stop();
    state.SetItemsProcessed(pictures);
    state.counters["budget_ms"] = kPicture * 1000.0;
}

void BM_MovieDecodePicture(benchmark::State& state) { playback(state, false); }
void BM_MovieDecodeAndDrawPicture(benchmark::State& state) { playback(state, true); }

}  // namespace

BENCHMARK(BM_MovieDecodePicture)->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MovieDecodeAndDrawPicture)
    ->Args({1920, 1080})
    ->Args({1280, 720})
    ->Args({2520, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
