/*
 * Edits the placement, size and opacity of the touch controls on a live copy of the layout.
 * ready() loads that copy once before a handler changes it; handlers then alter it and call
 * show(), which writes it out to the controls, sliders, texts and rings, while store() saves it. A
 * drag runs through grab(), drag() and drop(), tied to one control and one finger by m_held and
 * m_holdPointer, with m_before as the snapshot that tells a tap from a move.
 */
#include "frontend/ControlsLayoutManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Render.h"

#include "data/SceneNames.h"
#include "match/TouchControls.h"
#include "ui/Slider.h"

namespace {

// Rounded rather than truncated, so 0.699 reads 70% and not 69%.
std::string percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100.0f))) + "%"; }

// The first control that still exists and has a canvas answers for all of them; null tells the
// callers to use their fallbacks.
engine::Canvas* canvasOf(const std::array<engine::Handle, TouchLayout::kCount>& controls) {
    for (const engine::Handle& h : controls)
        if (engine::GameObject* o = h.get())
            if (auto* rect = o->getComponent<engine::UIRect>())
                if (engine::Canvas* canvas = rect->canvas()) return canvas;
    return nullptr;
}

float overlapArea(const TouchLayout::Rect& a, const TouchLayout::Rect& b) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    // Both sides must be positive: for rectangles apart on both axes, -10 times -5 would otherwise
    // count as an overlap of 50.
    return w > 0 && h > 0 ? w * h : 0.0f;
}

}  // namespace

engine::Vec2 ControlsLayoutManager::canvasSize() const {
    if (const engine::Canvas* canvas = canvasOf(controls)) return canvas->safeSize();
    // Without a canvas the height is taken as 1080 units and the width follows the screen's shape:
    // 1280 x 720 pixels gives a scale of 0.667 and a width of 1920.
    const float h = 1080.0f;
    const float scale = static_cast<float>(engine::Screen::height()) / h;
    return {scale > 0 ? static_cast<float>(engine::Screen::width()) / scale : 1920.0f, h};
}

engine::Vec2 ControlsLayoutManager::toCanvas(engine::Vec2 screen) const {
    const engine::Canvas* canvas = canvasOf(controls);
    const float scale = canvas ? canvas->scaleFactor() : 0.0f;
    // Written as a negated test so that a NaN scale is caught along with zero and a missing
    // canvas.
    if (!(scale > 0)) return screen;
    const engine::Vec2 origin = canvas->safeOrigin();
    // Pixels become canvas units before the safe area's origin is taken off, and y is flipped
    // because the layout counts upwards: at scale 1 with a zero origin, y = 200 on a 1080 pixel
    // screen becomes 880.
    return {screen.x / scale - origin.x,
            (static_cast<float>(engine::Screen::height()) - screen.y) / scale - origin.y};
}

engine::Vec2 ControlsLayoutManager::cardPlace(const TouchLayout& layout, int selected, engine::Vec2 area,
                                              engine::Vec2 cardSize) {
    // Its own place is below the gauges, in the middle; when a control is there it takes the nearest place
    // on the screen (over the gauges if need be) that keeps clear of the selected control (the one just
    // moved or sized) first, then keeps every control off its buttons and sliders, then off the rest.
    constexpr float kMargin = 20.0f, kStep = 20.0f;
    const engine::Vec2 home{area.x * 0.5f, area.y - TouchLayout::kTopReserve - cardSize.y * 0.5f + 40.0f};
    // The range of centres that keep the card inside the margins: 670 to 1250 for a 1300 wide card
    // on 1920 units. When the card is too wide, max() collapses the range to x0, so one column is
    // still tried.
    const float x0 = kMargin + cardSize.x * 0.5f, x1 = std::max(x0, area.x - kMargin - cardSize.x * 0.5f);
    const float y0 = kMargin + cardSize.y * 0.5f, y1 = std::max(y0, area.y - kMargin - cardSize.y * 0.5f);
    // The card's buttons and sliders: its lower part, right of the captions.
    const TouchLayout::Rect keys{-cardSize.x * 0.5f + 250.0f, -cardSize.y * 0.5f, cardSize.x - 250.0f,
                                 cardSize.y * 0.5f + 70.0f};
    // Costs are ordered by importance, since arrays compare element by element: {0, 500, 0, 90}
    // beats {1, 0, 0, 0}, because touching the selected control at all outweighs the rest.
    // Distance from home only settles places that are otherwise equal.
    const auto cost = [&](engine::Vec2 p) {
        const TouchLayout::Rect card{p.x - cardSize.x * 0.5f, p.y - cardSize.y * 0.5f, cardSize.x,
                                     cardSize.y};
        const TouchLayout::Rect onKeys{p.x + keys.x, p.y + keys.y, keys.w, keys.h};
        float mine = 0.0f, overKeys = 0.0f, others = 0.0f;
        for (int i = 0; i < TouchLayout::kCount; ++i) {
            const TouchLayout::Rect r = layout.rectOf(i, area);
            (i == selected ? mine : others) += overlapArea(card, r);
            overKeys += overlapArea(onKeys, r);
        }
        const float away = std::hypot(p.x - home.x, p.y - home.y);
        return std::array<float, 4>{mine, overKeys, others, away};
    };
    engine::Vec2 best = home;
    std::array<float, 4> bestCost = cost(home);
    // The extra half unit keeps rounding in the repeated additions from dropping the last row or
    // column; the clamp below brings such a step back inside the range.
    for (float y = y0; y <= y1 + 0.5f; y += kStep)
        for (float x = x0; x <= x1 + 0.5f; x += kStep) {
            const engine::Vec2 p{std::min(x, x1), std::min(y, y1)};
            const std::array<float, 4> c = cost(p);
            // Strictly less, so home wins a tie and the card does not jump between places of equal
            // cost.
            if (c < bestCost) {
                best = p;
                bestCost = c;
            }
        }
    return best;
}

void ControlsLayoutManager::ready() {
    if (m_loaded) return;
    // Set before show(), so a handler reached from inside it would not load a second time.
    m_loaded = true;
    layout = TouchLayout::load(canvasSize());
    show();
    placeCard();
}

void ControlsLayoutManager::start() {
    ready();
    SelectControl(TouchLayout::kJoyStick);
}

void ControlsLayoutManager::update() {
    placeFrame();
    // The card stays where it is while a control is carried (it is hidden then).
    if (m_held < 0) placeCard();
}

void ControlsLayoutManager::placeCard() {
    engine::GameObject* card = editor.get();
    if (!card) return;
    auto* rect = card->getComponent<engine::UIRect>();
    if (!rect) return;
    // Anchors at the bottom left with a centred pivot make anchoredPosition the card's centre,
    // which is what cardPlace() returns.
    rect->anchorMin = rect->anchorMax = {0.0f, 0.0f};
    rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = cardPlace(layout, selected, canvasSize(), kCardSize);
    rect->size = kCardSize;
}

void ControlsLayoutManager::show() {
    for (int i = 0; i < TouchLayout::kCount; ++i)
        if (engine::GameObject* o = controls[static_cast<size_t>(i)].get())
            TouchControls::place(*o, layout.places[static_cast<size_t>(i)]);
    const TouchLayout::Place& p = layout.places[static_cast<size_t>(selected)];
    if (Slider* s = sizeSlider.get()) s->setValue(p.scale);
    if (Slider* s = opacitySlider.get()) s->setValue(p.alpha);
    if (engine::Text* t = selectedName.get()) t->text = TouchLayout::titles[static_cast<size_t>(selected)];
    if (engine::Text* t = sizeValue.get()) t->text = percent(p.scale);
    if (engine::Text* t = opacityValue.get()) t->text = percent(p.alpha);
    placeFrame();
}

void ControlsLayoutManager::placeFrame() {
    const engine::Vec2 area = canvasSize();
    // Fits an object around a control's rectangle with pad units on each side: a control 200 wide
    // with pad 14 gets a ring 228 wide.
    const auto ring = [&](engine::GameObject* o, int control, float pad) {
        auto* rect = o ? o->getComponent<engine::UIRect>() : nullptr;
        if (!rect) return;
        const TouchLayout::Rect r = layout.rectOf(control, area);
        rect->anchorMin = rect->anchorMax = {0.0f, 0.0f};
        rect->pivot = {0.5f, 0.5f};
        rect->anchoredPosition = {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
        rect->size = {r.w + 2 * pad, r.h + 2 * pad};
    };
    ring(selectionFrame.get(), selected, 14.0f);

    // Overlapping controls: each ringed, and the hint names the first pair.
    std::array<bool, TouchLayout::kCount> over{};
    const std::vector<std::pair<int, int>> pairs = layout.overlaps(area);
    // Flags are per control, so one that appears in several pairs is still marked once.
    for (const auto& [a, b] : pairs) over[static_cast<size_t>(a)] = over[static_cast<size_t>(b)] = true;
    for (int i = 0; i < TouchLayout::kCount; ++i) {
        engine::GameObject* mark = overlapMarks[static_cast<size_t>(i)].get();
        if (!mark) continue;
        ring(mark, i, 4.0f);
        // This runs on each update, so the active state and the hint text below are written only
        // when they differ.
        if (mark->activeSelf() != over[static_cast<size_t>(i)]) mark->setActive(over[static_cast<size_t>(i)]);
    }
    if (engine::Text* t = hint.get()) {
        std::string text = "Drag a control to move it. Every change is kept.";
        if (!pairs.empty())
            text = std::string(TouchLayout::titles[static_cast<size_t>(pairs[0].first)]) + " and " +
                   TouchLayout::titles[static_cast<size_t>(pairs[0].second)] + " overlap: drag one aside.";
        if (t->text != text) t->text = text;
    }
}

void ControlsLayoutManager::store() {
    // Only a layout read from the store (or the default) is ever written back over it.
    ready();
    layout.save();
}

void ControlsLayoutManager::SelectControl(int control) {
    ready();
    if (control < 0 || control >= TouchLayout::kCount) return;
    // While one finger carries a control, another finger's tap does not take the selection away.
    if (m_held >= 0 && control != m_held) return;
    selected = control;
    show();
}

void ControlsLayoutManager::SmallerBtn() {
    ready();
    // The step starts from the current scale, so 1.2 asks for 1.1. The four step buttons share one
    // order: load, change the selected place, show, then store.
    layout.setScale(selected, layout.places[static_cast<size_t>(selected)].scale - 0.1f, canvasSize());
    show();
    store();
}

void ControlsLayoutManager::BiggerBtn() {
    ready();
    layout.setScale(selected, layout.places[static_cast<size_t>(selected)].scale + 0.1f, canvasSize());
    show();
    store();
}

void ControlsLayoutManager::FainterBtn() {
    ready();
    layout.setAlpha(selected, layout.places[static_cast<size_t>(selected)].alpha - 0.1f);
    show();
    store();
}

void ControlsLayoutManager::StrongerBtn() {
    ready();
    layout.setAlpha(selected, layout.places[static_cast<size_t>(selected)].alpha + 0.1f);
    show();
    store();
}

void ControlsLayoutManager::SizeSlider(float scale) {
    ready();
    // Nothing is saved here, so a slider in motion does not write to the store at each step.
    layout.setScale(selected, scale, canvasSize());
    show();
}

void ControlsLayoutManager::OpacitySlider(float alpha) {
    ready();
    layout.setAlpha(selected, alpha);
    show();
}

void ControlsLayoutManager::ResetLayoutBtn() {
    // Marks the layout as loaded even when reset is the first handler to run; otherwise the next
    // ready() would read the store over these defaults.
    m_loaded = true;
    layout = TouchLayout::defaults(canvasSize());
    show();
    TouchLayout::saveDefault();
}

void ControlsLayoutManager::BackToSettings() { engine::SceneLoader::LoadScene(SceneNames::settings); }

void ControlsLayoutManager::grab(int control, const engine::PointerEvent& e) {
    ready();
    // A second finger is refused while a control is held, so the hold's offset and snapshot belong
    // to one drag.
    if (control < 0 || control >= TouchLayout::kCount || m_held >= 0) return;
    m_held = control;
    m_holdPointer = e.pointerId;
    // Keeps the control from jumping under the finger: with its centre at x = 500 and the finger
    // at 520 the offset is -20, so moving the finger to 620 asks for a centre at 600.
    m_grabOffset = layout.centreOf(control, canvasSize()) - toCanvas(e.position);
    // Copied before the first move, since drop() compares with it and may restore it.
    m_before = layout;
    SelectControl(control);
    // The card steps aside so the player sees where the control goes.
    if (engine::GameObject* card = editor.get()) card->setActive(false);
}

void ControlsLayoutManager::drag(int control, const engine::PointerEvent& e) {
    ready();
    if (control != m_held || e.pointerId != m_holdPointer) return;
    layout.moveTo(control, toCanvas(e.position) + m_grabOffset, canvasSize());
    show();
}

void ControlsLayoutManager::drop(int control, const engine::PointerEvent& e) {
    if (control != m_held || e.pointerId != m_holdPointer) return;
    // Applies the release position while m_held is still set, because drag() ignores a control
    // that is not held.
    drag(control, e);
    // A tap only selects: the control stays as it was (hung from the side it was), and nothing is stored.
    const engine::Vec2 now = layout.centreOf(control, canvasSize()),
                       was = m_before.centreOf(control, canvasSize());
    if (std::fabs(now.x - was.x) < 0.5f && std::fabs(now.y - was.y) < 0.5f) layout = m_before;
    show();
    m_held = -1;
    m_holdPointer = -1;
    if (engine::GameObject* card = editor.get()) card->setActive(true);
    // update() left the card alone during the hold, so it is placed afresh here around the
    // control's new position.
    placeCard();
    // A tap only selects; a move is kept.
    if (!(layout == m_before)) store();
}
