/*
 * Keeps one fighter display and its description in step with the current choice. The display list
 * has to be rebuilt before a choice is made, because indexes are checked against its size. A valid
 * choice swaps the displays and the picture, and update() then sees it and enables the next
 * button.
 */
#include "frontend/FighterChoice.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"

void FighterChoice::resetChoice() {
    x = -1;
    objects.clear();
    for (const auto& child : gameObject().children()) objects.emplace_back(child.get());
}

void FighterChoice::setNextInteractable(bool on) {
    if (engine::Button* b = nextBtn.get()) b->interactable = on;
}

void FighterChoice::update() {
    if (x >= 0 && nextBtn && !nextBtn->interactable) setNextInteractable(true);
}

void FighterChoice::choose(int fighter) {
    if (fighter < 0 || fighter >= static_cast<int>(objects.size())) {
        engine::debugLogOnce("choice:range:" + std::to_string(fighter),
                             "the choice screen has no display for fighter " + std::to_string(fighter));
        return;
    }
    if (x != -1) {
        if (engine::GameObject* old = objects[static_cast<size_t>(x)].get()) old->setActive(false);
    }
    x = fighter;
    if (engine::GameObject* shown = objects[static_cast<size_t>(x)].get()) shown->setActive(true);
    engine::GameObject* card = choosefigherimage.get();
    auto* image = card ? card->getComponent<engine::Image>() : nullptr;
    // With 15 displays but 14 descriptions, choosing 14 shows its display and leaves the previous
    // picture.
    if (image && x < static_cast<int>(fighterDesc.size())) image->sprite = fighterDesc[static_cast<size_t>(x)];
}
