#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/UI.h"

/// The on-screen joystick: a base image (this object) with a knob image (its first child). A drag turns
/// into `inputVector` (x horizontal, z vertical, length at most 1) and moves the knob to show it.
/// The base's UIRect pivot must be its centre, and the knob's anchor the base's centre.
class JoyStick : public engine::Component, public engine::PointerHandler {
public:
    engine::Image* backgroundimage = nullptr;
    engine::Image* JoyStickImage = nullptr;
    engine::Vec3 inputVector{0, 0, 0};
    /// The registered joystick the player's fighter reads.
    inline static engine::Ref<JoyStick> instance;

    /// Load time: registers unless a live joystick is registered already.
    void awake() override;
    /// First activation: takes the base image on this object and the knob image on the first child.
    void start() override;
    /// Keyboard and controller jump: the same as a full push up while no finger holds the joystick.
    void update() override;

    /// A press is handled exactly like a drag.
    void onPointerDown(const engine::PointerEvent& e) override;
    /// Updates `inputVector` from the pointer and moves the knob; a position that cannot be converted is ignored.
    void onDrag(const engine::PointerEvent& e) override;
    /// Back to rest: vector zero, knob centred.
    void onPointerUp(const engine::PointerEvent& e, bool over) override;

    /// Walking input: -1 or +1 by the sign of the horizontal part; when it is exactly 0, the "Horizontal" axis.
    float Horizontal() const;
    /// Jump input: the vertical part is above 0.95.
    bool Vertical() const;
    /// Clears the vertical part (landing); the horizontal part and the knob's horizontal place stay.
    void OnGroundReset();

private:
    void placeKnob(float x, float y);
    engine::UIRect* baseRect() const;

    int m_pointer = -1;
};
