#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

/// Keeps a drawing made in world units (a fighter's puppet, drawn through the main camera) standing in its
/// parent's UI rectangle, so a screen built with ui/ can show it among its controls at any screen size. The
/// object itself has no UIRect; its origin (a puppet's feet) goes to `foot` of the parent's rectangle.
class WorldFit : public engine::Component {
public:
    /// The drawing's height in world units (origin at its bottom).
    float height = 4.0f;
    /// The share of the rectangle's height the drawing fills.
    float fill = 0.9f;
    /// Where the origin stands, in 0..1 of the parent's rectangle (x from the left, y from the bottom).
    engine::Vec2 foot{0.5f, 0.06f};
    /// Mirrors the drawing (a puppet drawn facing left then faces right).
    bool mirror = false;

    /// Places the object before its first frame is drawn.
    void start() override;
    /// Follows the rectangle every frame (the screen may change size).
    void update() override;

private:
    void place();
};
