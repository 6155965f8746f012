// Replays: the file size of a bot fight scaled to 60 s, what recording adds to a fight's frame (the same
// fight run with the recorder and without), and a headless re-simulation of a 60 s fight (how many fight
// seconds a core verifies in a second of its own).
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/BenchStore.h"

#include "data/SceneNames.h"
#include "data/StoredKeys.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/InputTap.h"
#include "engine/World.h"
#include "engine/Random.h"
#include "engine/Store.h"
#include "match/GameManager.h"
#include "match/GameScene.h"
#include "match/PlayerBot.h"
#include "replay/Replay.h"
#include "replay/ReplayArchive.h"
#include "replay/ReplayRecorder.h"
#include "replay/Resimulation.h"

namespace {

constexpr std::uint64_t kSeed = 424242;
constexpr double kCap = 300.0;

void seedFight(engine::Store& store) {
    store.setString(StoredKeys::arcadeOrNormal, StoredKeys::normal);
    store.setInt(StoredKeys::fighterChoose, 3);
    store.setInt(StoredKeys::fighterOponent, 7);
    store.setInt(StoredKeys::background, 2);
    store.setString(StoredKeys::soundOFFON, StoredKeys::off);
    store.setInt(StoredKeys::tutorial, 1);
}

/// One whole bot fight in a fresh headless engine, recorded or not; returns the frames it ran.
std::int64_t botFight(bool recorded) {
    bench::BenchStore temp;
    seedFight(temp.store());
    engine::Engine eng(engine::EngineConfig{.headless = true, .width = 1280, .height = 720});
    if (!eng.init()) return 0;
    registerMatchScenes(eng);
    enableAutoplay(eng);
    PlayerBot::seed(kSeed);
    PlayerBot::attractMode = false;
    std::unique_ptr<replay::ReplayRecorder> recorder;
    if (recorded) recorder = std::make_unique<replay::ReplayRecorder>(eng);
    engine::Random::seed(kSeed);
    // The fight's own seed is drawn at its build either way, so both runs play the same fight.
    if (!recorded) replay::ReplayRecorder::startOfFight();
    eng.loadSceneNow(SceneNames::gameScene);
    while (eng.time() < kCap) {
        eng.runFrame(1.0f / 60.0f);
        if (GameManager::winner != "none") break;
    }
    // The closing lines are off: the end is traced in the frame the fight is decided.
    const std::int64_t frames = eng.frameCount();
    recorder.reset();
    PlayerBot::attractMode = true;
    return frames;
}

/// The bot fight's replay (recorded once).
const replay::Replay& fightReplay() {
    static const replay::Replay r = [] {
        botFight(true);
        std::optional<replay::Replay> decoded = replay::decode(*ReplayArchive::lastFinished(), nullptr);
        return decoded ? *decoded : replay::Replay{};
    }();
    return r;
}

void BM_ReplaySize(benchmark::State& state) {
    const replay::Replay& r = fightReplay();
    std::vector<std::uint8_t> file;
    for (auto _ : state) {
        file = replay::encode(r);
        benchmark::DoNotOptimize(file.data());
    }
    const double seconds = r.duration();
    state.counters["fight_s"] = benchmark::Counter(seconds);
    state.counters["bytes"] = benchmark::Counter(static_cast<double>(file.size()));
    state.counters["bytes_per_60s"] = benchmark::Counter(seconds > 0 ? file.size() * 60.0 / seconds : 0.0);
    state.counters["events"] = benchmark::Counter(static_cast<double>(r.events.size()));
}
BENCHMARK(BM_ReplaySize)->Unit(benchmark::kMicrosecond);

// The same fight, frame for frame, with and without the recorder: the difference per frame is what
// recording costs.
void BM_FightFrames(benchmark::State& state) {
    const bool recorded = state.range(0) != 0;
    std::int64_t frames = 0;
    for (auto _ : state) frames += botFight(recorded);
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(frames),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(recorded ? "recorded" : "unrecorded");
}
BENCHMARK(BM_FightFrames)->Arg(0)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);

// The recorder's own work per frame, the fight's input fed to it as the engine would (its presses on a
// control, its idle frames), without the fight around it.
void BM_RecorderPerFrame(benchmark::State& state) {
    const replay::Replay& r = fightReplay();
    bench::BenchStore temp;
    engine::Engine eng(engine::EngineConfig{.headless = true, .width = 1280, .height = 720});
    if (!eng.init()) return;
    eng.registerScene(SceneNames::gameScene, [](engine::World& w) { w.createObject("FistAttackBtn"); });
    replay::ReplayRecorder recorder(eng);
    eng.loadSceneNow(SceneNames::gameScene);  // a fight begins: the recorder records
    const engine::GameObject* control = eng.world().find("FistAttackBtn");
    std::size_t frame = 0;
    for (auto _ : state) {
        const std::size_t i = frame++ % r.frames.size();
        recorder.frameBegins(r.frames[i].dt);
        for (const replay::InputEvent& e : r.eventsOf(i)) {
            if (e.kind == replay::InputEvent::Kind::Key) recorder.key("J", e.down, e.inFrameWork);
            else if (e.kind == replay::InputEvent::Kind::PointerMove)
                recorder.pointer(engine::PointerKind::Move, 900, control, {e.x, e.y}, false, e.inFrameWork);
            else if (e.kind == replay::InputEvent::Kind::PointerDown)
                recorder.pointer(engine::PointerKind::Down, 900, control, {e.x, e.y}, false, e.inFrameWork);
            else if (e.kind == replay::InputEvent::Kind::PointerUp)
                recorder.pointer(engine::PointerKind::Up, 900, control, {e.x, e.y}, e.over, e.inFrameWork);
        }
        recorder.frameEnds();
        // A long recording restarts now and then, as fights do.
        if (i + 1 == r.frames.size()) eng.loadSceneNow(SceneNames::gameScene);
    }
}
BENCHMARK(BM_RecorderPerFrame)->Unit(benchmark::kNanosecond);

// Re-simulating the fight headless, scaled to a 60 s fight.
void BM_Resimulate(benchmark::State& state) {
    const replay::Replay& r = fightReplay();
    bool matched = true;
    for (auto _ : state) matched = replay::resimulate(r).matches(r) && matched;
    if (!matched) state.SkipWithError("the re-simulated fight did not end as recorded");
    const double seconds = r.duration();
    state.counters["fight_s"] = benchmark::Counter(seconds);
    state.counters["fight_s_per_s"] =
        benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Resimulate)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
