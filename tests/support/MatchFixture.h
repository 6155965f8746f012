#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Store.h"
#include "tests/support/GameTestState.h"

class CharacterMovement;
class GameManager;

/// A headless engine with its own store in a fresh temporary data directory (the store is Store::current()
/// and may be seeded before build()), a trace file, the fight scene and the menus. Frames are 1/60 s. The
/// ladder's scene is a stand-in, so a test can see which scene a handler loaded.
class MatchFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override;
    void TearDown() override;

    /// Starts the engine at that screen size; SetUp starts one at 1280x720, so call this before build().
    void restartEngine(int width, int height);
    /// Seeds a Normal match (fighters p and o, background 0) with the sound setting given.
    void seedNormal(int p, int o, const std::string& sound = "OFF");
    /// Seeds an arcade fight of campaign fighter p against o with the tutorial already done.
    void seedArcade(int p, int o, const std::string& fight, const std::string& sound = "OFF");
    /// Builds "GameScene" (awake runs; the start-ups run in the first frame).
    void build();
    /// Runs `n` frames.
    void frames(int n);
    /// Runs frames until at least `seconds` of game time have passed.
    void seconds(float seconds);
    /// Runs frames until `done()` holds or `maxSeconds` of game time have passed; returns whether it held.
    template <class Pred>
    bool runUntil(Pred done, float maxSeconds = 30.0f) {
        const double end = engine->time() + maxSeconds;
        while (!done()) {
            if (engine->time() >= end) return false;
            engine->runFrame(kFrame);
        }
        return true;
    }
    /// Runs one frame (the start-ups), then frames until the fight has begun (at most 30 s).
    void untilFightBegins();
    /// Knocks the opponent (player wins) or the player's fighter out and sets the end of the match.
    void knockOut(bool playerWins);

    /// Presses and releases (no frame between) at the centre of the visible UI object; false when it is
    /// hidden or absent. Each name gets its own pointer, as separate fingers would.
    bool tap(const std::string& name);
    /// Presses (and holds) on the visible UI object; false when hidden or absent.
    bool press(const std::string& name);
    /// Releases the finger held on that object.
    void release(const std::string& name);

    /// The object of that name, shown or hidden; null when absent.
    engine::GameObject* object(const std::string& name) const;
    /// Shown (active in its hierarchy).
    bool visible(const std::string& name) const;
    GameManager& gm() const;
    CharacterMovement& player() const;
    CharacterMovement& ai() const;

    /// Trace lines of that event type written so far, in order.
    std::vector<std::string> traced(const std::string& ev) const;
    /// The clips started on the audio source of `source`, in order (from the trace).
    std::vector<std::string> clipsPlayedBy(const std::string& source) const;
    /// Names of the scenes that became active after the first build, in order.
    std::vector<std::string> scenesLoaded() const;

    std::string dataDir;
    std::string tracePath;
    engine::Store* store = nullptr;  ///< the fixture's own store (Store::current())
    gametest::DataDir m_data;
    std::unique_ptr<engine::Engine> engine;

private:
    int pointerFor(const std::string& name);
    std::vector<std::string> m_pointerNames;
};
