/*
 * Pairs the names of the screens outside a match with the functions that build them, leaving the
 * menu and choice screens to their own registration functions.
 */
#include "frontend/FrontendScenes.h"

#include "data/SceneNames.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "frontend/ChoiceScreens.h"
#include "frontend/ControlsLayoutManager.h"
#include "frontend/ControlsLayoutScreen.h"
#include "frontend/IntroVideoCoding.h"
#include "frontend/MenuScenes.h"
#include "ui/Widgets.h"

void registerFrontendScenes(engine::Engine& engine) {
    // The start-up scene: black behind the start-up movie, which ends by loading the main menu.
    engine.registerScene(startupSceneName, [](engine::World& world) {
        ui::screen(world, "StartupCanvas", engine::Color{0, 0, 0, 255});
        // The builder only creates the object; the component requests the movie from its own
        // start().
        world.createObject("IntroVideoCoding").addComponent<IntroVideoCoding>();
    });
    registerMenuScenes(engine);
    registerChoiceScenes(engine);
    engine.registerScene(ControlsLayoutManager::sceneName, &ControlsLayoutScreen::build);
}
