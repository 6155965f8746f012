#pragma once

#include <functional>
#include <string>

#include "engine/Math.h"

union SDL_Event;

namespace engine {

/// Logical game-pad buttons the game binds (mapped through SDL's controller mappings).
enum class PadButton {
    A,
    B,
    X,
    Y,
    LeftShoulder,
    RightShoulder,
    Start,
    Back,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};

/// Keyboard, game controller and pointer state for the current frame (frame order step 1).
class Input {
public:
    /// The "Horizontal" axis: keyboard (A/D, Left/Right; both held = 0) and every controller (left stick with
    /// a 0.25 dead zone, d-pad), the value of largest magnitude, in [-1, 1]. "Vertical" likewise (W/S,
    /// Up/Down, stick up positive). Unknown axis names read 0.
    static float getAxis(const std::string& name);
    /// Key held / went down this frame / went up this frame, by SDL key name ("Space", "J", "Left",
    /// "Escape").
    static bool key(const std::string& sdlKeyName);
    static bool keyDown(const std::string& sdlKeyName);
    static bool keyUp(const std::string& sdlKeyName);
    /// Any connected controller's button held / pressed this frame / released this frame.
    static bool pad(PadButton b);
    static bool padDown(PadButton b);
    static bool padUp(PadButton b);
    /// Left stick vertical in [-1, 1], up positive, dead zone applied.
    static float padVertical();
    /// A press of the primary pointer (mouse button, or any touch) began this frame.
    static bool primaryPressedThisFrame();

    /// Adds a handler run once a frame at frame order step 1, after the frame's events are in and before the
    /// physics steps: what acts on key and button edges there takes effect at the same physics step as a
    /// pointer press on an on-screen control. Returns an id for removeEdgeHandler. Handlers run in the order
    /// added; one may add or remove handlers (itself included) while running.
    static int addEdgeHandler(std::function<void()> handler);
    /// Removes a handler; an unknown id is ignored.
    static void removeEdgeHandler(int id);

    // --- used by the Engine and the script runner ---
    /// Runs the edge handlers (frame order step 1, after the events).
    static void dispatchEdges();
    /// Clears the per-frame edges; called at the start of each frame.
    static void beginFrame();
    /// Feeds one SDL event: keys (repeats ignored), controller hot-plug (opened when added, closed when
    /// removed, its held buttons then count as released), controller buttons and left-stick motion.
    /// Each change is handed to the engine's input tap.
    static void handleEvent(const SDL_Event& event);
    /// Synthetic key from a script, by SDL key name; while a recording plays it goes to the tap's
    /// liveKey instead, as a real key would.
    static void injectKey(const std::string& sdlKeyName, bool down);
    /// A played-back recording's key, by SDL key name (never held back).
    static void playKey(const std::string& sdlKeyName, bool down);
    /// A played-back controller's button (PadButton as int) or left-stick axis (0 x, 1 y; SDL's raw value,
    /// y down): one virtual controller that reads like a plugged-in one.
    static void injectPadButton(int button, bool down);
    static void injectPadAxis(int axis, int value);
    /// While on (a recording plays), the controllers actually plugged in read as idle; off again, they
    /// read as they are. The virtual controller reads either way.
    static void setLiveControllersIgnored(bool ignored);
    /// Releases every held key and the virtual controller's buttons and stick (end of a playback).
    static void releaseAll();
    /// True while the frame's objects run (between enterFrameWork and the next beginFrame).
    static bool inFrameWork();
    /// Records a primary-pointer press for this frame (mouse button or touch, real or scripted); one made
    /// while the frame's objects run counts for the next frame.
    static void notePrimaryPress();
    /// Marks the start of the frame's object work (starts, updates); the Engine calls it after the physics.
    static void enterFrameWork();
    /// Opens controllers already plugged in (SDL game controller subsystem must be initialised).
    static void openControllers();
    /// Rumbles every controller that can (vibration). Returns whether any could.
    static bool rumble(float strength, int milliseconds);
    /// Closes the controllers and forgets every key, button and edge.
    static void shutdown();
};

}  // namespace engine
