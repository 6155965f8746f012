#include "app/Scenes.h"

#include "arcade/ArcadeScenes.h"
#include "engine/Engine.h"
#include "fighter/TestArena.h"
#include "frontend/FrontendScenes.h"
#include "match/GameScene.h"

void registerGameScenes(engine::Engine& engine) {
    registerFrontendScenes(engine);
    registerArcadeScenes(engine);
    registerMatchScenes(engine);
    // Not one of the game's screens: a bare two-fighter floor for looking at the fighters.
    registerTestArena(engine);
}
