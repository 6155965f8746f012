#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/Script.h"
#include "engine/Math.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

/// Plays a parsed script against the engine, frame by frame. Each named control is pressed by a pointer
/// of its own (ids from 100 up, so they never meet the mouse's 0 or a real finger's), as separate fingers.
class ScriptRunner {
public:
    enum class Status { Running, Finished, Failed };

    /// First pointer id handed to a scripted control.
    static constexpr int firstPointerId = 100;

    ScriptRunner(engine::Engine& engine, std::vector<ScriptCommand> commands);

    /// Runs every command due before the next frame. Returns false when the run should end (script done,
    /// `quit`, or a failure); call it before each frame, as Engine::run's hook.
    bool beforeFrame();
    /// Tells the runner a trace event was written (for `until`). Safe to call at any time.
    void noteEvent(const std::string& ev);

    Status status() const { return m_status; }
    /// The failure message, "script:<line>: <what>"; "" unless failed.
    const std::string& failure() const { return m_failure; }
    /// 0 while running or finished, 3 after a failure.
    int exitCode() const { return m_status == Status::Failed ? 3 : 0; }

    /// The visible UI object of that name: the first active-in-hierarchy object with a UIRect and a non-empty
    /// rectangle, or null.
    static engine::GameObject* findVisible(engine::Engine& engine, const std::string& name);

private:
    enum class Step { Next, Advance, Stop };
    struct Finger {
        int id = 0;
        engine::Vec2 position{};
    };

    Step execute(const ScriptCommand& c);
    Step fail(const ScriptCommand& c, const std::string& what);
    /// A failure, or a no-op under `try`.
    Step missing(const ScriptCommand& c, const std::string& what);
    int pointerFor(const std::string& control);
    bool centreOf(const std::string& name, engine::Vec2& centre, engine::Vec2& halfSize);

    engine::Engine& m_engine;
    std::vector<ScriptCommand> m_commands;
    size_t m_next = 0;
    Status m_status = Status::Running;
    std::string m_failure;

    // State of the command in progress.
    bool m_begun = false;
    double m_startTime = 0.0;
    std::int64_t m_startFrame = 0;
    std::string m_awaitedEvent;
    bool m_eventSeen = false;
    bool m_tapReleasePending = false;
    Finger m_tapFinger;

    std::map<std::string, int> m_pointerIds;
    std::map<std::string, Finger> m_held;  // control name -> finger still down
    int m_nextPointerId = firstPointerId;
};
