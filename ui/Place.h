#pragma once

#include "engine/Math.h"

namespace ui {

/// Where a UI object sits in its parent's rectangle (canvas units, y up): anchors in 0..1 of the parent,
/// the pivot in 0..1 of the object, the offset from the anchor and the size. Different anchors stretch,
/// with `size` added like a margin.
struct Place {
    engine::Vec2 anchorMin{0.5f, 0.5f};
    engine::Vec2 anchorMax{0.5f, 0.5f};
    engine::Vec2 pivot{0.5f, 0.5f};
    engine::Vec2 position{0, 0};
    engine::Vec2 size{100, 100};
};

/// A rectangle of `size` at `position` from one anchor point of the parent.
inline Place at(engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size, engine::Vec2 pivot = {0.5f, 0.5f}) {
    return Place{anchor, anchor, pivot, position, size};
}

/// The parent's whole rectangle, shrunk by `margin` on every side.
inline Place stretch(float margin = 0.0f) {
    return Place{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2.0f * margin, -2.0f * margin}};
}

/// A band across the parent's full width, `height` tall, its centre `y` from the anchor row `anchorY`.
inline Place band(float anchorY, float y, float height) {
    return Place{{0, anchorY}, {1, anchorY}, {0.5f, 0.5f}, {0, y}, {0, height}};
}

}  // namespace ui
