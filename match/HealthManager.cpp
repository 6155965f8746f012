/*
 * Shows two fighters' health and special charge on four fill images. The images are looked up once
 * at start, so the gauge handles must be set before then, and neither side moves while either
 * fighter is missing.
 */
#include "match/HealthManager.h"

#include "engine/GameObject.h"
#include "engine/UI.h"
#include "fighter/CharacterMovement.h"

namespace {

engine::Image* imageOf(const engine::Handle& object) {
    return object ? object->getComponent<engine::Image>() : nullptr;
}

void drain(engine::Image* bar, const CharacterMovement& fighter) {
    // Steps down only, so a bar is never refilled here. Health falling from 1 to 0.9 takes about
    // ten frames.
    if (bar && bar->fillAmount() > fighter.healthpercent()) bar->setFillAmount(bar->fillAmount() - HealthManager::kDrainPerFrame);
}

void follow(engine::Image* gauge, const CharacterMovement& fighter) {
    const float charge = fighter.specialtimer();
    if (gauge && charge < 1.0f) gauge->setFillAmount(charge);
}

}  // namespace

void HealthManager::start() {
    plyimage = imageOf(playerhlt);
    AiImage = imageOf(AiHlt);
    plSpecial = imageOf(specialPlayer);
    aiSpecial = imageOf(specialAi);
}

void HealthManager::update() {
    const CharacterMovement* player = Player.get();
    const CharacterMovement* ai = Ai.get();
    if (!player || !ai) return;
    drain(plyimage, *player);
    drain(AiImage, *ai);
    follow(plSpecial, *player);
    follow(aiSpecial, *ai);
}
