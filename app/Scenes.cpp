#include "app/Scenes.h"

#include "app/StartupScreen.h"
#include "engine/Engine.h"

void registerGameScenes(engine::Engine& engine) {
    engine.registerScene(startupSceneName, &StartupScreen::build);
}
