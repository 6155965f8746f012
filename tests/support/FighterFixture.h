#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Store.h"
#include "tests/support/GameTestState.h"
#include "fighter/CharacterMovement.h"
#include "fighter/TestArena.h"

/// A headless engine with a store in a fresh temporary data directory and a trace file, building the
/// fighter test arena and stepping frames of 1/60 s. Match flags and the random source are reset around
/// every test.
class FighterFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override;
    void TearDown() override;

    /// Builds the arena with `config` (the store may be seeded before); runs no frame.
    void build(const TestArenaConfig& config = {});
    /// Runs `n` frames of 1/60 s.
    void frames(int n);
    /// Runs frames until at least `seconds` of game time have passed.
    void seconds(float seconds);

    CharacterMovement& player() const;
    CharacterMovement& ai() const;
    engine::World& world() const { return engine->world(); }

    /// Trace lines written so far whose event type is `ev`, in order.
    std::vector<std::string> traced(const std::string& ev) const;
    /// Number of `trigger` events of that name on that object written so far.
    int triggerCount(const std::string& object, const std::string& name) const;

    /// A stand-in for another fighter's fist, leg or projectile: an object far off the arena with that
    /// name and tag and a trigger box, to hand to the contact handler directly.
    engine::Collider2D& fakeToucher(const std::string& name, const std::string& tag);

    std::string dataDir;
    std::string tracePath;
    engine::Store* store = nullptr;  ///< the fixture's own store (Store::current())
    gametest::DataDir m_data;
    std::unique_ptr<engine::Engine> engine;
    TestArenaObjects arena;
};
