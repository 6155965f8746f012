#pragma once

#include <string>

namespace engine {
class Engine;
class World;
}  // namespace engine

/// The fight scene "GameScene": arena, sound bank, tutorial, match controller, gauges, voice lines,
/// walls and the on-screen controls, wired to their controllers.
class GameScene {
public:
    /// The fighters start this far left and right of the centre, on the floor (world units).
    static constexpr float kSpawnX = 7.6f;

    /// Scene builder. Creates the sound bank's object before the tutorial's, so the bank registers first.
    static void build(engine::World& world);
    /// The directory holding the committed assets: beside the executable (or its parent), then the source
    /// tree, then the current directory; "assets" when none has the voice lines (clips then log and stay silent).
    static std::string assetDirectory();
};

/// Registers "GameScene" with the engine.
void registerMatchScenes(engine::Engine& engine);
