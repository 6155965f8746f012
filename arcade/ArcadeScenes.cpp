#include "arcade/ArcadeScenes.h"

#include "engine/Engine.h"

void registerArcadeScenes(engine::Engine& engine) {}
