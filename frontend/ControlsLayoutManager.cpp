#include "frontend/ControlsLayoutManager.h"

#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Render.h"

#include "data/SceneNames.h"
#include "match/TouchControls.h"
#include "ui/Slider.h"

namespace {

std::string percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100.0f))) + "%"; }

}  // namespace

engine::Vec2 ControlsLayoutManager::canvasSize() const {
    for (const engine::Handle& h : controls)
        if (engine::GameObject* o = h.get())
            if (auto* rect = o->getComponent<engine::UIRect>())
                if (engine::Canvas* canvas = rect->canvas()) return canvas->size();
    const float h = 1080.0f;
    const float scale = static_cast<float>(engine::Screen::height()) / h;
    return {scale > 0 ? static_cast<float>(engine::Screen::width()) / scale : 1920.0f, h};
}

engine::Vec2 ControlsLayoutManager::toCanvas(engine::Vec2 screen) const {
    const float scale = static_cast<float>(engine::Screen::height()) / canvasSize().y;
    if (!(scale > 0)) return screen;
    return {screen.x / scale, (static_cast<float>(engine::Screen::height()) - screen.y) / scale};
}

void ControlsLayoutManager::start() {
    layout = TouchLayout::load(canvasSize());
    SelectControl(TouchLayout::kJoyStick);
}

void ControlsLayoutManager::update() { placeFrame(); }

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
    engine::GameObject* frame = selectionFrame.get();
    if (!frame) return;
    auto* rect = frame->getComponent<engine::UIRect>();
    if (!rect) return;
    const TouchLayout::Rect r = layout.rectOf(selected, canvasSize());
    constexpr float kPad = 14.0f;
    rect->anchorMin = rect->anchorMax = {0.0f, 0.0f};
    rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    rect->size = {r.w + 2 * kPad, r.h + 2 * kPad};
}

void ControlsLayoutManager::store() { layout.save(); }

void ControlsLayoutManager::SelectControl(int control) {
    if (control < 0 || control >= TouchLayout::kCount) return;
    // While one finger carries a control, another finger's tap does not take the selection away.
    if (m_held >= 0 && control != m_held) return;
    selected = control;
    show();
}

void ControlsLayoutManager::SmallerBtn() {
    layout.setScale(selected, layout.places[static_cast<size_t>(selected)].scale - 0.1f, canvasSize());
    show();
    store();
}

void ControlsLayoutManager::BiggerBtn() {
    layout.setScale(selected, layout.places[static_cast<size_t>(selected)].scale + 0.1f, canvasSize());
    show();
    store();
}

void ControlsLayoutManager::FainterBtn() {
    layout.setAlpha(selected, layout.places[static_cast<size_t>(selected)].alpha - 0.1f);
    show();
    store();
}

void ControlsLayoutManager::StrongerBtn() {
    layout.setAlpha(selected, layout.places[static_cast<size_t>(selected)].alpha + 0.1f);
    show();
    store();
}

void ControlsLayoutManager::SizeSlider(float scale) {
    layout.setScale(selected, scale, canvasSize());
    show();
}

void ControlsLayoutManager::OpacitySlider(float alpha) {
    layout.setAlpha(selected, alpha);
    show();
}

void ControlsLayoutManager::ResetLayoutBtn() {
    layout = TouchLayout::defaults(canvasSize());
    show();
    TouchLayout::saveDefault();
}

void ControlsLayoutManager::BackToSettings() { engine::SceneLoader::LoadScene(SceneNames::settings); }

void ControlsLayoutManager::grab(int control, const engine::PointerEvent& e) {
    if (control < 0 || control >= TouchLayout::kCount || m_held >= 0) return;
    m_held = control;
    m_holdPointer = e.pointerId;
    m_grabOffset = layout.centreOf(control, canvasSize()) - toCanvas(e.position);
    m_before = layout;
    SelectControl(control);
    // The card steps aside so the player sees where the control goes.
    if (engine::GameObject* card = editor.get()) card->setActive(false);
}

void ControlsLayoutManager::drag(int control, const engine::PointerEvent& e) {
    if (control != m_held || e.pointerId != m_holdPointer) return;
    layout.moveTo(control, toCanvas(e.position) + m_grabOffset, canvasSize());
    show();
}

void ControlsLayoutManager::drop(int control, const engine::PointerEvent& e) {
    if (control != m_held || e.pointerId != m_holdPointer) return;
    drag(control, e);
    m_held = -1;
    m_holdPointer = -1;
    if (engine::GameObject* card = editor.get()) card->setActive(true);
    // A tap only selects; a move is kept.
    if (!(layout == m_before)) store();
}
