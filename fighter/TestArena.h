#pragma once

#include "engine/Handle.h"

namespace engine {
class Engine;
class World;
}  // namespace engine

/// A bare fight on a floor, without the match around it: camera, sound bank, joystick and two fighters
/// created and wired as the match creates them. For trying fighters out and for the fighter tests.
struct TestArenaConfig {
    int player = 0;  ///< roster index of the player's fighter
    int ai = 1;      ///< roster index of the computer's fighter
    float playerX = -3.0f;
    float aiX = 3.0f;
    bool withJoystick = true;
};

/// What buildTestArena made.
struct TestArenaObjects {
    engine::Handle floor;
    engine::Handle camera;
    engine::Handle sounds;
    engine::Handle joystick;
    engine::Handle player;
    engine::Handle ai;
};

/// The scene name the arena registers under.
inline constexpr const char* kTestArenaScene = "TestArena";

/// Builds the arena into `world` with the default fighters (player 0 at x = -3, computer 1 at x = +3).
void buildTestArena(engine::World& world);
/// Builds the arena with the given fighters and places; sets the match flags so the fight runs.
TestArenaObjects buildTestArena(engine::World& world, const TestArenaConfig& config);
/// Registers "TestArena" (the default arena) with the engine.
void registerTestArena(engine::Engine& engine);
