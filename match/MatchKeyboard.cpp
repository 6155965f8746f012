/*
 * Turns key and pad state into calls on the match manager, from a callback registered with the
 * input system. The callback checks for itself whether the component is live.
 */
#include "match/MatchKeyboard.h"

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "match/GameManager.h"

void MatchKeyboard::awake() {
    // Zero means not registered, so a repeated call adds no second handler. The callback captures
    // this, so onDestroy has to remove it.
    if (m_edgeHandler == 0) m_edgeHandler = engine::Input::addEdgeHandler([this] { handleEdges(); });
}

void MatchKeyboard::onDestroy() {
    engine::Input::removeEdgeHandler(m_edgeHandler);
    m_edgeHandler = 0;
}

void MatchKeyboard::handleEdges() {
    using engine::Input;
    using engine::PadButton;
    const bool live = enabled() && gameObject().activeInHierarchy();
    const auto show = [live](const engine::Ref<engine::Button>& button, bool held) {
        if (engine::Button* b = button.get()) b->heldByKey = live && held;
    };
    // The three looks are set before the return below, so switching the component off clears them
    // even with a key held.
    show(attackButton, Input::key("J") || Input::pad(PadButton::X));
    show(specialButton, Input::key("K") || Input::pad(PadButton::Y));
    show(blockButton, Input::key("L") || Input::pad(PadButton::RightShoulder));
    GameManager* gm = gameManager.get();
    if (!live || !gm) return;
    if (Input::keyDown("J") || Input::padDown(PadButton::X)) gm->FistAttackBtn();
    if (Input::keyDown("K") || Input::padDown(PadButton::Y)) gm->SpecialAbilityAttackBtn();
    if (Input::keyDown("L") || Input::padDown(PadButton::RightShoulder)) gm->BlockOn();
    if (Input::keyUp("L") || Input::padUp(PadButton::RightShoulder)) gm->BlockOff();
    if (Input::keyDown("Escape") || Input::keyDown("P") || Input::padDown(PadButton::Start)) gm->pauseplayBtn();
}
