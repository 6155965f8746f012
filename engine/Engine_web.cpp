// The browser's main loop: the page calls one frame per animation frame and the call returns to it, since
// a web page may not block (and without blocking there is no need for ASYNCIFY). The frame is the animation
// frame's own callback, with nothing of a general main loop's bookkeeping around it.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <memory>

#include "engine/Device.h"
#include "engine/DurableStorage.h"
#include "engine/Engine.h"
#include "engine/Render.h"

namespace engine {

namespace {

// Also every frame's time with fixed frames: the desktop's headless frame.
constexpr float kFallbackFrame = 1.0f / 60.0f;

struct BrowserLoop {
    Engine* engine = nullptr;
    std::function<bool()> beforeFrame;
    std::function<void()> onEnd;
    double last = 0.0;
    bool hidden = false;
};

BrowserLoop* g_loop = nullptr;

// Called from the last frame, which asks for no next one.
void endLoop(BrowserLoop* loop) {
    g_loop = nullptr;
    std::unique_ptr<BrowserLoop> owned(loop);
    if (owned->onEnd) owned->onEnd();
}

// `now`: the animation frame's time (performance.now()'s clock). True: call the next frame.
EM_BOOL browserFrame(double now, void* arg) {
    auto* loop = static_cast<BrowserLoop*>(arg);
    Engine& engine = *loop->engine;
    if (engine.quitRequested() || (loop->beforeFrame && !loop->beforeFrame()) || engine.quitRequested()) {
        endLoop(loop);
        return EM_FALSE;
    }
    // Browsers that keep calling frames for a hidden tab (some do, slowed) must not run the game on.
    if (loop->hidden) {
        loop->last = now;
        return EM_TRUE;
    }
    float dt = static_cast<float>((now - loop->last) / 1000.0);
    loop->last = now;
    if (!(dt > 0.0f) || engine.config().fixedFrames) dt = kFallbackFrame;
    engine.tick(dt);
    return EM_TRUE;
}

// A hidden tab pauses the game: no frame runs while it is hidden (the page suspends the sound), and the
// clock restarts on return so the time away is no game time.
EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (!g_loop) return EM_FALSE;
    g_loop->hidden = event->hidden != 0;
    g_loop->last = emscripten_get_now();
    // A fight does not go on when the player comes back: it waits paused.
    if (g_loop->hidden) Device::noteInterruption();
    // The page may not come back: content kept during a fight is copied now.
    if (g_loop->hidden) DurableStorage::pageHidden();
    return EM_FALSE;
}

}  // namespace

}  // namespace engine

/// For the page: the screen's safe area (env(safe-area-inset-*)), in canvas pixels from each edge.
extern "C" EMSCRIPTEN_KEEPALIVE void zanfray_set_safe_insets(double left, double top, double right,
                                                             double bottom) {
    engine::Screen::setSafeInsets({static_cast<float>(left), static_cast<float>(top),
                                   static_cast<float>(right), static_cast<float>(bottom)});
}

/// For the page: whether its turn hint covers the game (an upright phone).
extern "C" EMSCRIPTEN_KEEPALIVE void zanfray_set_covered(int covered) {
    engine::Device::setCovered(covered != 0);
}

namespace engine {

void Engine::runInBrowser(std::function<bool()> beforeFrame, std::function<void()> onEnd) {
    auto* loop = new BrowserLoop{this, std::move(beforeFrame), std::move(onEnd), emscripten_get_now(), false};
    g_loop = loop;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    // The browser's own frame rate; the caller returns normally.
    emscripten_request_animation_frame_loop(browserFrame, loop);
}

}  // namespace engine
