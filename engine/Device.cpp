#include "engine/Device.h"

#include <string_view>

#include <SDL2/SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/InputTap.h"
#include "engine/Log.h"
#include "engine/Trace.h"

namespace engine {

namespace {
constexpr float kVibrateStrength = 0.6f;
constexpr int kVibrateMilliseconds = 120;
}  // namespace

namespace {
unsigned g_interruptions = 0;
bool g_covered = false;
// What a recording being played made of them.
unsigned g_replayedInterruptions = 0;
bool g_replayedCovered = false;

InputTap* tap() {
    Engine* engine = Engine::current();
    return engine ? engine->inputTap() : nullptr;
}

bool replaying() {
    const InputTap* t = tap();
    return t && !t->takesLiveInput();
}
}  // namespace

void Device::noteInterruption() {
    ++g_interruptions;
    Trace::event("interrupted", {{"covered", g_covered}});
    if (InputTap* t = tap()) {
        if (!t->takesLiveInput()) t->liveInterruption();
        else t->device(static_cast<int>(Event::Interrupted), Input::inFrameWork());
    }
}

unsigned Device::interruptions() { return replaying() ? g_replayedInterruptions : g_interruptions; }

void Device::setCovered(bool covered) {
    if (covered == g_covered) return;
    g_covered = covered;
    if (covered) {
        ++g_interruptions;
        Trace::event("interrupted", {{"covered", true}});
    }
    if (InputTap* t = tap()) {
        if (!t->takesLiveInput()) {
            if (covered) t->liveInterruption();
        } else {
            t->device(static_cast<int>(covered ? Event::Covered : Event::Uncovered), Input::inFrameWork());
        }
    }
}

bool Device::covered() { return replaying() ? g_replayedCovered : g_covered; }

void Device::replayDevice(Event event) {
    if (event == Event::Uncovered) {
        g_replayedCovered = false;
        return;
    }
    if (event == Event::Covered) g_replayedCovered = true;
    ++g_replayedInterruptions;
    Trace::event("interrupted", {{"covered", g_replayedCovered}});
}

void Device::endReplayedDevice() { g_replayedCovered = false; }

void Device::vibrate() {
    Trace::event("vibrate");
    Input::rumble(kVibrateStrength, kVibrateMilliseconds);
#ifdef __EMSCRIPTEN__
    // A phone's own motor; browsers without it ignore the call. Before the page's first tap a browser
    // refuses it, and says so on its console each time: it is not asked then.
    EM_ASM({
        const ua = navigator.userActivation;
        if (navigator.vibrate && !(ua && !ua.hasBeenActive)) try { navigator.vibrate($0); } catch (e) {}
    }, kVibrateMilliseconds);
#endif
}

void Device::openURL(const std::string& url) {
    Trace::event("url", {{"url", url}});
    const Engine* engine = Engine::current();
    if (!engine || engine->headless()) return;
#ifdef __EMSCRIPTEN__
    // A browser knows no market: address (outside Android it opens a dead tab): the store's own web page
    // for it, which Android hands to the store app. A new tab that cannot reach back into the game's page;
    // the tap's user activation lets it open.
    static constexpr std::string_view kMarket = "market://details?";
    const std::string address = url.rfind(kMarket, 0) == 0
                                    ? "https://play.google.com/store/apps/details?" + url.substr(kMarket.size())
                                    : url;
    const int opened = EM_ASM_INT({
        try { window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer'); return 1; } catch (e) { return 0; }
    }, address.c_str());
    if (!opened) debugLog("cannot open " + url);
#else
    if (SDL_OpenURL(url.c_str()) != 0) debugLog("cannot open " + url + ": " + std::string(SDL_GetError()));
#endif
}

void Device::quit() {
    Trace::event("quit");
    if (Engine* engine = Engine::current()) engine->requestQuit();
}

bool Device::canQuit() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return true;
#endif
}

}  // namespace engine
