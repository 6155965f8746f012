#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/World.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class FrameLog;
class GameObject;
class InputTap;
class Physics;
class Sprite;
struct PointerEvent;
enum class PointerKind;
class RenderContext;
class Store;

struct EngineConfig {
    bool headless = false;
    /// Every frame is 1/60 s of game time whatever the display's timing, as headless: the same seed and
    /// input then give the same fight in a window or a browser as headless.
    bool fixedFrames = false;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::uint64_t seed = 0;
    bool seeded = false;
    std::string title = "Zanfray";
    /// Make a scene's pictures before its first frame even headless (a window always does; headless draws
    /// only for screenshots, so it otherwise draws them when first drawn).
    bool prepareContent = false;
};

/// Builds a scene's objects; registered by the scene's name.
using SceneBuilder = std::function<void(World&)>;

/// The engine: window or offscreen surface, the world, physics, the frame loop.
/// One per process at a time, reachable through current() (set by its constructor, cleared by its destructor).
class Engine {
public:
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// Opens SDL (video, controllers; audio only with a window), the window or offscreen surface, the
    /// renderer and the mixer. Returns false with a log line when the display cannot be opened.
    bool init();

    static Engine* current();

    World& world() { return *m_world; }
    Physics& physics() { return *m_physics; }
    const EngineConfig& config() const { return m_config; }
    bool headless() const { return m_config.headless; }

    // --- scenes ---
    void registerScene(const std::string& name, SceneBuilder builder);
    bool hasScene(const std::string& name) const;
    /// The builder registered under `name` (empty when none), so a caller can wrap it and register again.
    SceneBuilder sceneBuilder(const std::string& name) const;
    /// Every registered scene name, sorted.
    std::vector<std::string> sceneNames() const;
    /// Replaces the scene at the end of the frame (survivors stay). An unknown name logs and changes nothing.
    void loadScene(const std::string& name);
    /// Builds the scene now (start-up): objects awake in creation order, start at the next frame.
    void loadSceneNow(const std::string& name);
    const std::string& activeScene() const { return m_activeScene; }
    /// Runs `work` once at the next scene load, after the old scene's objects have ended and before the
    /// new scene is built (what a scene set up for itself is taken down there).
    void beforeNextBuild(std::function<void()> work) { m_beforeBuild.push_back(std::move(work)); }
    /// Gathers the named scenes' pictures ahead of their first load: one scene a frame is built into a
    /// scratch world (its objects never awake or start) and what it holds, shown objects first, is queued
    /// to be drawn on idle cores (ContentPreparer::prepareAhead). A scene is gathered once, unknown names
    /// are skipped. Loading a scene not asked for ahead (the fight) ends it: pictures drawn ahead and not
    /// shown by then drop their pixels, and the scenes may be asked for again. Nothing happens headless
    /// unless the config prepares content.
    void prepareScenesAhead(const std::vector<std::string>& names);
    /// Scenes asked for by prepareScenesAhead and not gathered yet.
    std::size_t scenesAheadPending() const { return m_scenesAhead.size(); }

    // --- time ---
    double time() const { return m_time; }           ///< game seconds since start
    float deltaTime() const { return m_deltaTime; }  ///< this frame's (or, inside a physics step, the step's) time
    std::int64_t frameCount() const { return m_frame; }
    /// What the physics steps are counted from: game time not yet stepped (under one step).
    float physicsAccumulator() const { return m_accumulator; }
    /// Sets the game clock and the physics steps' phase (a played-back fight starts as its recording did);
    /// call it while a scene is built, never inside a frame's object work.
    void setClock(double time, float physicsAccumulator) {
        m_time = time;
        m_accumulator = physicsAccumulator;
    }
    /// Game time plus the time of display frames that held the game (a paused replay): what a script's
    /// waits and --quit-after count, so they end while the game stands still.
    double runTime() const { return m_time + m_heldTime; }
    /// Frames plus display frames that held the game.
    std::int64_t runFrames() const { return m_frame + m_heldFrames; }

    /// One frame of `dt` seconds (capped at 0.33): input, physics steps, starts, updates, invokes,
    /// animators, audio, end-of-frame, render. Headless frames are 1/60 s.
    void runFrame(float dt);
    /// One display frame: as many game frames of `dt` as the input tap asks for (one without a tap); with
    /// none it only polls the events the tap allows and draws. run() and the browser's loop call it.
    void tick(float dt);
    /// Polls SDL events into Input and pointers (frame order step 1); runFrame calls it.
    void pollEvents();
    /// The main loop until quit: vsync-timed frames in a window, 1/60 s headless.
    /// `beforeFrame` runs before each frame (the script runner); returning false ends the loop.
    void run(const std::function<bool()>& beforeFrame = {});
#ifdef __EMSCRIPTEN__
    /// The browser's form of run(): frames on the page's animation-frame callback, returning at once.
    /// `beforeFrame` as in run(); `onEnd` runs once, after the last frame, when the loop ends.
    void runInBrowser(std::function<bool()> beforeFrame, std::function<void()> onEnd);
#endif

    void requestQuit() { m_quit = true; }
    bool quitRequested() const { return m_quit; }

    // --- pointers (mouse id 0, touch fingers their own ids) in screen pixels ---
    void pointerDown(int pointerId, float x, float y);
    void pointerMove(int pointerId, float x, float y);
    void pointerUp(int pointerId, float x, float y);
    /// While the input tap takes no live input (a recording plays), these three reach only the objects the
    /// tap allows: window events, scripts and components alike.
    ///
    /// Delivers a played-back pointer event straight to `target` (null: a press on nothing), with `point`
    /// in half sizes of the target's rectangle (of the screen without a target) and a release's `over` as
    /// recorded, so the layout on this screen cannot change what the handlers get. Not passed to the tap.
    void replayPointer(PointerKind kind, int pointerId, GameObject* target, Vec2 point, bool over);

    // --- input tap ---
    /// Registers the tap every input passes (see InputTap), or none with null; the caller owns it and
    /// clears it before it ends.
    void setInputTap(InputTap* tap) { m_tap = tap; }
    InputTap* inputTap() const { return m_tap; }

    // --- rendering ---
    int screenWidth() const { return m_width; }
    int screenHeight() const { return m_height; }
    /// Renders the current state (world by sorting order, then UI) and presents it. In a window, a frame
    /// that asks for a scene load presents itself before the load too, so what it shows (the screen's
    /// loading notice) is up while the next scene is built and its content made.
    void render();
    /// Writes the last rendered frame as PNG; false (logged) on failure.
    bool screenshot(const std::string& path);
    SDL_Renderer* sdlRenderer() const { return m_renderer; }

    /// Called after every physics step (tests hook here).
    std::function<void()> afterPhysicsStep;
    /// Asked at the end of a frame that has a scene load pending: true holds the load (asked again at the
    /// end of each later frame, the current scene going on meanwhile), false lets it run. A browser holds the
    /// screens that need files still downloading.
    std::function<bool(const std::string& scene)> holdSceneLoad;

private:
    /// Asks SDL to show a software renderer's frames straight on the window (before that renderer exists).
    static void directSoftwarePresent();
    void doLoad(const std::string& name);
    /// Presents the renderer's frame (and notes it in the frame log).
    void present();
    /// Makes what the scene's objects hold (ContentPreparer); after a load and after its first starts.
    void prepareContent();
    /// Gathers the next scene asked for ahead (one a frame, never in a load's frame); whether it did.
    bool gatherSceneAhead();
    /// Whether a load makes the scene's pictures (a window, or headless when the config asks).
    bool preparesPictures() const;
    /// A scene not asked for ahead has loaded: the look-ahead ends (see prepareScenesAhead).
    void endScenesAhead();
    /// A hold frame (the tap runs no game frame): live events the tap allows, then the picture.
    void holdFrame(float dt);
    /// Hands a pointer event to the tap (when there is one) before it is delivered.
    void tapPointer(PointerKind kind, int pointerId, Vec2 position);
    bool liveInputOff() const;

    EngineConfig m_config;
    std::unique_ptr<World> m_world;
    std::unique_ptr<Physics> m_physics;
    std::map<std::string, SceneBuilder> m_scenes;
    std::string m_activeScene;
    std::string m_pendingScene;
    std::vector<std::string> m_scenesAhead;     // asked for ahead, in order
    std::set<std::string> m_scenesGathered;     // asked for once already
    std::vector<std::weak_ptr<Sprite>> m_drawnAhead;  // queued ahead, dropped if unshown when that ends
    double m_time = 0.0;
    float m_deltaTime = 1.0f / 60.0f;
    float m_accumulator = 0.0f;
    std::int64_t m_frame = 0;
    double m_heldTime = 0.0;
    std::int64_t m_heldFrames = 0;
    bool m_quit = false;
    bool m_prepareAfterStarts = false;  // the scene loaded; its first starts may pick more content
    bool m_loadedThisFrame = false;     // the frame clock skips a load's wall time
    bool m_sdlUp = false;
    bool m_firstPresented = false;  // a window's first frame is on the screen
    int m_width = 1280;
    int m_height = 720;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Surface* m_surface = nullptr;
    std::unique_ptr<RenderContext> m_ctx;
    std::unique_ptr<FrameLog> m_frameLog;  // run()'s, while it runs
    InputTap* m_tap = nullptr;
    std::vector<std::function<void()>> m_beforeBuild;
};

/// Frame time and game time of the running engine.
class Time {
public:
    static float deltaTime();
    static double time();
    static std::int64_t frameCount();
    static constexpr float fixedDeltaTime = 0.02f;
};

/// Scene loading by name on the running engine.
class SceneLoader {
public:
    static void LoadScene(const std::string& name);
    static const std::string& activeScene();
};

}  // namespace engine
