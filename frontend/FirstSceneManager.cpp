/*
 * Runs the main menu's buttons and its timed notice. Starting the scene sets what is visible and
 * reads whether a campaign fighter is confirmed, which later decides where Arcade leads. The mode
 * handlers store the mode before they load a scene, so it is in SettingsStore when the next screen
 * opens. A refused one-versus-one press only raises a flag; update() turns it into the visible
 * notice and counts it down.
 */
#include "frontend/FirstSceneManager.h"

#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

#include "data/SceneNames.h"
#include "data/SettingsStore.h"
#include "data/StoredKeys.h"
#include "frontend/MenuScenes.h"

void FirstSceneManager::show(const engine::Handle& o, bool on) {
    if (engine::GameObject* g = o.get()) g->setActive(on);
}

bool FirstSceneManager::shown(const engine::Handle& o) {
    engine::GameObject* g = o.get();
    return g && g->activeSelf();
}

void FirstSceneManager::start() {
    // While the menu waits for a choice, the screens it leads to (and the menu itself, for the way back) are
    // drawn on idle cores, and the campaign's theme is made.
    MenuScenes::prefetchThemes();
    if (engine::Engine* running = engine::Engine::current())
        running->prepareScenesAhead({SceneNames::firstScene, SceneNames::chooseACharacter,
                                     SceneNames::chooseOponent, SceneNames::chooseBackground,
                                     SceneNames::arcadeScene, SceneNames::introScene});
    show(loadingText, false);
    show(leaderbord, true);
    onevsoneenabletext = false;
    // Read once here, so a confirmation stored later counts only when the menu starts again.
    arcadeChosenBool = SettingsStore::HasKey(StoredKeys::arcadeChosen) &&
                       SettingsStore::GetInt(StoredKeys::arcadeChosen) != 0;
}

void FirstSceneManager::update() {
    if (!onevsoneenabletext) return;
    show(onevsonetext, true);
    // Frame times add up to 5 seconds, about 300 updates at 60 frames a second. Clearing the sum
    // gives the next notice its full time.
    starttextenable += engine::Time::deltaTime();
    if (starttextenable >= textenabletime) {
        onevsoneenabletext = false;
        starttextenable = 0.0f;
        show(onevsonetext, false);
        if (engine::Button* b = onevsonebutton.get()) b->interactable = true;
    }
}

void FirstSceneManager::ArcadeBtn() {
    if (onevsoneenabletext) {
        onevsoneenabletext = false;
        show(onevsonetext, false);
    }
    show(loadingText, true);
    SettingsStore::SetString(StoredKeys::arcadeOrNormal, StoredKeys::arcade);
    SettingsStore::SetInt(StoredKeys::firstCampaignScreen, 0);
    engine::SceneLoader::LoadScene(arcadeChosenBool ? SceneNames::arcadeScene : SceneNames::chooseACharacter);
}

void FirstSceneManager::OneVsOneBTN() {
    // A stored total of exactly 0 counts as no total, the same as a missing key.
    if (SettingsStore::HasKey(StoredKeys::bestscore) &&
        SettingsStore::GetFloat(StoredKeys::bestscore) != 0.0f) {
        SettingsStore::SetString(StoredKeys::arcadeOrNormal, StoredKeys::normal);
        engine::SceneLoader::LoadScene(SceneNames::chooseACharacter);
        return;
    }
    // The button stays closed until update() has counted the notice out and enables it again.
    if (engine::Button* b = onevsonebutton.get()) b->interactable = false;
    onevsoneenabletext = true;
}

void FirstSceneManager::RecordsBtn() {}

void FirstSceneManager::exitBtn() {
    // Closing the other panel first is what keeps the two from being open together.
    if (shown(leaderAchivPanel)) show(leaderAchivPanel, false);
    if (!shown(exitpanel)) show(exitpanel, true);
}

void FirstSceneManager::YesExitBtn() { engine::Device::quit(); }

void FirstSceneManager::NoExitBtn() {
    if (shown(exitpanel)) show(exitpanel, false);
}

void FirstSceneManager::AboutUsBtn() { engine::SceneLoader::LoadScene(SceneNames::aboutUs); }

void FirstSceneManager::SettingsBtn() { engine::SceneLoader::LoadScene(SceneNames::settings); }

void FirstSceneManager::openLeaderAchivPanel() {
    if (shown(exitpanel)) show(exitpanel, false);
    show(leaderAchivPanel, true);
}

void FirstSceneManager::closeLeaderAchivPanel() { show(leaderAchivPanel, false); }
