// The ladder screen's load (build and first frame, cold and with its pictures drawn), and one services
// record against a bare SQLite commit with the same settings (WAL, synchronous FULL) on the same disk.
#include <benchmark/benchmark.h>

#include "bench/support/BenchStore.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "arcade/ArcadeScenes.h"
#include "arcade/GameServicesClient.h"
#include "arcade/LocalGameServices.h"
#include "data/SceneNames.h"
#include "engine/Engine.h"
#include "engine/Store.h"

namespace {

// A headless 1920x1080 engine over a store whose ladder is at fight `next` (1..9) or complete (10).
class Ladder {
public:
    explicit Ladder(int next) : m_store(m_dir.path()) {
        engine::Store::setCurrent(&m_store);
        m_store.setInt("ArcadeFighterChoose", 3);
        m_store.setString("SoundOFFON", "OFF");
        const char* keys[] = {"FightOne", "FightTwo",   "FightThree", "FightFour", "FightFive",
                              "FightSix", "FightSeven", "FightEight", "FightNine"};
        for (int i = 0; i < 9; ++i) m_store.setFloat(keys[i], i + 1 < next ? 20.0f + i : 0.0f);
        engine::EngineConfig config;
        config.headless = true;
        config.width = 1920;
        config.height = 1080;
        m_engine = std::make_unique<engine::Engine>(config);
        m_engine->init();
        registerArcadeScenes(*m_engine);
    }
    ~Ladder() {
        m_engine.reset();
        engine::Store::setCurrent(nullptr);
    }
    /// Builds the screen and runs its first frame (start steps, update), then draws it.
    void load() {
        m_engine->loadSceneNow(SceneNames::arcadeScene);
        m_engine->runFrame(1.0f / 60.0f);
        m_engine->render();  // headless frames draw only when asked
    }

private:
    bench::BenchDir m_dir;
    engine::Store m_store;
    std::unique_ptr<engine::Engine> m_engine;
};

// First of all: the pictures are drawn on first use and kept for the process, so only one load is cold.
void BM_LadderScreenLoadCold(benchmark::State& state) {
    Ladder ladder(4);
    for (auto _ : state) ladder.load();
}
BENCHMARK(BM_LadderScreenLoadCold)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LadderScreenLoad(benchmark::State& state) {
    Ladder ladder(static_cast<int>(state.range(0)));
    ladder.load();
    for (auto _ : state) ladder.load();
}
// In progress at fight 4, and complete (its reports and the services' own writes included).
BENCHMARK(BM_LadderScreenLoad)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond);

void noop(bool) {}

// The ladder asks for its unlocks on every visit of a complete campaign: once unlocked, a report changes
// no row, so SQLite commits nothing to sync.
void BM_ServicesReportAchievementAgain(benchmark::State& state) {
    bench::BenchDir dir;
    LocalGameServices services(dir.path());
    services.signIn(noop);
    services.reportAchievement("fighterAchievement3", 100.0, noop);
    for (auto _ : state) services.reportAchievement("fighterAchievement3", 100.0, noop);
}
BENCHMARK(BM_ServicesReportAchievementAgain)->Unit(benchmark::kMicrosecond);

// A new record each time: one committed insert, as a completed campaign's score is.

void BM_ServicesReportScore(benchmark::State& state) {
    bench::BenchDir dir;
    LocalGameServices services(dir.path());
    services.signIn(noop);
    std::int64_t score = 1000;
    for (auto _ : state) services.reportScore(++score, "leaderboardMain", noop);
}
BENCHMARK(BM_ServicesReportScore)->Unit(benchmark::kMicrosecond);

// The floor: one prepared single-row insert committed on its own, WAL and synchronous FULL.
void BM_BareSqliteCommit(benchmark::State& state) {
    bench::BenchDir dir;
    sqlite3* db = nullptr;
    sqlite3_open((dir.path() + "/bare.db").c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                     "CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, v INTEGER NOT NULL)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t (v) VALUES (?1)", -1, &insert, nullptr);
    std::int64_t v = 0;
    for (auto _ : state) {
        sqlite3_bind_int64(insert, 1, ++v);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
}
BENCHMARK(BM_BareSqliteCommit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
