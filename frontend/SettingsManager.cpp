/*
 * Shows stored switches as button pictures and flips them on a press. At start each key is read to
 * pick a picture; a press reads the key again, writes the opposite value and then changes the
 * picture, so the settings store holds the state and no field here mirrors it. The remaining
 * handlers load other scenes.
 */
#include "frontend/SettingsManager.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/UI.h"

#include "data/SceneNames.h"
#include "data/SettingsStore.h"
#include "data/StoredKeys.h"
#include "frontend/LanguageSettings.h"

// An empty handle, a missing Image or a short sprites list leaves the picture alone, while the
// setting itself is still stored.
void SettingsManager::setPicture(const engine::Handle& button, size_t entry) {
    engine::GameObject* o = button.get();
    if (!o || entry >= sprites.size()) return;
    if (auto* image = o->getComponent<engine::Image>()) image->sprite = sprites[entry];
}

void SettingsManager::showState(const engine::Handle& button, const std::string& key) {
    const std::string value = SettingsStore::GetString(key);
    // A missing key counts as on here and in toggle alike, so the first press on a fresh store
    // writes off.
    if (!SettingsStore::HasKey(key) || value == StoredKeys::on)
        setPicture(button, 0);
    else if (value == StoredKeys::off)
        setPicture(button, 1);
}

void SettingsManager::toggle(const engine::Handle& button, const std::string& key) {
    const std::string value = SettingsStore::GetString(key);
    if (!SettingsStore::HasKey(key) || value == StoredKeys::on) {
        SettingsStore::SetString(key, StoredKeys::off);
        setPicture(button, 1);
    } else if (value == StoredKeys::off) {
        SettingsStore::SetString(key, StoredKeys::on);
        setPicture(button, 0);
    }
}

void SettingsManager::start() {
    showState(volumebtn, StoredKeys::soundOFFON);
    showState(vibratebtn, StoredKeys::vibrateOFFON);
    engine::debugLog(std::to_string(LanguageSettings::langCheck()));
}

void SettingsManager::VolumeBTN() { toggle(volumebtn, StoredKeys::soundOFFON); }

void SettingsManager::VibrateBTN() { toggle(vibratebtn, StoredKeys::vibrateOFFON); }

void SettingsManager::MenuBtn() { engine::SceneLoader::LoadScene(SceneNames::firstScene); }

void SettingsManager::ControlsBtn() { engine::SceneLoader::LoadScene(controlsLayoutScene); }
