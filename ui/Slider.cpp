/*
 * Turns a pointer position into a value, and a value into thumb and fill placement. Pointer events
 * pass through follow() to setValue(), which stores the clamped value and calls show(). The
 * callbacks run only from follow() and onPointerUp(), so setting a value from code stays silent.
 * show() finds the parts by the object's own name plus a suffix, so renaming the object or a part
 * breaks the link.
 */
#include "ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"

#include "content/ui/MatchArt.h"
#include "ui/Widgets.h"

namespace {

engine::UIRect* rectOf(engine::GameObject* o) { return o ? o->getComponent<engine::UIRect>() : nullptr; }

}  // namespace

void Slider::setValue(float value) {
    if (!std::isfinite(value)) return;
    // The bounds are ordered first because std::clamp needs lo <= hi, while minValue may exceed
    // maxValue on a reversed slider.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    m_value = std::clamp(value, lo, hi);
    show();
}

void Slider::show() {
    engine::GameObject& self = gameObject();
    engine::UIRect* rect = rectOf(&self);
    if (!rect) return;
    const float span = maxValue - minValue;
    // With bounds 0 and 10, a value of 2.5 gives t = 0.25; equal bounds give 0 instead of dividing
    // by zero.
    const float t = span != 0.0f ? (m_value - minValue) / span : 0.0f;
    const engine::Vec2 size = rect->rectSize();
    // A 400 by 60 slider has travel 340, so t = 0.25 puts the thumb at -170 + 85 = -85.
    const float travel = std::max(0.0f, size.x - size.y);
    if (auto* thumb = rectOf(self.findDescendant(self.name() + "Thumb")))
        thumb->anchoredPosition = {-travel * 0.5f + travel * t, 0.0f};
    if (engine::GameObject* fill = self.findDescendant(self.name() + "Fill"))
        if (auto* image = fill->getComponent<engine::Image>()) image->setFillAmount(t);
}

void Slider::follow(const engine::PointerEvent& e) {
    engine::UIRect* rect = rectOf(&gameObject());
    engine::Vec2 local;
    if (!rect || !rect->screenToLocal(e.position, local)) return;
    const engine::Vec2 size = rect->rectSize();
    const float travel = size.x - size.y;
    // Inverts the thumb placement in show(): with travel 340, local.x = -85 gives 85 / 340 = 0.25.
    const float t = travel > 0.0f ? std::clamp((local.x + travel * 0.5f) / travel, 0.0f, 1.0f) : 0.0f;
    const float before = m_value;
    setValue(minValue + (maxValue - minValue) * t);
    // Compared after clamping, so dragging on past an end does not repeat the callback.
    if (m_value != before)
        if (auto f = onChange) f(m_value);
}

void Slider::onPointerDown(const engine::PointerEvent& e) {
    if (m_pointer >= 0) return;
    m_pointer = e.pointerId;
    follow(e);
}

void Slider::onDrag(const engine::PointerEvent& e) {
    if (e.pointerId == m_pointer) follow(e);
}

void Slider::onPointerUp(const engine::PointerEvent& e, bool over) {
    if (e.pointerId != m_pointer) return;
    // Freed before onCommit runs, so the slider can already take a new press by then.
    m_pointer = -1;
    if (auto f = onCommit) f(m_value);
}

namespace ui {

Slider& slider(engine::World& world, const std::string& name, engine::GameObject& parent, const Place& place,
               float min, float max, float value, std::function<void(float)> onChange,
               std::function<void(float)> onCommit) {
    using content::MatchArt;
    engine::GameObject& o = object(world, name, parent, place);
    const float h = place.size.y;
    // The track runs between the thumb's two end places.
    const Place track{{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-h * 0.5f, h * 0.3f}};
    engine::GameObject& frame = object(world, name + "Track", o, track);
    addImage(frame, MatchArt::specialFrame(), engine::Color{}, false);
    engine::GameObject& fill = object(world, name + "Fill", frame, stretch(h * 0.06f));
    auto& fillImage = addImage(fill, MatchArt::specialFill(), engine::Color{}, false);
    fillImage.fillMethod = engine::FillMethod::Horizontal;
    engine::GameObject& thumb =
        object(world, name + "Thumb", o, at({0.5f, 0.5f}, {0, 0}, {h * 0.8f, h * 0.8f}));
    addImage(thumb, MatchArt::joystickKnob(), engine::Color{}, false);

    auto& s = o.addComponent<Slider>();
    s.minValue = min;
    s.maxValue = max;
    s.onChange = std::move(onChange);
    s.onCommit = std::move(onCommit);
    // Comes last because clamping needs the bounds and show() needs the named children.
    s.setValue(value);
    return s;
}

}  // namespace ui
