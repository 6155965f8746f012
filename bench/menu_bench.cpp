// How fast the game's front door opens: the whole process from start to its first menu frame (the real
// binary, headless, at phone screen sizes), and the menu's build plus one frame once its art is drawn.
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/Store.h"

#include "data/SceneNames.h"
#include "frontend/MenuScenes.h"

// POSIX leaves this declaration to the program; it is handed to posix_spawn so that the game
// inherits the benchmark's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The game binary sits one folder above the benchmarks in the build tree.
fs::path gameBinary() {
    // With an error code a failed read does not throw: the path comes back empty and the result is
    // just the relative name "zanfray".
    std::error_code ec;
    // The link names the running executable, so the working directory does not matter:
    // build/bench/menu_bench leads to build/zanfray.
    return fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "zanfray";
}

// Each iteration spawns the game and waits for its exit, so the time covers process creation and
// shutdown as well as the menu.
void BM_ProcessStartToFirstMenuFrame(benchmark::State& state) {
    const fs::path binary = gameBinary();
    // The process id keeps simultaneous runs apart. All iterations of one window size share the
    // directory, which is removed after the loop.
    const fs::path dataDir = fs::temp_directory_path() / ("zanfray-menu-bench-" + std::to_string(getpid()));
    const std::string window = std::to_string(state.range(0)) + "x" + std::to_string(state.range(1));
    std::vector<std::string> args = {binary.string(), "--headless", "--data-dir",   dataDir.string(),
                                     "--scene",       "FirstScene", "--quit-after", "0.02",
                                     "--window",      window};
    // These pointers lead into the strings of args, which must neither change nor go away while
    // argv is in use; posix_spawn needs the closing null.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        pid_t pid = 0;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 0, 0);
        // The error number is the return value itself, and the path is used as given, without a
        // PATH search.
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            state.SkipWithError("cannot start the game binary");
            break;
        }
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        waitpid(pid, &status, 0);
        // A game ended by a signal has no exit code, so WIFEXITED is tested first; either kind of
        // failure ends the benchmark.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the game did not exit cleanly");
            break;
        }
    }
    std::error_code ec;
    fs::remove_all(dataDir, ec);
}
// Wall time is needed because the work happens in the child, which this process's CPU time leaves
// out.
BENCHMARK(BM_ProcessStartToFirstMenuFrame)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Args({2520, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

void BM_MenuBuildAndFirstFrame(benchmark::State& state) {
    const fs::path dataDir =
        fs::temp_directory_path() / ("zanfray-menu-bench-warm-" + std::to_string(getpid()));
    engine::Store store(dataDir.string());
    engine::Store::setCurrent(&store);
    engine::EngineConfig config;
    config.headless = true;
    config.width = 1920;
    config.height = 1080;
    engine::Engine engine(config);
    if (!engine.init()) {
        state.SkipWithError("no headless engine");
        return;
    }
    registerMenuScenes(engine);
    engine.loadSceneNow(SceneNames::firstScene);
    engine.runFrame(1.0f / 60.0f);  // the art is drawn once per process
    // Reloading the same scene rebuilds the menu each time; render() is not called, so drawing to
    // the screen is not in the figure.
    for (auto _ : state) {
        engine.loadSceneNow(SceneNames::firstScene);
        engine.runFrame(1.0f / 60.0f);
    }
    // The current store is a pointer to a local, so it is cleared before that local goes out of
    // scope.
    engine::Store::setCurrent(nullptr);
    std::error_code ec;
    fs::remove_all(dataDir, ec);
}
BENCHMARK(BM_MenuBuildAndFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
