/*
 * Steps through the arenas with an index that wraps at both ends and hands the choice to the match
 * through the settings store. Each arrow moves the index and redraws the preview; play shows the
 * notice, stores the index in Normal mode and loads the match scene. Until then the index lives
 * only in this component.
 */
#include "frontend/ChooseBackgroundManager.h"

#include "data/SceneNames.h"
#include "data/SettingsStore.h"
#include "data/StoredKeys.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "match/GameManager.h"

namespace {

void showEntry(const std::vector<engine::Handle>& list, int index) {
    // An index outside the list, or a handle whose object is gone, shows no preview.
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    if (engine::GameObject* o = list[static_cast<size_t>(index)].get()) o->setActive(true);
}

}  // namespace

void ChooseBackgroundManager::start() {
    x = 0;
    showBackground();
    // The fighters the match will field: a stored index outside the roster is replaced there as here.
    int p = 0, o = 0;
    GameManager::matchFighters(StoredKeys::normal, p, o);
    showEntry(player, p);
    showEntry(ai, o);
}

void ChooseBackgroundManager::showBackground() {
    if (backgrounds.empty()) {
        engine::debugLogOnce("choice:nobackgrounds", "the arena screen has no arenas to show");
        return;
    }
    engine::GameObject* o = backgroundImage.get();
    if (auto* image = o ? o->getComponent<engine::Image>() : nullptr) image->sprite = backgrounds[static_cast<size_t>(x)];
}

void ChooseBackgroundManager::leftbtn() {
    if (backgrounds.empty()) return;
    x -= 1;
    // With five arenas, stepping left from 0 gives -1, which becomes 4.
    if (x < 0) x = static_cast<int>(backgrounds.size()) - 1;
    showBackground();
}

void ChooseBackgroundManager::rightbtn() {
    if (backgrounds.empty()) return;
    x += 1;
    if (x >= static_cast<int>(backgrounds.size())) x = 0;
    showBackground();
}

void ChooseBackgroundManager::playbtn() {
    if (engine::GameObject* notice = loadingText.get()) notice->setActive(true);
    startFight();
}

void ChooseBackgroundManager::startFight() {
    // Outside Normal mode the stored arena is left as it was and the match loads all the same.
    if (SettingsStore::GetString(StoredKeys::arcadeOrNormal) == StoredKeys::normal)
        SettingsStore::SetInt(StoredKeys::background, x);
    engine::SceneLoader::LoadScene(SceneNames::gameScene);
}

void ChooseBackgroundManager::backBtn() { engine::SceneLoader::LoadScene(SceneNames::chooseOponent); }
