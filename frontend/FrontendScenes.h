#pragma once

namespace engine {
class Engine;
}

/// The scene the game opens with when no scene is asked for (the start-up movie).
inline constexpr const char* startupSceneName = "Startup";

/// Registers the screens outside a match: the start-up scene, the menu and every screen it leads to.
void registerFrontendScenes(engine::Engine& engine);
