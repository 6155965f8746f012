// A screen's first visit with its pictures drawn by its load (on demand) or ahead of it, while another scene
// was shown (Engine::prepareScenesAhead): the load, its first frame and the first draw, headless with content
// prepared as a window prepares it. Each case runs in a fresh child process, so every picture is cold; the
// time is the child's own (manual time), the idle-core drawing ahead is left out of it as it is in play.
#include <filesystem>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include "data/SceneNames.h"
#include "data/StoredKeys.h"
#include "engine/ContentPreparer.h"
#include "engine/Engine.h"
#include "engine/Store.h"
#include "engine/World.h"
#include "frontend/FrontendScenes.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Milliseconds of one first visit of `scene`, measured in this process; negative on failure.
double firstVisit(const std::string& scene, bool ahead) {
    char pattern[] = "/tmp/zanfray-ahead-bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) return -1.0;
    const std::string dir = made;
    double ms = -1.0;
    {
        engine::Store store(dir);
        engine::Store::setCurrent(&store);
        store.setString(StoredKeys::arcadeOrNormal, StoredKeys::normal);
        store.setString(StoredKeys::soundOFFON, StoredKeys::off);
        store.setInt(StoredKeys::fighterChoose, 3);
        engine::Engine eng(engine::EngineConfig{.headless = true, .width = 1920, .height = 1080, .prepareContent = true});
        if (eng.init()) {
            registerFrontendScenes(eng);
            eng.registerScene("Waiting", [](engine::World& world) { world.createObject("Idle"); });
            eng.loadSceneNow("Waiting");
            eng.runFrame(kFrame);
            if (ahead) {
                eng.prepareScenesAhead({scene});
                while (eng.scenesAheadPending() > 0) eng.runFrame(kFrame);
                engine::ContentPreparer::finishAhead();
            }
            const Uint64 start = SDL_GetPerformanceCounter();
            eng.loadScene(scene);
            eng.runFrame(kFrame);  // the change: the scene is built and its pictures made or uploaded
            eng.runFrame(kFrame);  // its first frame
            eng.render();
            ms = (SDL_GetPerformanceCounter() - start) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
            if (eng.activeScene() != scene) ms = -1.0;
        }
        engine::Store::setCurrent(nullptr);
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return ms;
}

void visit(benchmark::State& state, const char* scene, bool ahead) {
    for (auto _ : state) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            close(pipeEnds[0]);
            const double ms = firstVisit(scene, ahead);
            const ssize_t wrote = write(pipeEnds[1], &ms, sizeof ms);
            _exit(wrote == sizeof ms ? 0 : 1);
        }
        close(pipeEnds[1]);
        double ms = -1.0;
        const ssize_t got = pid > 0 ? read(pipeEnds[0], &ms, sizeof ms) : 0;
        close(pipeEnds[0]);
        int status = 0;
        if (pid > 0) waitpid(pid, &status, 0);
        if (got != sizeof ms || ms < 0.0) {
            state.SkipWithError("the scene did not open in the child process");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}

void BM_FighterScreenFirstVisit(benchmark::State& state) { visit(state, SceneNames::chooseACharacter, state.range(0)); }
void BM_OpponentScreenFirstVisit(benchmark::State& state) { visit(state, SceneNames::chooseOponent, state.range(0)); }
void BM_ArenaScreenFirstVisit(benchmark::State& state) { visit(state, SceneNames::chooseBackground, state.range(0)); }
void BM_MenuFirstVisit(benchmark::State& state) { visit(state, SceneNames::firstScene, state.range(0)); }

// Argument 0: drawn by the load; 1: drawn ahead.
BENCHMARK(BM_FighterScreenFirstVisit)->ArgName("ahead")->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpponentScreenFirstVisit)->ArgName("ahead")->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArenaScreenFirstVisit)->ArgName("ahead")->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuFirstVisit)->ArgName("ahead")->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
