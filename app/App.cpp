#include "app/App.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <string_view>

#include "engine/DetMath.h"
#endif

#include "app/CommandLine.h"
#include "app/Scenes.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "ContentVersion.h"
#include "arcade/GameServicesClient.h"
#include "arcade/OnlineGameServices.h"
#include "data/SceneNames.h"
#include "data/SettingsStore.h"
#include "data/StoredKeys.h"
#include "engine/ContentCache.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Store.h"
#include "engine/Trace.h"
#include "engine/UI.h"
#include "frontend/IntroVideoCoding.h"
#include "match/PlayerBot.h"
#include "replay/Replay.h"
#include "replay/ReplayArchive.h"
#include "replay/ReplayRecorder.h"
#include "replay/ReplayWatch.h"
#include "replay/Resimulation.h"

namespace {

// What asked the run to stop: the signal's number, kStopAsked for requestStop, 0 while nothing did.
volatile std::sig_atomic_t g_stop = 0;
constexpr std::sig_atomic_t kStopAsked = -1;

extern "C" void onStopSignal(int signal) { g_stop = signal; }

void installSignalHandlers() {
    // Installed before SDL starts, so SDL keeps its hands off them.
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

void printError(const std::string& text) {
    const std::string line = "zanfray: " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

std::uint64_t timeSeed() {
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::random_device device;
    return now ^ (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

std::string knownScenes(const engine::Engine& engine) {
    std::string list;
    for (const std::string& name : engine.sceneNames()) {
        if (!list.empty()) list += ", ";
        list += name;
    }
    return list;
}

// Exit code of a run whose --screenshot could not be written.
[[maybe_unused]] constexpr int kScreenshotFailed = 4;  // the browser run has no screenshot at exit

// Half a headless frame, so --quit-after 1 is exactly 60 frames of 1/60 s.
constexpr double kTimeSlack = 1.0 / 120.0;

// Exit code of a replay that did not end as it was recorded.
constexpr int kReplayDiverged = 3;

/// Plays a replay headless to its end through the same entry the server uses; the trace (when asked
/// for) holds the replayed fight. 0 when it ended as recorded.
int playHeadless(const replay::Replay& recorded, const CommandLine& cl) {
    if (!cl.tracePath.empty() && !engine::Trace::open(cl.tracePath)) {
        printError("cannot write the trace file '" + engine::logValue(cl.tracePath) + "'");
        return 2;
    }
    const replay::Outcome outcome = replay::resimulate(recorded);
    engine::Trace::event("quit");
    engine::Trace::close();
    if (!outcome.error.empty() && !outcome.finished) {
        printError("the replay could not be played to its end: " + outcome.error);
        return kReplayDiverged;
    }
    char text[256];
    std::snprintf(text, sizeof text, "winner %s, time %.9g", outcome.winner.c_str(), static_cast<double>(outcome.time));
    if (!outcome.matches(recorded)) {
        char was[128];
        std::snprintf(was, sizeof was, "winner %s, time %.9g", recorded.winner.c_str(), static_cast<double>(recorded.time));
        printError(std::string("the replayed fight did not end as recorded (") + text + "; recorded " + was + ")");
        return kReplayDiverged;
    }
    std::printf("zanfray: the replayed fight ended as recorded: %s\n", text);
    return 0;
}

// The online services when a server is named: --services (a page's services=), else the store's
// "ServicesURL"; a page with neither uses its own site's server once that answers. Else the local client.
void installServices(const CommandLine& cl) {
    std::string address = cl.services;
    bool onlyOnceItAnswers = false;
    if (address.empty()) {
        const std::string stored = SettingsStore::GetString(StoredKeys::servicesURL);
        std::string problem;
        if (!stored.empty()) address = OnlineGameServices::normalizedAddress(stored, problem);
        if (!stored.empty() && address.empty())
            engine::debugLog(std::string("the stored \"") + StoredKeys::servicesURL + "\" is not used (" + problem +
                             "): " + engine::logValue(stored));
    }
#ifdef __EMSCRIPTEN__
    if (address.empty()) {
        std::string problem;
        address = OnlineGameServices::normalizedAddress(emscripten_run_script_string("location.origin"), problem);
        onlyOnceItAnswers = true;
    }
#endif
    if (!address.empty())
        GameServicesClient::setPlatform(std::make_unique<OnlineGameServices>(address, onlyOnceItAnswers));
}

#ifdef __EMSCRIPTEN__
// The engine whose frames the page is running, for the page's queries; null before and after.
engine::Engine* g_browserEngine = nullptr;

// The page's packed files (fonts, voices) may still be downloading behind the start-up movie, which needs
// none of them: every later screen waits for them under the page's loading notice.
bool g_filesPending = false;
bool g_waitShown = false;

bool holdForFiles(const std::string& scene) {
    const bool hold = g_filesPending && scene != startupSceneName;
    if (hold != g_waitShown) {
        g_waitShown = hold;
        EM_ASM({ if (Module.zanfrayWaitForFiles) Module.zanfrayWaitForFiles($0); }, hold ? 1 : 0);
    }
    return hold;
}

#endif

}  // namespace

#ifdef __EMSCRIPTEN__
/// For the page: its packed files are in the file system now.
extern "C" EMSCRIPTEN_KEEPALIVE void zanfray_files_arrived() { g_filesPending = false; }

/// For the page (and its tests): where the visible UI object of that name is drawn, as JSON
/// {"x","y","w","h"} in screen pixels from the top left plus the screen's "width" and "height"; "" when
/// there is no such object or no game running. The text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zanfray_place(const char* name) {
    static std::string text;
    text.clear();
    if (!g_browserEngine || !name) return text.c_str();
    engine::GameObject* o = ScriptRunner::findVisible(*g_browserEngine, name);
    if (!o) return text.c_str();
    const auto r = o->getComponent<engine::UIRect>()->screenRect();
    std::ostringstream out;
    out << "{\"x\":" << r.x << ",\"y\":" << r.y << ",\"w\":" << r.w << ",\"h\":" << r.h
        << ",\"width\":" << g_browserEngine->screenWidth() << ",\"height\":" << g_browserEngine->screenHeight()
        << "}";
    text = out.str();
    return text.c_str();
}

/// For the page (and its tests): the text the visible UI object of that name shows (a clock, a caption);
/// "" when there is no such object or it has no text. The text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zanfray_text(const char* name) {
    static std::string text;
    text.clear();
    if (!g_browserEngine || !name) return text.c_str();
    if (engine::GameObject* o = ScriptRunner::findVisible(*g_browserEngine, name))
        if (const auto* t = o->getComponent<engine::Text>()) text = t->text;
    return text.c_str();
}

/// For the page: the replay file of the run's last finished fight as base64; "" before one has finished.
/// The text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zanfray_last_replay() {
    static std::string text;
    text.clear();
    const std::vector<std::uint8_t>* file = ReplayArchive::lastFinished();
    if (!file) return text.c_str();
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < file->size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, file->size() - i);
        std::uint32_t v = static_cast<std::uint32_t>((*file)[i]) << 16;
        if (n > 1) v |= static_cast<std::uint32_t>((*file)[i + 1]) << 8;
        if (n > 2) v |= (*file)[i + 2];
        text += kDigits[(v >> 18) & 63];
        text += kDigits[(v >> 12) & 63];
        text += n > 1 ? kDigits[(v >> 6) & 63] : '=';
        text += n > 2 ? kDigits[v & 63] : '=';
    }
    return text.c_str();
}

/// For the page: the running game's time in seconds (it stands still while the game is paused); -1 when
/// no game runs.
extern "C" EMSCRIPTEN_KEEPALIVE double zanfray_game_time() {
    return g_browserEngine ? g_browserEngine->time() : -1.0;
}

/// For the browser tests: the deterministic math on float bits, to hold against the desktop's pinned table.
/// `function` is sin, cos, atan2 (y, x), exp or fmod (x, y); an unknown name gives the bits of a NaN.
extern "C" EMSCRIPTEN_KEEPALIVE std::uint32_t zanfray_det_math(const char* function, std::uint32_t a,
                                                               std::uint32_t b) {
    float x, y, r = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    const std::string_view f = function ? function : "";
    if (f == "sin") r = engine::DetMath::sin(x);
    if (f == "cos") r = engine::DetMath::cos(x);
    if (f == "atan2") r = engine::DetMath::atan2(x, y);
    if (f == "exp") r = engine::DetMath::exp(x);
    if (f == "fmod") r = engine::DetMath::fmod(x, y);
    std::uint32_t bits;
    std::memcpy(&bits, &r, sizeof bits);
    return bits;
}
#endif

void App::requestStop() { g_stop = kStopAsked; }

int App::run(const std::vector<std::string>& args) {
    std::string error;
    const std::optional<CommandLine> parsed = CommandLine::parse(args, std::getenv("ZANFRAY_DATA_DIR"), error);
    if (!parsed) {
        printError(error);
        std::fputc('\n', stderr);
        std::fputs(CommandLine::usage().c_str(), stderr);
        return 2;
    }
    const CommandLine& cl = *parsed;
    if (cl.help) {
        std::fputs(CommandLine::usage().c_str(), stdout);
        return 0;
    }

    // A bad script stops the run before anything starts.
    std::optional<std::vector<ScriptCommand>> commands;
    if (!cl.scriptPath.empty()) {
        commands = Script::load(cl.scriptPath, error);
        if (!commands) {
            printError(error);
            return 2;
        }
    }

    // A replay file is read whole and checked before anything starts; a refused one stops the run.
    std::optional<replay::Replay> recorded;
    if (!cl.replayPath.empty()) {
        recorded = replay::readFile(cl.replayPath, &error);
        if (!recorded) {
            printError(error);
            return 2;
        }
        if (cl.headless) {
            const int code = playHeadless(*recorded, cl);
#ifdef __EMSCRIPTEN__
            // main() tells the page of a failure; an ended re-simulation is told here.
            if (code == 0) EM_ASM({ if (Module.zanfrayEnded) Module.zanfrayEnded(0); });
#endif
            return code;
        }
    }

    installSignalHandlers();
    g_stop = 0;

    const std::uint64_t seed = cl.seeded ? cl.seed : timeSeed();
    engine::Random::seed(seed);
    engine::EngineConfig config;
    config.headless = cl.headless;
    config.fixedFrames = cl.fixedFrames;
    config.width = cl.width;
    config.height = cl.height;
    config.fullscreen = cl.fullscreen;
    config.seed = seed;
    config.seeded = true;
    auto engine = std::make_unique<engine::Engine>(config);

    registerGameScenes(*engine);
#ifdef __EMSCRIPTEN__
    g_filesPending = EM_ASM_INT({ return Module.zanfrayFilesPending && Module.zanfrayFilesPending() ? 1 : 0; }) != 0;
    engine->holdSceneLoad = holdForFiles;
#endif
    if (cl.autoplay) enableAutoplay(*engine);
    // Every fight is recorded; --replay-out keeps the last finished one on disk as it finishes.
    auto recorder = std::make_unique<replay::ReplayRecorder>(*engine);
    [[maybe_unused]] bool replayOutFailed = false;  // read only where --replay-out writes a file
#ifndef __EMSCRIPTEN__
    if (!cl.replayOutPath.empty()) {
        recorder->onFinished = [&cl, &replayOutFailed](const std::vector<std::uint8_t>& file) {
            std::string why;
            if (replay::writeFile(cl.replayOutPath, file, &why)) return;
            if (!replayOutFailed) printError(why);
            replayOutFailed = true;
        };
    }
#endif
    const std::string firstScene = cl.scene.empty() ? std::string(startupSceneName) : cl.scene;
    if (!engine->hasScene(firstScene)) {
        printError("unknown scene '" + engine::logValue(firstScene) +
                   "'; known scenes: " + knownScenes(*engine));
        return 2;
    }

    if (!cl.tracePath.empty() && !engine::Trace::open(cl.tracePath)) {
        printError("cannot write the trace file '" + engine::logValue(cl.tracePath) + "'");
        return 2;
    }

    std::unique_ptr<ScriptRunner> runner;
    if (commands) runner = std::make_unique<ScriptRunner>(*engine, std::move(*commands));
    bool quitTraced = false;
    engine::Trace::setListener([&](const std::string& ev) {
        if (ev == "quit") quitTraced = true;
        if (runner) runner->noteEvent(ev);
    });

    // The store outlives the engine, so objects that write on their way out still reach the file.
    const std::string dataDir = cl.dataDir.empty() ? engine::Store::defaultDataDir() : cl.dataDir;
    auto store = std::make_unique<engine::Store>(dataDir);
    engine::Store::setCurrent(store.get());
    installServices(cl);
    // Pictures and sounds an earlier run of this same content made are read back instead of made again.
#ifdef __EMSCRIPTEN__
    // The page gives the cache a browser folder of its own, copied apart from the progress.
    const std::string cacheDir = "/cache";
#else
    const std::string cacheDir = dataDir.empty() ? std::string() : dataDir + "/cache";
#endif
    if (!cacheDir.empty()) engine::ContentCache::open(cacheDir, ZANFRAY_CONTENT_VERSION);

    const auto shutdown = [&] {
        engine::Trace::close();
        engine::Trace::setListener({});
        replay::stopWatching();
        recorder.reset();
        runner.reset();
        engine.reset();
        engine::Store::setCurrent(nullptr);
        store.reset();
        engine::ContentCache::close();
    };

    if (!engine->init()) {
        shutdown();
        return 1;
    }
    if (recorded) {
        // A recorded fight in the window: the watch screen plays it, and the run ends when it is left.
        watchReplays({replay::encode(*recorded)}, "");
    } else {
        // The movie's decoder starts on a worker once the window is up (beside the window's start, loading
        // its libraries only slowed both); the first frame shows the movie's first picture as an earlier run
        // kept it.
        if (firstScene == startupSceneName) IntroVideoCoding::preloadMovie();
        engine->loadSceneNow(firstScene);
    }

#ifdef __EMSCRIPTEN__
    // A web page may not block: what the frames use moves to the heap, run() returns at once, and the end
    // of the run (exit code, screenshot, quit event, shutdown) happens after the last frame.
    struct BrowserRun {
        CommandLine cl;
        std::unique_ptr<engine::Engine> engine;
        std::unique_ptr<ScriptRunner> runner;
        std::unique_ptr<engine::Store> store;
        bool quitTraced = false;
        std::unique_ptr<replay::ReplayRecorder> recorder;
    };
    auto* web = new BrowserRun{cl, std::move(engine), std::move(runner), std::move(store), quitTraced,
                               std::move(recorder)};
    engine::Trace::setListener([web](const std::string& ev) {
        if (ev == "quit") web->quitTraced = true;
        if (web->runner) web->runner->noteEvent(ev);
    });
    engine::Engine* running = web->engine.get();
    g_browserEngine = running;
    running->runInBrowser(
        [web] {
            if (g_stop) return false;
            if (web->cl.quitAfterGiven && web->engine->runTime() + kTimeSlack >= web->cl.quitAfter) return false;
            return web->runner ? web->runner->beforeFrame() : true;
        },
        [web] {
            g_browserEngine = nullptr;
            const int code = web->runner ? web->runner->exitCode() : 0;
            if (!web->cl.screenshotPath.empty()) web->engine->screenshot(web->cl.screenshotPath);
            if (!web->quitTraced) engine::Trace::event("quit");
            engine::Trace::close();
            engine::Trace::setListener({});
            replay::stopWatching();
            web->recorder.reset();
            web->runner.reset();
            web->engine.reset();
            engine::Store::setCurrent(nullptr);
            web->store.reset();
            engine::ContentCache::close();
            delete web;
            EM_ASM({ if (Module.zanfrayEnded) Module.zanfrayEnded($0); }, code);
        });
    return 0;
#else
    engine->run([&] {
        if (g_stop) return false;
        if (cl.quitAfterGiven && engine->runTime() + kTimeSlack >= cl.quitAfter) return false;
        return runner ? runner->beforeFrame() : true;
    });

    // A stop by signal counts only while there was more to do: a script that ran to its end is a success.
    const int signal = g_stop;
    const bool unfinished = !runner || runner->status() == ScriptRunner::Status::Running;
    int code = runner ? runner->exitCode() : 0;
    if (unfinished && (signal == SIGINT || signal == SIGTERM)) code = 128 + signal;
    if (!cl.screenshotPath.empty() && !engine->screenshot(cl.screenshotPath)) {
        printError("cannot write the screenshot '" + engine::logValue(cl.screenshotPath) + "'");
        if (code == 0) code = kScreenshotFailed;
    }
    if (replayOutFailed && code == 0) code = kScreenshotFailed;
    if (!cl.replayOutPath.empty() && !ReplayArchive::lastFinished())
        printError("no fight finished in this run; --replay-out wrote nothing");
    if (!quitTraced) engine::Trace::event("quit");
    shutdown();
    return code;
#endif
}
