#include "engine/Engine.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/ContentList.h"
#include "engine/ContentPreparer.h"
#include "engine/Device.h"
#include "engine/FrameLog.h"
#include "engine/FrameParts.h"
#include "engine/Input.h"
#include "engine/InputTap.h"
#include "engine/Log.h"
#include "engine/Movie.h"
#include "engine/Physics.h"
#include "engine/Pixmap.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/SdlRenderContext.h"
#include "engine/Trace.h"
#include "engine/UI.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
constexpr float kMaxFrame = 0.33f;
constexpr int kMaxStepsPerFrame = 8;
constexpr float kHeadlessFrame = 1.0f / 60.0f;
constexpr int kFirstFingerId = 1000000;
}  // namespace

Engine::Engine(EngineConfig config)
    : m_config(std::move(config)), m_width(m_config.width), m_height(m_config.height) {
    g_current = this;
    ContentPreparer::limitWorkerHeaps();
    m_world = std::make_unique<World>();
    m_physics = std::make_unique<Physics>(*m_world);
    m_world->setClock([this] { return m_time; });
    m_world->onEnd = [this](GameObject& o) { m_physics->forget(o); };
    Trace::setClock([this] { return m_time; }, [this] { return m_frame; });
    if (m_config.seeded) Random::seed(m_config.seed);
}

Engine::~Engine() {
    if (m_window) SDL_HideWindow(m_window);  // the player asked to leave: the rest is unseen
    ContentPreparer::stopAhead();  // its threads draw pictures this engine's scenes hold; cancelled, not waited for
    Movie::stop();  // its picture lives on this engine's renderer
    Movie::dropPreloaded();
    m_world->clear();
    m_ctx.reset();
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_surface) SDL_FreeSurface(m_surface);
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_sdlUp) {
        AudioSystem::close();
        Input::shutdown();
        TTF_Quit();
        SDL_Quit();
    }
    Trace::setClock({}, {});
    m_physics.reset();
    m_world.reset();
    if (g_current == this) g_current = nullptr;
}

Engine* Engine::current() { return g_current; }

void Engine::directSoftwarePresent() { SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); }

bool Engine::init() {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    Uint32 systems = SDL_INIT_EVENTS;
    // Controllers start after the first frame is on the screen (present()): none is needed before it.
    if (!m_config.headless) systems |= SDL_INIT_VIDEO | SDL_INIT_AUDIO;
    if (SDL_Init(systems) != 0) {
        debugLog(std::string("cannot start SDL: ") + SDL_GetError());
        return false;
    }
    m_sdlUp = true;
    if (TTF_Init() != 0) debugLog(std::string("cannot start the font renderer: ") + TTF_GetError());

    if (m_config.headless) {
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, m_width, m_height, 32, SDL_PIXELFORMAT_RGBA32);
        if (m_surface) m_renderer = SDL_CreateSoftwareRenderer(m_surface);
    } else {
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (m_config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        m_window = SDL_CreateWindow(m_config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, m_width,
                                    m_height, flags);
        if (!m_window) {
            debugLog(std::string("cannot open a window: ") + SDL_GetError() + " (try --headless)");
            return false;
        }
        // The software renderer draws into the window's own pixels; showing those through a GPU texture
        // (SDL's default) only adds a copy a frame, a GL driver's start-up and its memory. A player's
        // SDL_FRAMEBUFFER_ACCELERATION still wins: the environment overrides a hint set here.
        const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
        if (driver && SDL_strcasecmp(driver, "software") == 0) directSoftwarePresent();
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!m_renderer) {
            directSoftwarePresent();
            m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
        }
        if (m_renderer) SDL_GetRendererOutputSize(m_renderer, &m_width, &m_height);
        AudioSystem::open();
    }
    if (!m_renderer) {
        debugLog(std::string("cannot create a renderer: ") + SDL_GetError());
        return false;
    }
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    m_ctx = std::make_unique<SdlRenderContext>(m_renderer);
    return true;
}

void Engine::registerScene(const std::string& name, SceneBuilder builder) { m_scenes[name] = std::move(builder); }

bool Engine::hasScene(const std::string& name) const { return m_scenes.count(name) != 0; }

SceneBuilder Engine::sceneBuilder(const std::string& name) const {
    const auto it = m_scenes.find(name);
    return it == m_scenes.end() ? SceneBuilder{} : it->second;
}

std::vector<std::string> Engine::sceneNames() const {
    std::vector<std::string> names;
    for (const auto& [name, builder] : m_scenes) names.push_back(name);
    return names;
}

void Engine::loadScene(const std::string& name) {
    if (!hasScene(name)) {
        debugLog("unknown scene '" + logValue(name) + "'");
        return;
    }
    m_pendingScene = name;
}

void Engine::loadSceneNow(const std::string& name) {
    if (!hasScene(name)) {
        debugLog("unknown scene '" + logValue(name) + "'");
        return;
    }
    m_world->endOfFrame(m_time, true);
    doLoad(name);
}

void Engine::doLoad(const std::string& name) {
    std::vector<std::function<void()>> work;
    work.swap(m_beforeBuild);
    for (const std::function<void()>& w : work) w();
    UISystem::reset();
    Text::dropQueued();
    m_activeScene = name;
    {
        World::BuildScope scope(*m_world);
        m_scenes[name](*m_world);
    }
    if (!m_scenesGathered.count(name)) endScenesAhead();
    prepareContent();
    m_prepareAfterStarts = true;
    m_loadedThisFrame = true;
    Trace::event("scene", {{"name", name}});
}

bool Engine::preparesPictures() const { return !m_config.headless || m_config.prepareContent; }

void Engine::prepareContent() {
    const bool pictures = preparesPictures();
    const bool sound = AudioSystem::isOpen();
    if (!pictures && !sound) return;
    ContentList content;
    ContentPreparer::collectWorld(*m_world, content);
    ContentPreparer::prepare(content, m_renderer, pictures, sound);
    // Texts are made on the frames that follow, one a frame (Text::prepareQueued): a hidden panel's then
    // shows without making its pictures in the frame it comes up.
    if (pictures)
        for (const Ref<Text>& text : content.texts())
            if (Text* t = text.get()) t->prepareLater(t->text, t->color);
    // Before a window's first frame, the memory goes back once that frame is on the screen (present()).
    if (!m_window || m_firstPresented) ContentPreparer::releaseFreedMemory();
}

void Engine::prepareScenesAhead(const std::vector<std::string>& names) {
    if (m_config.headless && !m_config.prepareContent) return;
    if (ContentPreparer::threadCount() <= 0) return;
    for (const std::string& name : names)
        if (hasScene(name) && m_scenesGathered.insert(name).second) m_scenesAhead.push_back(name);
}

void Engine::endScenesAhead() {
    if (m_scenesGathered.empty()) return;
    ContentPreparer::cancelAhead();
    // Before the new scene is prepared, so its own pictures and the ones dropped are never held at once;
    // what it shows of them is kept.
    ContentList shown;
    ContentPreparer::collectWorld(*m_world, shown);
    const std::set<const Sprite*> keep = [&] {
        std::set<const Sprite*> set;
        for (const SpriteRef& sprite : shown.sprites()) set.insert(sprite.get());
        return set;
    }();
    for (const std::weak_ptr<Sprite>& weak : m_drawnAhead)
        if (const std::shared_ptr<Sprite> sprite = weak.lock(); sprite && !keep.count(sprite.get()))
            sprite->dropUnshownPixels();
    m_drawnAhead.clear();
    m_scenesAhead.clear();
    m_scenesGathered.clear();
}

bool Engine::gatherSceneAhead() {
    if (m_scenesAhead.empty() || m_loadedThisFrame) return false;
    const std::string name = m_scenesAhead.front();
    m_scenesAhead.erase(m_scenesAhead.begin());
    ContentList content;
    {
        // Never awoken or started: the scratch scene touches nothing outside itself and ends unseen.
        World scratch;
        m_scenes[name](scratch);
        ContentPreparer::collectWorld(scratch, content);
    }
    for (const SpriteRef& sprite : content.sprites())
        if (!sprite->drawn()) m_drawnAhead.push_back(sprite);
    ContentPreparer::prepareAhead(content);
    return true;
}

void Engine::pollEvents() {
    if (!m_sdlUp) return;
    // Mouse positions come in window points; the screen is measured in renderer pixels (high DPI).
    float mouseScaleX = 1.0f, mouseScaleY = 1.0f;
    if (m_window) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(m_window, &ww, &wh);
        if (ww > 0 && wh > 0) {
            mouseScaleX = static_cast<float>(m_width) / static_cast<float>(ww);
            mouseScaleY = static_cast<float>(m_height) / static_cast<float>(wh);
        }
    }
    const bool liveOff = liveInputOff();
    Input::setLiveControllersIgnored(liveOff);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (liveOff && (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP)) {
            // A played-back fight hears no live key; the tap may have shortcuts of its own.
            if (!e.key.repeat) m_tap->liveKey(SDL_GetKeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            continue;
        }
        Input::handleEvent(e);
        switch (e.type) {
            case SDL_QUIT:
                Trace::event("quit");
                m_quit = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                Device::noteInterruption();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) Device::noteInterruption();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    pointerDown(0, e.button.x * mouseScaleX, e.button.y * mouseScaleY);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    pointerUp(0, e.button.x * mouseScaleX, e.button.y * mouseScaleY);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK))
                    pointerMove(0, e.motion.x * mouseScaleX, e.motion.y * mouseScaleY);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                // Fingers get ids of their own above the mouse (0) and the ids scripts and bots press with.
                const int id = kFirstFingerId +
                               static_cast<int>(static_cast<unsigned long long>(e.tfinger.fingerId) % 1000000ull);
                const float x = e.tfinger.x * static_cast<float>(m_width);
                const float y = e.tfinger.y * static_cast<float>(m_height);
                if (e.type == SDL_FINGERDOWN) pointerDown(id, x, y);
                else if (e.type == SDL_FINGERUP) pointerUp(id, x, y);
                else pointerMove(id, x, y);
                break;
            }
            default:
                break;
        }
    }
    if (m_window && m_renderer) SDL_GetRendererOutputSize(m_renderer, &m_width, &m_height);
}

bool Engine::liveInputOff() const { return m_tap && !m_tap->takesLiveInput(); }

void Engine::tapPointer(PointerKind kind, int pointerId, Vec2 position) {
    if (!m_tap) return;
    GameObject* target =
        kind == PointerKind::Down ? UISystem::targetAt(*m_world, position) : UISystem::pressTarget(pointerId);
    if (kind != PointerKind::Down && !target) return;  // a pointer that holds nothing reaches no handler
    Vec2 point{};
    const UIRect* rect = target ? target->getComponent<UIRect>() : nullptr;
    if (!rect || !rect->eventPoint(PointerEvent{pointerId, position, nullptr}, point)) {
        const float w = static_cast<float>(std::max(m_width, 1)), h = static_cast<float>(std::max(m_height, 1));
        point = {position.x / w * 2.0f - 1.0f, 1.0f - position.y / h * 2.0f};
    }
    const bool over = kind == PointerKind::Up && UISystem::targetAt(*m_world, position) == target;
    m_tap->pointer(kind, pointerId, target, point, over, Input::inFrameWork());
}

void Engine::pointerDown(int pointerId, float x, float y) {
    if (Movie::playing()) return;  // the held game takes no touch (releases still come, so no press sticks)
    if (liveInputOff()) {
        // Only what the tap allows (its own controls); such a press is no press of the game's.
        if (GameObject* target = UISystem::targetAt(*m_world, {x, y}); m_tap->allowsLivePress(target))
            UISystem::pressOn(*m_world, target, PointerEvent{pointerId, {x, y}, nullptr});
        return;
    }
    tapPointer(PointerKind::Down, pointerId, {x, y});
    Input::notePrimaryPress();
    UISystem::pointerDown(*m_world, PointerEvent{pointerId, {x, y}, nullptr});
}

void Engine::pointerMove(int pointerId, float x, float y) {
    if (Movie::playing()) return;
    if (!liveInputOff()) tapPointer(PointerKind::Move, pointerId, {x, y});
    UISystem::pointerMove(*m_world, PointerEvent{pointerId, {x, y}, nullptr});
}

void Engine::pointerUp(int pointerId, float x, float y) {
    if (!liveInputOff()) tapPointer(PointerKind::Up, pointerId, {x, y});
    UISystem::pointerUp(*m_world, PointerEvent{pointerId, {x, y}, nullptr});
}

void Engine::replayPointer(PointerKind kind, int pointerId, GameObject* target, Vec2 point, bool over) {
    if (Movie::playing() && kind != PointerKind::Up) return;
    PointerEvent e{pointerId, {}, nullptr};
    e.replayed = true;
    e.rectPoint = point;
    e.over = over;
    const UIRect* rect = target ? target->getComponent<UIRect>() : nullptr;
    if (rect) {
        e.position = rect->screenPointAt(point);
    } else {
        e.position = {(point.x + 1.0f) * 0.5f * static_cast<float>(m_width),
                      (1.0f - point.y) * 0.5f * static_cast<float>(m_height)};
    }
    switch (kind) {
        case PointerKind::Down:
            Input::notePrimaryPress();
            UISystem::pressOn(*m_world, target, e);
            break;
        case PointerKind::Move:
            UISystem::pointerMove(*m_world, e);
            break;
        case PointerKind::Up:
            UISystem::pointerUp(*m_world, e);
            break;
    }
}

void Engine::tick(float dt) {
    const int frames = m_tap ? m_tap->gameFramesPerTick() : 1;
    if (frames <= 0) {
        holdFrame(dt);
        return;
    }
    for (int i = 0; i < frames && !m_quit; ++i) runFrame(dt);
}

void Engine::holdFrame(float dt) {
    m_heldTime += std::isnan(dt) ? 0.0f : std::clamp(dt, 0.0f, kMaxFrame);
    ++m_heldFrames;
    pollEvents();
    if (!m_config.headless) render();
}

void Engine::runFrame(float dt) {
    // NaN would poison the game clock for good (every later comparison fails): it counts as no time.
    dt = std::isnan(dt) ? 0.0f : std::clamp(dt, 0.0f, kMaxFrame);
    if (m_tap) {
        // The step the frame runs with: a recorder keeps it, a player gives the recorded one.
        dt = m_tap->frameBegins(dt);
        dt = std::isnan(dt) ? 0.0f : std::clamp(dt, 0.0f, kMaxFrame);
    }
    ++m_frame;
    m_time += dt;
    m_loadedThisFrame = false;
    m_deltaTime = dt;

    // (1) input; key and button edges act here, before the physics, as a pointer press does
    pollEvents();
    Input::dispatchEdges();
    FrameParts::mark(FrameParts::Events);

    // A playing movie holds the game's frames: only the clock, the input and the movie go on. A desktop skips
    // it with Escape, Enter or a controller's Start; touch never does.
    if (Movie::playing()) {
        if (Input::keyDown("Escape") || Input::keyDown("Return") || Input::padDown(PadButton::Start)) Movie::stop();
        if (Movie::playing() && !m_ctx) Movie::stop();  // nothing to show it on
        if (Movie::playing()) {
            Movie::frame(dt, *m_ctx);
            if (!m_config.headless) present();
            gatherSceneAhead();
            Input::beginFrame();
            if (m_tap) m_tap->frameEnds();
            return;
        }
    }

    // (2) physics at a fixed step from the accumulator
    m_accumulator += dt;
    int steps = 0;
    while (m_accumulator >= Physics::kStep - 1e-5f && steps < kMaxStepsPerFrame) {
        m_deltaTime = Physics::kStep;
        m_world->runFixedUpdates();
        m_physics->step();
        if (afterPhysicsStep) afterPhysicsStep();
        m_accumulator -= Physics::kStep;
        ++steps;
        FrameParts::step();
    }
    if (steps == kMaxStepsPerFrame) m_accumulator = 0.0f;
    m_deltaTime = dt;
    FrameParts::mark(FrameParts::Steps);

    // (3) starts, then updates in creation order
    Input::enterFrameWork();
    m_world->runStarts();
    if (m_prepareAfterStarts) {
        // A scene's first starts set what it shows (the chosen arena, the fighters): made before any update.
        m_prepareAfterStarts = false;
        m_loadedThisFrame = true;
        FrameParts::mark(FrameParts::Update);
        prepareContent();
        FrameParts::mark(FrameParts::Load);
    }
    m_world->runUpdates();
    // (4) due operations
    m_world->runDueInvokes(m_time);
    // (5) animators, (6) audio
    advanceAnimators(*m_world, dt);
    FrameParts::mark(FrameParts::Update);
    advanceAudioSources(*m_world, dt);
    FrameParts::mark(FrameParts::Audio);
    // (7) end-of-frame destruction and a requested scene load
    // Taken before the old scene ends: a load its onDestroy asks for is the next frame's, not this one's.
    std::string load = std::move(m_pendingScene);
    m_pendingScene.clear();
    if (!load.empty() && holdSceneLoad && holdSceneLoad(load)) m_pendingScene = std::move(load), load.clear();
    // In a window the frame that asked for the load is shown first: what it shows (the loading notice a
    // screen puts up with the request) is on the screen while the load runs. Before the end of the frame,
    // which takes the old scene down.
    if (!load.empty() && !m_config.headless) render();
    m_world->endOfFrame(m_time, !load.empty());
    if (!load.empty()) doLoad(load);
    FrameParts::mark(load.empty() ? FrameParts::Update : FrameParts::Load);
    // (8) render (headless renders only for screenshots)
    if (!m_config.headless) render();
    // Work ahead of need, after the frame is shown: a scene gathered, or else a text's picture made.
    if (!gatherSceneAhead() && !m_loadedThisFrame && preparesPictures()) Text::prepareQueued(m_renderer);
    FrameParts::mark(FrameParts::Ahead);
    Input::beginFrame();
    if (m_tap) m_tap->frameEnds();
    FrameParts::mark(FrameParts::Update);
}

void Engine::run(const std::function<bool()>& beforeFrame) {
    m_frameLog = std::make_unique<FrameLog>();
    FrameLog& frameLog = *m_frameLog;
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    while (!m_quit) {
        if (beforeFrame && !beforeFrame()) break;
        if (m_quit) break;
        float dt = kHeadlessFrame;
        if (!m_config.headless) {
            const Uint64 now = SDL_GetPerformanceCounter();
            const float measured = static_cast<float>((now - last) / freq);
            last = now;
            if (!m_config.fixedFrames && measured > 0.0f) dt = measured;
        }
        const Uint64 frameStart = SDL_GetPerformanceCounter();
        frameLog.begin();
        m_loadedThisFrame = false;
        tick(dt);
        if (!m_config.headless) {
            if (frameLog.on()) {
                frameLog.frame(m_frame, (SDL_GetPerformanceCounter() - frameStart) * 1000.0 / freq, m_activeScene,
                               m_loadedThisFrame);
            }
            // A load's wall time is not play: the next frame measures from here, so physics does not catch up.
            if (m_loadedThisFrame) last = SDL_GetPerformanceCounter();
            // Without vsync, hold the frame to about 60 a second.
            const double spent = (SDL_GetPerformanceCounter() - frameStart) / freq;
            if (spent < kHeadlessFrame * 0.9) SDL_Delay(static_cast<Uint32>((kHeadlessFrame - spent) * 1000.0 * 0.9));
        }
    }
    m_frameLog.reset();
}

void Engine::render() {
    if (!m_renderer || !m_ctx) return;
    FrameParts::mark(FrameParts::Update);
    if (Movie::playing()) {
        Movie::frame(0.0f, *m_ctx);
    } else {
        renderWorld(*m_world, *m_ctx);
        UISystem::draw(*m_world, *m_ctx);
    }
    present();
}

void Engine::present() {
    FrameParts::mark(FrameParts::Draw);
    SDL_RenderPresent(m_renderer);
    FrameParts::mark(FrameParts::Present);
    if (m_frameLog) m_frameLog->presented(m_frame);
    if (m_window && !m_firstPresented) {
        // What the first frame did not need. Controllers plugged in announce themselves as they open, as
        // at any start.
        m_firstPresented = true;
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) != 0)
            debugLog(std::string("cannot start the game controllers: ") + SDL_GetError());
        Input::openControllers();
        ContentPreparer::releaseFreedMemory();
    }
}

bool Engine::screenshot(const std::string& path) {
    if (!m_renderer) {
        debugLog("cannot take a screenshot without a renderer");
        return false;
    }
    render();
    Pixmap pixmap(m_width, m_height);
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixmap.rgba.data(), m_width * 4) != 0) {
        debugLog(std::string("cannot read the frame: ") + SDL_GetError());
        return false;
    }
    return savePng(pixmap, path);
}

float Time::deltaTime() { return g_current ? g_current->deltaTime() : 1.0f / 60.0f; }
double Time::time() { return g_current ? g_current->time() : 0.0; }
std::int64_t Time::frameCount() { return g_current ? g_current->frameCount() : 0; }

void SceneLoader::LoadScene(const std::string& name) {
    if (g_current) g_current->loadScene(name);
}

const std::string& SceneLoader::activeScene() {
    static const std::string none;
    return g_current ? g_current->activeScene() : none;
}

}  // namespace engine
