#include "match/OpeningCue.h"

#include <algorithm>

#include "data/FighterRoster.h"
#include "engine/GameObject.h"
#include "engine/Engine.h"
#include "engine/UI.h"

namespace {

constexpr float kNamesFadeIn = 0.25f;
constexpr float kFightGrow = 0.18f;  // from kFightStartScale to 1
constexpr float kFightFadeFrom = 0.55f;
constexpr float kFightStartScale = 1.3f;

void show(const engine::Handle& o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace

void OpeningCue::setAlpha(const engine::Handle& root, float alpha) {
    engine::GameObject* object = root.get();
    if (!object) return;
    const auto a = static_cast<unsigned char>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
    // A text fades as one picture (its outline with it), so a fade makes no new picture of it.
    const auto apply = [a](engine::GameObject& o, const auto& self) -> void {
        if (auto* text = o.getComponent<engine::Text>()) text->color.a = a;
        if (auto* image = o.getComponent<engine::Image>()) image->color.a = a;
        for (const auto& child : o.children())
            if (child) self(*child, self);
    };
    apply(*object, apply);
}

void OpeningCue::awake() {
    if (!fight) return;
    fight->setLocalScale({kFightStartScale, kFightStartScale, 1.0f});
    // Hidden, it is not among the scene's texts made after the load: it asks for its own.
    if (auto* text = fight->getComponent<engine::Text>()) text->prepareLater(text->text, text->color);
}

void OpeningCue::showNames(int p, int o) {
    if (playerName) playerName->text = FighterRoster::name(p);
    if (opponentName) opponentName->text = FighterRoster::name(o);
    m_namesAge = 0.0f;
    setAlpha(names, 0.0f);
    show(names, true);
}

void OpeningCue::showFight() {
    m_namesAge = -1.0f;
    show(names, false);
    m_fightAge = 0.0f;
    if (fight) fight->setLocalScale({kFightStartScale, kFightStartScale, 1.0f});
    setAlpha(fight, 1.0f);
    show(fight, true);
}

void OpeningCue::update() {
    const float dt = engine::Time::deltaTime();
    if (m_namesAge >= 0.0f) {
        m_namesAge += dt;
        setAlpha(names, m_namesAge / kNamesFadeIn);
    }
    if (m_fightAge < 0.0f) return;
    // Shown in full in the frame the fight begins; the grow and the fade start with the next one.
    m_fightAge += dt;
    if (m_fightAge >= kFightSeconds) {
        m_fightAge = -1.0f;
        show(fight, false);
        return;
    }
    const float grow = std::min(m_fightAge / kFightGrow, 1.0f);
    const float scale = kFightStartScale + (1.0f - kFightStartScale) * (1.0f - (1.0f - grow) * (1.0f - grow));
    if (fight) fight->setLocalScale({scale, scale, 1.0f});
    setAlpha(fight, m_fightAge <= kFightFadeFrom ? 1.0f
                                                 : 1.0f - (m_fightAge - kFightFadeFrom) / (kFightSeconds - kFightFadeFrom));
}
