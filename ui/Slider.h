#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/UI.h"

#include "ui/Place.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

/// A horizontal slider: a gauge track with its fill and a round thumb. A press anywhere on it, and the drag
/// that follows, sets the value from the finger's place along the track; the first finger holds it.
class Slider : public engine::Component, public engine::PointerHandler {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    /// While the finger moves: the new value (only when it changed).
    std::function<void(float)> onChange;
    /// When the finger lets go: the value it left.
    std::function<void(float)> onCommit;

    float value() const { return m_value; }
    /// Shows a value (kept within min..max) without calling back.
    void setValue(float value);

    void onPointerDown(const engine::PointerEvent& e) override;
    void onDrag(const engine::PointerEvent& e) override;
    void onPointerUp(const engine::PointerEvent& e, bool over) override;

private:
    void show();
    void follow(const engine::PointerEvent& e);

    float m_value = 0.0f;
    int m_pointer = -1;
};

namespace ui {
/// A slider from `min` to `max` at `value`; its parts are children named `<name>Track`, `<name>Fill` and
/// `<name>Thumb`. The thumb is the rectangle's height across, so keep it thumb-sized.
Slider& slider(engine::World& world, const std::string& name, engine::GameObject& parent, const Place& place,
               float min, float max, float value, std::function<void(float)> onChange = {},
               std::function<void(float)> onCommit = {});
}  // namespace ui
