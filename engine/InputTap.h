#pragma once

#include <string>

#include "engine/Math.h"

namespace engine {

class GameObject;

/// What a pointer did.
enum class PointerKind { Down, Move, Up };

/// Stands between the platform's input and the game, so a fight can be recorded and played again through
/// the very same handlers. One tap at a time is registered on the engine (Engine::setInputTap); the
/// engine calls it from its one thread. Every input reaches the game through one of these calls, whoever
/// made it (window events, a script, a component pressing on-screen controls):
///
/// - frameBegins, then the frame's own input (`inFrameWork` false), then input made by objects while the
///   frame's objects run (`inFrameWork` true), then frameEnds; input arriving between frameEnds and the
///   next frameBegins (a script) belongs to that next frame's start.
///
/// A tap that plays input back delivers it itself (Engine::replayPointer, Input::injectKey, injectPad*)
/// and says takesLiveInput() false, so the platform's events reach only what it allows.
class InputTap {
public:
    virtual ~InputTap() = default;

    /// A frame is about to run with the measured `dt`, before its clock moves and its input is read.
    /// Returns the time step the frame runs with (a player returns the recorded one).
    virtual float frameBegins(float dt) { return dt; }
    /// The frame is over (after its end-of-frame work and any scene load).
    virtual void frameEnds() {}
    /// How many game frames the next display frame runs: 1 as usual, 0 holds the game (events are still
    /// polled for what the tap allows, and the frame is drawn), 2 or more runs that many frames at once.
    virtual int gameFramesPerTick() { return 1; }

    /// A pointer event is about to be delivered: `target` the UI object that will get it (null when a
    /// press hits nothing), `point` its place in half sizes of the target's rectangle from its pivot (of
    /// the screen from its centre when there is no target, y up), `over` whether a release is over its
    /// target.
    virtual void pointer(PointerKind kind, int pointerId, const GameObject* target, Vec2 point, bool over,
                         bool inFrameWork) {}
    /// A key went down or up (repeats excluded), by SDL key name.
    virtual void key(const std::string& name, bool down, bool inFrameWork) {}
    /// A controller button (engine::PadButton as int) went down or up.
    virtual void padButton(int button, bool down, bool inFrameWork) {}
    /// A controller's left stick moved: axis 0 horizontal, 1 vertical (SDL's raw value, y down).
    virtual void padAxis(int axis, int value, bool inFrameWork) {}

    /// The device was interrupted or covered (engine::Device::Event as int): the game pauses on it.
    virtual void device(int event, bool inFrameWork) {}

    /// False while the tap plays input back: window events then reach only pointers the tap allows.
    virtual bool takesLiveInput() const { return true; }
    /// While live input is off: whether a live press on `target` (null: nothing) may go through.
    virtual bool allowsLivePress(const GameObject* target) const { return false; }
    /// While live input is off: a live key went down (the tap's own shortcuts); it never reaches the game.
    virtual void liveKey(const std::string& name, bool down) {}
    /// While live input is off: the device was interrupted or covered (a watch screen pauses).
    virtual void liveInterruption() {}
};

}  // namespace engine
