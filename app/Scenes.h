#pragma once

namespace engine {
class Engine;
}

/// The scene the game opens with when no --scene is given.
inline constexpr const char* startupSceneName = "Startup";

/// Registers the builder of every scene of the game on the engine, by scene name.
void registerGameScenes(engine::Engine& engine);
