/*
 * Picks the computer's fighter while keeping the player's own out of reach. start() copies the
 * mode and the player's index from the store, ActivateFighter() checks presses against that index,
 * and PlayBtn() stores the result only in Normal mode.
 */
#include "frontend/ChooseOponent.h"

#include "data/SceneNames.h"
#include "data/SettingsStore.h"
#include "data/StoredKeys.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

void ChooseOponent::start() {
    resetChoice();
    arcadeOrNormal = SettingsStore::GetString(StoredKeys::arcadeOrNormal);
    m = 0;
    if (arcadeOrNormal == StoredKeys::normal) {
        m = SettingsStore::GetInt(StoredKeys::fighterChoose);
        // The stored index is checked against the button list before use, so 15 with fifteen
        // buttons gives null instead of a read past the end.
        engine::GameObject* button =
            m >= 0 && m < static_cast<int>(buttons.size()) ? buttons[static_cast<size_t>(m)].get() : nullptr;
        if (engine::GameObject* marker = button ? button->child(0) : nullptr) {
            marker->setActive(true);
        } else {
            // A damaged store: no button carries the mark, and no fighter on the screen is refused.
            engine::debugLog("the stored FighterChoose " + std::to_string(m) +
                             " is no fighter; the opponent screen marks none");
        }
    }
    setNextInteractable(false);
}

void ChooseOponent::ActivateFighter(int x) {
    // Returning before choose() leaves an earlier pick standing.
    if (x == m) return;
    choose(x);
}

void ChooseOponent::PlayBtn() {
    if (x == -1 || arcadeOrNormal != StoredKeys::normal) return;
    SettingsStore::SetInt(StoredKeys::fighterOponent, x);
    engine::SceneLoader::LoadScene(SceneNames::chooseBackground);
}

void ChooseOponent::backBtn() { engine::SceneLoader::LoadScene(SceneNames::chooseACharacter); }
