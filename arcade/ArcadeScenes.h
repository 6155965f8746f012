#pragma once

namespace engine {
class Engine;
}

/// Registers the arcade campaign's screens: the ladder and the game services' own screens.
void registerArcadeScenes(engine::Engine& engine);
