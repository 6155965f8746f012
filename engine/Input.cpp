/*
 * Turns SDL events, scripted input and played-back input into one shared state that the game reads
 * by frame. Keys pass through setKey() and pad changes through setPadButton() and setPadAxis(),
 * which drop non-changes, record press and release edges, and report each change to the engine's
 * input tap. A frame runs beginFrame() to clear the old edges, then handleEvent() for new ones,
 * then dispatchEdges(), then enterFrameWork(). Held keys, buttons and sticks carry over from frame
 * to frame. Reads merge the keyboard with the controllers by taking the strongest value.
 */
#include "engine/Input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

#include <SDL2/SDL.h>

#include "engine/Engine.h"
#include "engine/InputTap.h"
#include "engine/Log.h"

namespace engine {

namespace {

constexpr float kStickDeadZone = 0.25f;
constexpr int kPadButtons = static_cast<int>(PadButton::Count);

// Negative, so it cannot clash with a real pad: openController() refuses ids below 0.
constexpr SDL_JoystickID kVirtualPad = -1;  // the played-back controller

struct Pad {
    SDL_GameController* controller = nullptr;  // null for the virtual one
    std::array<bool, kPadButtons> held{};
    std::array<int, 2> stick{};  // left stick x, y as SDL reports them
};

struct State {
    std::set<SDL_Keycode> held;
    // Edges are separate from held: a key pressed and released between two beginFrame() calls is
    // in both down and up, yet no longer in held.
    std::set<SDL_Keycode> down;
    std::set<SDL_Keycode> up;
    std::map<SDL_JoystickID, Pad> pads;
    // One edge array for all pads together, so a press on one pad is seen even if another already
    // holds that button.
    std::array<bool, kPadButtons> padDown{};
    std::array<bool, kPadButtons> padUp{};
    std::map<int, std::function<void()>> edgeHandlers;  // by id: ids grow, so the map keeps the order added
    int nextEdgeHandler = 1;
    bool primaryPressed = false;
    bool primaryPending = false;  // a press that came after this frame's updates began: counts next frame
    bool inFrame = false;
    bool liveIgnored = false;
};

// Built on first use, so it is ready whatever the order in which other static objects are
// initialised.
State& state() {
    static State s;
    return s;
}

// Tries the name as a key first, then as a physical scancode. If both fail it returns
// SDLK_UNKNOWN, which setKey() never stores, so a misspelt name simply reads as not pressed.
SDL_Keycode keycodeOf(const std::string& name) {
    SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
    if (key == SDLK_UNKNOWN) {
        const SDL_Scancode sc = SDL_GetScancodeFromName(name.c_str());
        if (sc != SDL_SCANCODE_UNKNOWN) key = SDL_SCANCODE_TO_KEYCODE(sc);
    }
    return key;
}

// Translates SDL's button number to our index; -1 marks a button the game does not bind, and
// handleEvent() drops it.
int padIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_A:
            return static_cast<int>(PadButton::A);
        case SDL_CONTROLLER_BUTTON_B:
            return static_cast<int>(PadButton::B);
        case SDL_CONTROLLER_BUTTON_X:
            return static_cast<int>(PadButton::X);
        case SDL_CONTROLLER_BUTTON_Y:
            return static_cast<int>(PadButton::Y);
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return static_cast<int>(PadButton::LeftShoulder);
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return static_cast<int>(PadButton::RightShoulder);
        case SDL_CONTROLLER_BUTTON_START:
            return static_cast<int>(PadButton::Start);
        case SDL_CONTROLLER_BUTTON_BACK:
            return static_cast<int>(PadButton::Back);
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return static_cast<int>(PadButton::DpadUp);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return static_cast<int>(PadButton::DpadDown);
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return static_cast<int>(PadButton::DpadLeft);
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return static_cast<int>(PadButton::DpadRight);
        default:
            return -1;
    }
}

InputTap* tap() {
    Engine* engine = Engine::current();
    return engine ? engine->inputTap() : nullptr;
}

/// Whether reads count this controller (the plugged-in ones are idle while a recording plays).
bool counts(const Pad& pad) { return !pad.controller || !state().liveIgnored; }

/// Stick value in [-1, 1] with the dead zone cut out and the rest rescaled, so the ramp starts at 0.
float stick(const Pad& pad, int axis) {
    // SDL's range is -32768 to 32767, so full left comes out just past -1 and needs the clamp. For
    // example, 8000 is about 0.24 and reads 0, while 20000 is about 0.61 and becomes (0.61 - 0.25)
    // / 0.75, about 0.48.
    const float raw = std::clamp(static_cast<float>(pad.stick[static_cast<size_t>(axis)]) / 32767.0f, -1.0f, 1.0f);
    const float mag = std::fabs(raw);
    if (mag < kStickDeadZone) return 0.0f;
    return std::copysign((mag - kStickDeadZone) / (1.0f - kStickDeadZone), raw);
}

/// Keeps the value of larger magnitude (the first on a tie).
void widen(float& current, float candidate) {
    if (std::fabs(candidate) > std::fabs(current)) current = candidate;
}

bool held(SDL_Keycode key) { return state().held.count(key) != 0; }

void openController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // The same pad can arrive both from openControllers() and from SDL's own device-added event;
    // the id check keeps it from being opened twice.
    if (id < 0 || state().pads.count(id)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        debugLog(std::string("cannot open game controller: ") + SDL_GetError());
        return;
    }
    Pad& pad = state().pads[id];
    pad.controller = controller;
    // Reads where the stick stands now, since SDL sends motion events only when it moves.
    pad.stick = {SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX),
                 SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY)};
}

void closeController(SDL_JoystickID id) {
    auto it = state().pads.find(id);
    if (it == state().pads.end()) return;
    // Buttons held on a pad that goes away count as released, so no hold stays stuck.
    for (int b = 0; b < kPadButtons; ++b) {
        if (!it->second.held[b]) continue;
        state().padUp[b] = true;
        if (InputTap* t = tap()) t->padButton(b, false, state().inFrame);
    }
    SDL_GameControllerClose(it->second.controller);
    state().pads.erase(it);
}

// The set's own result tells whether anything changed: a second press of a held key inserts
// nothing, so it makes neither an edge nor a tap call. The same goes for releasing a key that is
// not held.
void setKey(SDL_Keycode key, bool down) {
    if (key == SDLK_UNKNOWN) return;
    State& s = state();
    bool changed = false;
    if (down) {
        if ((changed = s.held.insert(key).second)) s.down.insert(key);
    } else if ((changed = s.held.erase(key) != 0)) {
        s.up.insert(key);
    }
    if (InputTap* t = tap(); t && changed) t->key(SDL_GetKeyName(key), down, s.inFrame);
}

void setPadButton(Pad& pad, int b, bool down) {
    State& s = state();
    // Without this check, repeating a state would raise a false edge; releaseAll() relies on it
    // when it releases every button, held or not.
    if (pad.held[static_cast<size_t>(b)] == down) return;
    pad.held[static_cast<size_t>(b)] = down;
    (down ? s.padDown : s.padUp)[static_cast<size_t>(b)] = true;
    if (InputTap* t = tap()) t->padButton(b, down, s.inFrame);
}

void setPadAxis(Pad& pad, int axis, int value) {
    // The only range check on the axis: injectPadAxis() passes its number on unchecked, and stick
    // has just two entries.
    if (axis < 0 || axis > 1 || pad.stick[static_cast<size_t>(axis)] == value) return;
    pad.stick[static_cast<size_t>(axis)] = value;
    if (InputTap* t = tap()) t->padAxis(axis, value, state().inFrame);
}

}  // namespace

float Input::getAxis(const std::string& name) {
    const bool horizontal = name == "Horizontal";
    if (!horizontal && name != "Vertical") return 0.0f;
    // Opposite keys cancel to 0, which leaves the controllers free to decide. With D held the
    // value is 1, and a stick pushed fully left (-1) only ties, so the keyboard wins.
    const bool neg = horizontal ? (held(SDLK_a) || held(SDLK_LEFT)) : (held(SDLK_s) || held(SDLK_DOWN));
    const bool pos = horizontal ? (held(SDLK_d) || held(SDLK_RIGHT)) : (held(SDLK_w) || held(SDLK_UP));
    float value = (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
    if (horizontal) {
        for (const auto& [id, pad] : state().pads) {
            if (!counts(pad)) continue;
            widen(value, stick(pad, 0));
            const bool l = pad.held[static_cast<int>(PadButton::DpadLeft)];
            const bool r = pad.held[static_cast<int>(PadButton::DpadRight)];
            widen(value, (r ? 1.0f : 0.0f) - (l ? 1.0f : 0.0f));
        }
    } else {
        // padVertical() has already merged the sticks and d-pads, with up positive.
        widen(value, padVertical());
    }
    return value;
}

bool Input::key(const std::string& sdlKeyName) { return held(keycodeOf(sdlKeyName)); }

bool Input::keyDown(const std::string& sdlKeyName) { return state().down.count(keycodeOf(sdlKeyName)) != 0; }

bool Input::keyUp(const std::string& sdlKeyName) { return state().up.count(keycodeOf(sdlKeyName)) != 0; }

bool Input::pad(PadButton b) {
    const int i = static_cast<int>(b);
    // Guards the array index, since Count or a cast integer would fall outside it.
    if (i < 0 || i >= kPadButtons) return false;
    for (const auto& [id, p] : state().pads)
        if (counts(p) && p.held[i]) return true;
    return false;
}

bool Input::padDown(PadButton b) {
    const int i = static_cast<int>(b);
    return i >= 0 && i < kPadButtons && state().padDown[i];
}

bool Input::padUp(PadButton b) {
    const int i = static_cast<int>(b);
    return i >= 0 && i < kPadButtons && state().padUp[i];
}

float Input::padVertical() {
    float value = 0.0f;
    for (const auto& [id, pad] : state().pads) {
        if (!counts(pad)) continue;
        // SDL's stick y grows downwards.
        widen(value, -stick(pad, 1));
        const bool u = pad.held[static_cast<int>(PadButton::DpadUp)];
        const bool d = pad.held[static_cast<int>(PadButton::DpadDown)];
        widen(value, (u ? 1.0f : 0.0f) - (d ? 1.0f : 0.0f));
    }
    return value;
}

bool Input::primaryPressedThisFrame() { return state().primaryPressed; }

// Must run before the frame's events are fed in, or it would wipe their edges. A pointer press
// noted during frame 5's object work sits in primaryPending, becomes primaryPressed here for frame
// 6, and is gone in frame 7.
void Input::beginFrame() {
    State& s = state();
    s.down.clear();
    s.up.clear();
    s.padDown.fill(false);
    s.padUp.fill(false);
    s.primaryPressed = s.primaryPending;
    s.primaryPending = false;
    s.inFrame = false;
}

void Input::enterFrameWork() { state().inFrame = true; }

bool Input::inFrameWork() { return state().inFrame; }

int Input::addEdgeHandler(std::function<void()> handler) {
    State& s = state();
    const int id = s.nextEdgeHandler++;
    s.edgeHandlers.emplace(id, std::move(handler));
    return id;
}

void Input::removeEdgeHandler(int id) { state().edgeHandlers.erase(id); }

void Input::dispatchEdges() {
    // By id, looked up afresh each time: a handler may remove itself or others, or add new ones (which
    // run from the next frame on).
    State& s = state();
    // Ids only grow, so anything added during this pass has an id of at least end and is left for
    // the next frame.
    const int end = s.nextEdgeHandler;
    for (auto it = s.edgeHandlers.begin(); it != s.edgeHandlers.end() && it->first < end;) {
        const int id = it->first;
        const std::function<void()> handler = it->second;  // a copy: the handler may remove its own entry
        handler();
        // Searches by id because the handler may have erased its own entry, which would invalidate
        // the iterator. With handlers 1, 2 and 3, if 1 removes 2 and adds 4, the next is 3, and
        // then 4 stops the loop.
        it = s.edgeHandlers.upper_bound(id);
    }
}

void Input::handleEvent(const SDL_Event& event) {
    State& s = state();
    switch (event.type) {
        case SDL_KEYDOWN:
            if (!event.key.repeat) setKey(event.key.keysym.sym, true);
            break;
        case SDL_KEYUP:
            setKey(event.key.keysym.sym, false);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // When a device is added, which is a device index; on removal and in the button and
            // axis events it is the instance id that keys pads.
            openController(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            closeController(event.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto it = s.pads.find(event.cbutton.which);
            const int b = padIndex(event.cbutton.button);
            // Events can name a pad that was never opened or is already closed; those are ignored.
            if (it == s.pads.end() || b < 0) break;
            setPadButton(it->second, b, event.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            auto it = s.pads.find(event.caxis.which);
            if (it == s.pads.end()) break;
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) setPadAxis(it->second, 0, event.caxis.value);
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) setPadAxis(it->second, 1, event.caxis.value);
            break;
        }
        default:
            break;
    }
}

// Only the tap decides the route: if it refuses live input the key goes to liveKey() and the state
// here stays untouched. With no tap, the key is played directly.
void Input::injectKey(const std::string& sdlKeyName, bool down) {
    if (InputTap* t = tap(); t && !t->takesLiveInput()) {
        t->liveKey(sdlKeyName, down);
        return;
    }
    playKey(sdlKeyName, down);
}

void Input::playKey(const std::string& sdlKeyName, bool down) {
    const SDL_Keycode key = keycodeOf(sdlKeyName);
    if (key == SDLK_UNKNOWN) {
        debugLogOnce("key:" + sdlKeyName, "unknown key name '" + logValue(sdlKeyName) + "'");
        return;
    }
    setKey(key, down);
}

void Input::injectPadButton(int button, bool down) {
    // setPadButton() indexes without checking, so the range is checked here. The lookup that
    // follows creates the virtual pad on first use, with a null controller.
    if (button < 0 || button >= kPadButtons) return;
    setPadButton(state().pads[kVirtualPad], button, down);
}

void Input::injectPadAxis(int axis, int value) {
    setPadAxis(state().pads[kVirtualPad], axis, std::clamp(value, -32768, 32767));
}

// Affects reads of held buttons and sticks, not the tracking: events still update the real pads,
// so their current positions show as soon as this is switched off.
void Input::setLiveControllersIgnored(bool ignored) { state().liveIgnored = ignored; }

void Input::releaseAll() {
    State& s = state();
    // Iterates over a copy because setKey() erases from held. Going through setKey() also gives
    // each key its release edge and tap call.
    for (const SDL_Keycode key : std::set<SDL_Keycode>(s.held)) setKey(key, false);
    // Uses find rather than [] so that no virtual pad is created just to be released.
    if (auto it = s.pads.find(kVirtualPad); it != s.pads.end()) {
        for (int b = 0; b < kPadButtons; ++b) setPadButton(it->second, b, false);
        setPadAxis(it->second, 0, 0);
        setPadAxis(it->second, 1, 0);
    }
}

void Input::notePrimaryPress() {
    // A press made while the frame's objects run (by a component) may come after a reader has looked;
    // it counts for the next frame instead, so no reader misses it.
    State& s = state();
    (s.inFrame ? s.primaryPending : s.primaryPressed) = true;
}

void Input::openControllers() {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) openController(i);
}

bool Input::rumble(float strength, int milliseconds) {
    // A NaN or infinite strength becomes 0 before the clamp, as clamping would let NaN through. A
    // strength of 0.5 gives 32767.5, rounded to level 32768 and used for both motors.
    const float s = std::clamp(std::isfinite(strength) ? strength : 0.0f, 0.0f, 1.0f);
    const Uint16 level = static_cast<Uint16>(std::lround(s * 0xFFFF));
    const Uint32 ms = static_cast<Uint32>(std::max(milliseconds, 0));
    bool any = false;
    for (const auto& [id, pad] : state().pads) {
        if (!pad.controller || !SDL_GameControllerHasRumble(pad.controller)) continue;
        // SDL returns 0 on success, so any turns true once one pad accepts; a failing pad does not
        // stop the others.
        if (SDL_GameControllerRumble(pad.controller, level, level, ms) == 0) any = true;
    }
    return any;
}

void Input::shutdown() {
    State& s = state();
    for (auto& [id, pad] : s.pads)
        if (pad.controller) SDL_GameControllerClose(pad.controller);
    // Kept across the reset so that an owner still holding an old id cannot remove a handler added
    // later.
    const int nextEdgeHandler = s.nextEdgeHandler;  // ids are never handed out twice
    s = State{};
    s.nextEdgeHandler = nextEdgeHandler;
}

}  // namespace engine
