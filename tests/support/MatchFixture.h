#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Store.h"
#include "tests/support/SceneFixture.h"

class CharacterMovement;
class GameManager;

/// A headless engine with its own store in a fresh temporary data directory (the store is Store::current()
/// and may be seeded before build()), a trace file, the fight scene and the menus. Frames are 1/60 s. The
/// ladder's scene is a stand-in, so a test can see which scene a handler loaded.
class MatchFixture : public SceneFixture {
protected:
    void SetUp() override;

    /// Starts the engine at that screen size; SetUp starts one at 1280x720, so call this before build().
    void restartEngine(int width, int height);
    /// Seeds a Normal match (fighters p and o, background 0) with the sound setting given.
    void seedNormal(int p, int o, const std::string& sound = "OFF");
    /// Seeds an arcade fight of campaign fighter p against o with the tutorial already done.
    void seedArcade(int p, int o, const std::string& fight, const std::string& sound = "OFF");
    /// Builds "GameScene" (awake runs; the start-ups run in the first frame).
    void build();
    /// Runs one frame (the start-ups), then frames until the fight has begun (at most 30 s).
    void untilFightBegins();
    /// Knocks the opponent (player wins) or the player's fighter out and sets the end of the match.
    void knockOut(bool playerWins);

    GameManager& gm() const;
    CharacterMovement& player() const;
    CharacterMovement& ai() const;

    /// Names of the scenes that became active after the first build, in order.
    std::vector<std::string> scenesLoaded() const;

    std::string dataDir;
    std::string tracePath;
};
