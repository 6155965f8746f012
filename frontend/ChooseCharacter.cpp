/*
 * Turns the picked fighter into a stored setting and chooses the next scene by mode. The mode is
 * read once in start(), and PlayBtn() and backBtn() both branch on that copy, so start() has to
 * run first.
 */
#include "frontend/ChooseCharacter.h"

#include "data/SceneNames.h"
#include "data/SettingsStore.h"
#include "data/StoredKeys.h"
#include "engine/Engine.h"

void ChooseCharacter::start() {
    resetChoice();
    setNextInteractable(false);
    arcadeornormal = SettingsStore::GetString(StoredKeys::arcadeOrNormal);
}

void ChooseCharacter::ActivateFighter(int x) { choose(x); }

void ChooseCharacter::PlayBtn() {
    if (x == -1) return;
    if (arcadeornormal == StoredKeys::arcade) {
        SettingsStore::SetInt(StoredKeys::arcadeChosen, 0);
        // Each mode keeps its fighter under its own key, so an Arcade choice leaves the Normal one
        // alone.
        SettingsStore::SetInt(StoredKeys::arcadeFighterChoose, x);
        engine::SceneLoader::LoadScene(SceneNames::introScene);
    } else if (arcadeornormal == StoredKeys::normal) {
        SettingsStore::SetInt(StoredKeys::fighterChoose, x);
        engine::SceneLoader::LoadScene(SceneNames::chooseOponent);
    }
}

void ChooseCharacter::backBtn() {
    if (arcadeornormal == StoredKeys::arcade) SettingsStore::SetInt(StoredKeys::arcadeChosen, 0);
    engine::SceneLoader::LoadScene(SceneNames::firstScene);
}
