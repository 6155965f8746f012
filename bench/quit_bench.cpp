// Leaving the game while pictures are being drawn ahead of need (the menu just after a fight): how long the
// engine's shutdown waits for the look-ahead's threads.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

#include "content/arena/ArenaArt.h"
#include "engine/ContentList.h"
#include "engine/ContentPreparer.h"
#include "engine/Render.h"

namespace {

// Four full-screen arena pictures queued ahead; once the threads are drawing, the stop is timed.
void BM_StopAheadWhileDrawing(benchmark::State& state) {
    engine::ContentPreparer::setThreadCount(2);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::ContentList content;
        for (int i = 0; i < 4; ++i) {
            const int arena = (round * 4 + i) % 23;
            content.add(engine::Sprite::fromGenerator("ahead" + std::to_string(round) + "_" + std::to_string(i),
                                                      [arena] { return content::arenaBackground(arena, 2520, 1080); }));
        }
        ++round;
        engine::ContentPreparer::prepareAhead(content);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the threads are mid-picture
        state.ResumeTiming();
        engine::ContentPreparer::stopAhead();
    }
    engine::ContentPreparer::setThreadCount(-1);
}
BENCHMARK(BM_StopAheadWhileDrawing)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
