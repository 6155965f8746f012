#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/InputTap.h"
#include "engine/Store.h"
#include "replay/Replay.h"

namespace replay {

/// Plays one recorded fight into the engine as its input tap: the fight scene is built with the
/// recorded seed against a store of its own seeded with the recorded values (the player's store is
/// never touched, and is current again once the fight scene has gone), then each frame runs with its
/// recorded time step and input, delivered through the same handlers as live input. Live input reaches
/// only the objects `allowLive` accepts (a watch screen's own buttons).
class ReplayPlayer : public engine::InputTap {
public:
    /// The result as the playback saw it.
    struct Result {
        bool ended = false;      ///< the match's end was traced
        std::string winner;
        float time = 0.0f;
        std::size_t endFrame = 0;  ///< the frame (0 based) in which it ended
    };

    ReplayPlayer(engine::Engine& engine, Replay replay);
    /// Gives back the tap, the fight scene's builder, the store and the end hook it took over.
    ~ReplayPlayer() override;
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    /// Takes over the tap and the fight scene's builder; `now` builds the scene at once (a run's first
    /// scene), otherwise it loads at the end of the frame. `extra` builds more objects after the fight's
    /// own (a watch screen's controls).
    void start(bool now, std::function<void(engine::World&)> extra = {});
    /// Plays another recording from its start: the fight scene loads again at the end of the frame.
    void playNext(Replay replay);
    /// Every recorded frame has run.
    bool done() const { return m_next >= m_replay.frames.size() && m_started; }
    /// Frames played so far.
    std::size_t framesPlayed() const { return m_next; }
    const Replay& replay() const { return m_replay; }
    const Result& result() const { return m_result; }

    /// Paused: no game frame runs (the picture and the allowed live input go on).
    bool paused = false;
    /// Game frames a display frame runs (1 or 2).
    int speed = 1;
    /// After the last recorded frame: keep running frames without input (the end panel shows) instead of
    /// holding.
    bool runOnAfterEnd = false;
    /// Which live presses may go through while playing (none by default).
    std::function<bool(const engine::GameObject*)> allowLive;
    /// Live keys while playing (the watch screen's shortcuts).
    std::function<void(const std::string&, bool)> onLiveKey;
    /// The device was interrupted while playing (it never reaches the played fight).
    std::function<void()> onLiveInterruption;

    /// Delivers this frame's input made inside the frame's object work (called by the fight scene's
    /// feeder object, from where the original's bot ran).
    void feedFrameWork();

    float frameBegins(float dt) override;
    void frameEnds() override;
    int gameFramesPerTick() override;
    bool takesLiveInput() const override { return false; }
    bool allowsLivePress(const engine::GameObject* target) const override {
        return allowLive && allowLive(target);
    }
    void liveKey(const std::string& name, bool down) override {
        if (onLiveKey) onLiveKey(name, down);
    }
    void liveInterruption() override {
        if (onLiveInterruption) onLiveInterruption();
    }

    /// The pointer id a recorded finger plays with (apart from every live pointer's).
    static int pointerIdOf(std::uint32_t finger) { return kFirstPointer + static_cast<int>(finger); }
    static constexpr int kFirstPointer = 2000000;

private:
    void build(engine::World& world);
    void deliver(const InputEvent& e);
    void restoreStore();

    engine::Engine& m_engine;
    Replay m_replay;
    std::function<void(engine::World&)> m_extra;
    engine::SceneBuilder m_previousBuilder;
    engine::InputTap* m_previousTap = nullptr;
    std::function<void(const std::string&, float)> m_previousEndHook;
    std::unique_ptr<engine::Store> m_store;   // the fight's own
    engine::Store* m_playerStore = nullptr;   // current before the fight scene was built
    bool m_storeSwapped = false;
    bool m_started = false;
    bool m_built = false;
    bool m_inFrame = false;
    std::size_t m_next = 0;  // the next recorded frame to run
    std::size_t m_current = 0;
    Result m_result;
    std::shared_ptr<int> m_alive = std::make_shared<int>();  // for work left with the engine
};

/// The fight scene's object that hands the player the input made inside a frame's object work; it
/// stands where the autoplay bot stands in a recorded fight (right after the scene's own objects).
class ReplayFeeder : public engine::Component {
public:
    ReplayPlayer* player = nullptr;
    void update() override {
        if (player) player->feedFrameWork();
    }
};

}  // namespace replay
