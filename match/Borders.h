#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

/// Two invisible solid walls just outside the left and right edges of the main camera's view, built once
/// at the first activation so the fighters stay in the picture on any aspect ratio. Expects unit scale.
class Borders : public engine::Component {
public:
    engine::Handle borderOne;
    engine::Handle borderTwo;
    float colDepth = 4.0f;
    float zPosition = 0.0f;
    engine::Vec2 screenSize{};
    engine::Handle topCollider;
    engine::Handle bottomCollider;
    engine::Handle leftCollider;
    engine::Handle rightCollider;
    engine::Vec3 cameraPos{};

    /// The screen size in pixels the walls were last placed for (a replay keeps it).
    static int placedWidth;
    static int placedHeight;
    /// When set (not 0), the walls are placed for this screen size instead of the live one: a recorded
    /// fight is played in the arena it was fought in, whatever the window's shape now.
    static int fixedWidth;
    static int fixedHeight;

    /// Creates "RightCollider" and "LeftCollider" as children, sized and placed from the main camera.
    void start() override;
};
