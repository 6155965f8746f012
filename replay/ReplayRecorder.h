#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/InputTap.h"
#include "replay/Replay.h"

namespace engine {
class Engine;
class World;
}  // namespace engine

namespace replay {

/// Records every fight of the run: wraps the fight scene's builder, so each build of "GameScene" draws
/// the fight's own seed, keeps the stored choices its start-up reads, and then every frame's time step
/// and input as the engine's input tap hands them over, until the match's end is traced. A fight left
/// before its end is dropped. A finished one becomes ReplayArchive::lastFinished() (and, an arcade
/// fight the player won, the replay of its ladder slot) and is handed to `onFinished`; the end panel's
/// Watch plays it.
class ReplayRecorder : public engine::InputTap {
public:
    /// Registers as `engine`'s input tap and wraps its fight scene (register the scenes first, autoplay
    /// included). One recorder per engine.
    explicit ReplayRecorder(engine::Engine& engine);
    /// Lets go of the engine's tap (when still its own) and the match's end hook.
    ~ReplayRecorder() override;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    /// A finished fight's file, right after it ended (the command line's --replay-out writes it).
    std::function<void(const std::vector<std::uint8_t>& file)> onFinished;

    /// Whether a fight is being recorded now.
    bool recording() const { return m_state != State::Idle; }

    /// Fills the header and the stored values of a fight about to be built from the current store (what
    /// the fight scene's start-up reads), and draws and sets the fight's seed. Shared with the tests.
    static Replay startOfFight();

    float frameBegins(float dt) override;
    void frameEnds() override;
    void pointer(engine::PointerKind kind, int pointerId, const engine::GameObject* target, engine::Vec2 point,
                 bool over, bool inFrameWork) override;
    void key(const std::string& name, bool down, bool inFrameWork) override;
    void padButton(int button, bool down, bool inFrameWork) override;
    void padAxis(int axis, int value, bool inFrameWork) override;
    void device(int event, bool inFrameWork) override;

private:
    enum class State { Idle, Armed, Recording };

    void begin();
    void add(InputEvent event);
    std::int32_t nameIndex(const std::string& name);
    void finish();

    engine::Engine& m_engine;
    std::function<void(const std::string&, float)> m_previousEndHook;
    std::function<void(const std::string&)> m_previousWatch;
    State m_state = State::Idle;
    bool m_frameOpen = false;
    bool m_ended = false;
    Replay m_replay;
    std::vector<InputEvent> m_pending;  // arrived between frames: the next frame's start
    std::map<std::string, std::int32_t> m_names;
    std::map<int, std::uint32_t> m_fingers;  // pointer id -> the recording's finger number, while down
};

}  // namespace replay
