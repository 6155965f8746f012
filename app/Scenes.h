#pragma once

#include "frontend/FrontendScenes.h"  // startupSceneName

namespace engine {
class Engine;
}

/// Registers the builder of every scene of the game on the engine, by scene name.
void registerGameScenes(engine::Engine& engine);
