// Whole headless matches of the autoplay bot against the computer, per difficulty: how long a match
// lasts in game seconds, how often the bot wins, and how many frames a second the machine runs.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/support/BenchStore.h"

#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/Store.h"

#include "data/SceneNames.h"
#include "data/StoredKeys.h"
#include "match/GameManager.h"
#include "match/GameScene.h"
#include "match/PlayerBot.h"

namespace {

// One difficulty to measure: both texts are stored as settings by seedMatch, and one of them later
// serves as the label of the result.
struct Level {
    const char* mode;
    const char* fight;
};

// Normal mode (mid range 2, close range 1), then arcade levels 0, 1 and 2.
const Level kLevels[] = {
    {"Normal", ""}, {"Arcade", "FightOne"}, {"Arcade", "FightFive"}, {"Arcade", "FightEight"}};

// Each row is the player's fighter index, then the opponent's. Match n takes row n % 10, so the 40
// matches of a level go through the table four times.
const int kPairs[][2] = {{0, 1},  {3, 7}, {14, 5},  {9, 8}, {12, 13},
                         {6, 10}, {4, 2}, {11, 14}, {8, 3}, {5, 12}};

// Counted in the engine's own seconds, not wall time; a match that reaches it is given up and
// counted as unfinished.
constexpr double kMatchCap = 300.0;
constexpr int kMatchesPerLevel = 40;

// Writes the same pair under the arcade keys and the normal keys, so one call serves either mode.
void seedMatch(engine::Store& store, const Level& level, int p, int o, std::uint64_t seed) {
    store.setString(StoredKeys::arcadeOrNormal, level.mode);
    store.setString(StoredKeys::fightNumber, level.fight);
    store.setInt(StoredKeys::arcadeFighterChoose, p);
    store.setInt(StoredKeys::arcadeOponent, o);
    store.setInt(StoredKeys::fighterChoose, p);
    store.setInt(StoredKeys::fighterOponent, o);
    // The remainder keeps the index in 0 to 12; the first seed of level 0, 1000003, gives 4.
    store.setInt(StoredKeys::background, static_cast<int>(seed % 13));
    store.setString(StoredKeys::soundOFFON, StoredKeys::off);
    store.setInt(StoredKeys::tutorial, 1);
    store.setString(StoredKeys::customAdPlayed, StoredKeys::yes);
}

// One iteration is one whole match. Store and engine are shared by all iterations, so each match
// stores its settings, reseeds and reloads the scene for itself.
void BM_BotMatch(benchmark::State& state, int levelIndex) {
    const Level& level = kLevels[levelIndex];
    bench::BenchStore temp;
    engine::Engine eng(engine::EngineConfig{.headless = true, .width = 1280, .height = 720});
    if (!eng.init()) {
        state.SkipWithError("the headless engine did not start");
        return;
    }
    registerMatchScenes(eng);
    enableAutoplay(eng);
    PlayerBot::attractMode = false;

    int played = 0, wins = 0, unfinished = 0;
    double gameSeconds = 0.0, fightSeconds = 0.0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const int* pair = kPairs[played % std::size(kPairs)];
        // Fixed seeds make runs comparable. Levels lie 1000003 apart and 40 matches span only 39 *
        // 7919 = 308841, so no two matches share a seed.
        const std::uint64_t seed = 1000003u * static_cast<std::uint64_t>(levelIndex + 1) + 7919u * played;
        seedMatch(temp.store(), level, pair[0], pair[1], seed);
        engine::Random::seed(seed);
        eng.loadSceneNow(SceneNames::gameScene);
        const double start = eng.time();
        const std::int64_t firstFrame = eng.frameCount();
        const GameManager* gm = nullptr;
        while (eng.time() - start < kMatchCap) {
            eng.runFrame(1.0f / 60.0f);
            // The manager is looked up after a frame has run, and again after each frame until one
            // is found; the pointer is then kept for the rest of the match.
            if (!gm) {
                const auto all = eng.world().findAll<GameManager>();
                gm = all.empty() ? nullptr : all.front();
            }
            if (gm && GameManager::gameEnd && gm->completefight) break;
        }
        ++played;
        if (gm && gm->completefight) {
            wins += GameManager::winner == "player" ? 1 : 0;
            fightSeconds += gm->t;
        } else {
            ++unfinished;
        }
        gameSeconds += eng.time() - start;
        frames += eng.frameCount() - firstFrame;
    }
    // Falls back to 1 when no match finished, so fight_s reads 0 instead of dividing by zero.
    const double finished = played - unfinished > 0 ? played - unfinished : 1;
    state.counters["match_s"] = benchmark::Counter(gameSeconds / played);
    state.counters["fight_s"] = benchmark::Counter(fightSeconds / finished);
    // Unfinished matches stay in the divisor: 20 wins in 40 matches with 4 unfinished give 0.5,
    // not 20/36.
    state.counters["win_rate"] = benchmark::Counter(static_cast<double>(wins) / played);
    state.counters["unfinished"] = benchmark::Counter(unfinished);
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.SetLabel(level.fight[0] ? level.fight : level.mode);
    // The flag is static and outlives this run, so it is set again for whatever runs next in the
    // process.
    PlayerBot::attractMode = true;
}
// The last argument indexes kLevels. The fixed iteration count makes every level play the same
// number of matches, whatever the machine's speed.
BENCHMARK_CAPTURE(BM_BotMatch, normal, 0)->Iterations(kMatchesPerLevel)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BotMatch, arcade_level0, 1)->Iterations(kMatchesPerLevel)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BotMatch, arcade_level1, 2)->Iterations(kMatchesPerLevel)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BotMatch, arcade_level2, 3)->Iterations(kMatchesPerLevel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
