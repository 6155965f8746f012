/*
 * Steps a focus between buttons and clicks the focused one through its own onClick. Each update
 * acts on at most one request, tried in the order direction, confirm, back. The focus is kept as a
 * handle and tested again by a hit test whenever it is read, so a button that gets covered,
 * disabled or hidden drops out without telling this class. Drawing relies on the same test, so the
 * ring appears only around a control that a confirm press could click.
 */
#include "ui/MenuNavigation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

#include "content/ui/MatchArt.h"
#include "content/ui/UiPalette.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "ui/Place.h"
#include "ui/RingFrame.h"

namespace {

using engine::GameObject;
using engine::Input;
using engine::PadButton;

// The object must have a UIRect, which is not checked here; callers pass only objects that
// liveButton has accepted.
engine::Vec2 centre(const GameObject& o) {
    const auto r = o.getComponent<engine::UIRect>()->screenRect();
    return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

engine::Button* liveButton(GameObject& o) {
    auto* b = o.getComponent<engine::Button>();
    return (b && b->enabled() && b->interactable && o.activeInHierarchy() && o.getComponent<engine::UIRect>())
               ? b
               : nullptr;
}

// Parents come before their children, so the front of the list is the earliest live button in the
// tree. An inactive object cuts off its whole subtree.
void collect(GameObject& o, std::vector<GameObject*>& out) {
    if (!o.activeInHierarchy()) return;
    if (liveButton(o)) out.push_back(&o);
    for (const auto& child : o.children()) collect(*child, out);
}

void click(GameObject& control) {
    if (engine::Button* b = liveButton(control); b && b->onClick) b->onClick();
}

}  // namespace

GameObject* MenuNavigation::root() const { return gameObject().parent() ? gameObject().parent() : &gameObject(); }

// Walking up from the hit object lets a label or picture lying on the button as its child count as
// the button itself.
bool MenuNavigation::reachable(GameObject& control) const {
    if (!liveButton(control)) return false;
    // What a pointer at its centre would press: covered controls (behind an open panel) are out of reach.
    for (GameObject* hit = engine::UISystem::hit(gameObject().world(), centre(control)); hit; hit = hit->parent())
        if (hit == &control) return true;
    return false;
}

GameObject* MenuNavigation::firstReachable(const std::string& names) const {
    std::stringstream list(names);
    std::string name;
    while (std::getline(list, name, '|')) {
        GameObject* o = name.empty() ? nullptr : root()->findDescendant(name);
        if (o && reachable(*o)) return o;
    }
    return nullptr;
}

// An unreachable focus reads as null but m_focus is kept, so the focus returns if the control
// becomes reachable again.
GameObject* MenuNavigation::focused() const {
    GameObject* f = m_focus.get();
    return (f && reachable(*f)) ? f : nullptr;
}

// With no focus, a call only places one, whatever the direction. With a focus, move(0, 0) changes
// nothing, because every candidate then has ahead = 0 and is skipped.
void MenuNavigation::move(float dx, float dy) {
    std::vector<GameObject*> candidates;
    collect(*root(), candidates);
    std::erase_if(candidates, [&](GameObject* c) { return !reachable(*c); });
    if (candidates.empty()) return;

    GameObject* current = focused();
    if (!current) {
        GameObject* first = firstReachable(firstControl);
        m_focus = engine::Handle(first ? first : candidates.front());
        return;
    }
    // The nearest control in the pressed direction, straying sideways counting double.
    const engine::Vec2 from = centre(*current);
    GameObject* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (GameObject* c : candidates) {
        if (c == current) continue;
        const engine::Vec2 to = centre(*c);
        // Pressing right from (100,100), a button at (200,100) scores 100, while one at (150,140)
        // scores 50 + 2 * 40 = 130 and loses although it is nearer.
        const float ahead = (to.x - from.x) * dx + (to.y - from.y) * dy;
        const float aside = std::fabs((to.x - from.x) * dy - (to.y - from.y) * dx);
        if (ahead <= 1.0f) continue;
        const float score = ahead + 2.0f * aside;
        if (score < bestScore) bestScore = score, best = c;
    }
    // With nothing ahead the focus stays put; it does not wrap round.
    if (best) m_focus = engine::Handle(best);
}

bool MenuNavigation::live() const {
    const GameObject* gate = shownWith.get();
    return !gate || gate->activeInHierarchy();
}

void MenuNavigation::update() {
    if (!live()) {
        m_shown = false;
        return;
    }
    // Only the ring is hidden; m_focus stays, so the next key shows it where it was.
    if (Input::primaryPressedThisFrame()) m_shown = false;

    // The stick steps once per push, like the d-pad.
    const float stickX = Input::getAxis("Horizontal");
    const float stickY = Input::getAxis("Vertical");
    const bool stickOut = std::fabs(stickX) > 0.6f || std::fabs(stickY) > 0.6f;
    const bool stickStep = stickOut && m_stickHeld == 0.0f;
    // Updated before the keys are read, so a push made together with a key is used up. Both axes
    // must fall to 0.6 or less before the stick can step again.
    m_stickHeld = stickOut ? 1.0f : 0.0f;

    float dx = 0, dy = 0;
    if (Input::keyDown("Left") || Input::padDown(PadButton::DpadLeft)) dx = -1;
    else if (Input::keyDown("Right") || Input::padDown(PadButton::DpadRight)) dx = 1;
    else if (Input::keyDown("Up") || Input::padDown(PadButton::DpadUp)) dy = -1;
    else if (Input::keyDown("Down") || Input::padDown(PadButton::DpadDown)) dy = 1;
    else if (Input::keyDown("Tab")) dx = 1;
    else if (stickStep) {
        // A diagonal push follows the stronger axis, and a tie goes sideways: (0.7, 0.7) steps
        // right.
        if (std::fabs(stickX) >= std::fabs(stickY)) dx = stickX > 0 ? 1.0f : -1.0f;
        else dy = stickY > 0 ? -1.0f : 1.0f;  // stick up is positive; the screen's y runs down
    }
    if (dx != 0 || dy != 0) {
        // Read before m_shown is set, so the press that brings the ring up does not also move it.
        const bool wasShown = m_shown && focused();
        m_shown = true;
        if (wasShown) move(dx, dy);
        else move(0, 0);
        return;
    }

    if (Input::keyDown("Return") || Input::keyDown("Keypad Enter") || Input::keyDown("Space") ||
        Input::padDown(PadButton::A)) {
        // While no ring is visible, confirm only shows the focus, so the player never clicks a
        // control they could not see.
        if (GameObject* f = m_shown ? focused() : nullptr) {
            click(*f);
        } else {
            m_shown = true;
            move(0, 0);
        }
        return;
    }

    if (Input::keyDown("Escape") || Input::keyDown("AC Back") || Input::padDown(PadButton::B)) {
        std::stringstream names(backControl);
        std::string name;
        while (std::getline(names, name, '|')) {
            // Looked up in the whole world, not under root(), so a back control may lie outside
            // the panel being navigated.
            GameObject* back = name.empty() ? nullptr : gameObject().world().find(name);
            if (back && reachable(*back)) {
                click(*back);
                // Stop after one click: closing a panel could uncover the next name in the list,
                // and the same press would click that too.
                return;
            }
        }
    }
}

void MenuNavigation::draw(engine::RenderContext& ctx) {
    GameObject* f = m_shown && live() ? focused() : nullptr;
    if (!f) return;
    const engine::SpriteRef ring = content::MatchArt::focusRing();
    if (!ring) return;
    // A light band between dark edges reads on every backdrop and is unlike the gold marks of a choice.
    auto r = f->getComponent<engine::UIRect>()->screenRect();
    const float k = RingFrame::cornerFor(ctx.screenHeight());
    // The band's inner edge (22 of a corner's 48 picture pixels in) clears the control's own outline.
    const float gap = k * 22.0f / 48.0f + std::max(2.0f, k * 0.08f);
    // For k = 48 the gap is 22 + 3.84 = 25.84 pixels on each side; below k = 25 the 2-pixel
    // minimum applies.
    RingFrame::drawAround(ctx, *ring, {r.x - gap, r.y - gap, r.w + 2 * gap, r.h + 2 * gap}, k);
}

namespace ui {

// The parent given here becomes root(), which limits what the focus can visit. Both name lists are
// read only on input, so callers may still change them on the returned object.
MenuNavigation& menuNavigation(engine::World& world, GameObject& canvas, const std::string& backControl,
                               const std::string& firstControl) {
    GameObject& o = world.createObject("MenuNavigation", &canvas);
    auto& nav = o.addComponent<MenuNavigation>();
    nav.backControl = backControl;
    nav.firstControl = firstControl;
    return nav;
}

}  // namespace ui
