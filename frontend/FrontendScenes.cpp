#include "frontend/FrontendScenes.h"

#include "data/SceneNames.h"
#include "data/SettingsStore.h"
#include "data/StoredKeys.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "frontend/ChoiceScreens.h"
#include "frontend/ControlsLayoutManager.h"
#include "frontend/ControlsLayoutScreen.h"
#include "frontend/MenuScenes.h"
#include "frontend/StartupScreen.h"

void registerFrontendScenes(engine::Engine& engine) {
    // Until the menus exist the start-up screen opens straight into a Normal match with the stored choices.
    engine.registerScene(startupSceneName, [](engine::World& world) {
        StartupScreen::build(world);
        if (!SettingsStore::HasKey(StoredKeys::arcadeOrNormal))
            SettingsStore::SetString(StoredKeys::arcadeOrNormal, StoredKeys::normal);
        if (!SettingsStore::HasKey(StoredKeys::fighterOponent)) SettingsStore::SetInt(StoredKeys::fighterOponent, 1);
        auto& opener = world.createObject("DefaultSceneOpener").addComponent<engine::Component>();
        opener.registerOperation("open", [] { engine::SceneLoader::LoadScene(SceneNames::gameScene); });
        opener.invoke("open", 0.0f);
    });
    registerMenuScenes(engine);
    registerChoiceScenes(engine);
    engine.registerScene(ControlsLayoutManager::sceneName, &ControlsLayoutScreen::build);
}
