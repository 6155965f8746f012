#pragma once

#include <array>

#include "match/TouchLayout.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

/// The fight's four touch controls, made at a layout: the joystick's base "JoyStick" with its knob
/// "JoyStickKnob" as first child, and the buttons "FistAttackBtn", "specialattackbtn" and "BlockOn", in
/// TouchLayout's order. They carry their pictures (and the buttons a Button without handlers); the fight
/// binds them to its controllers, the layout screen to its drags.
struct TouchControls {
    std::array<engine::GameObject*, TouchLayout::kCount> controls{};

    /// Makes the controls on the canvas at `layout`; the special button shows fighter `fighter`'s weapon.
    static TouchControls build(engine::World& world, engine::GameObject& canvas, const TouchLayout& layout,
                               int fighter);
    /// Puts a control made here at its place: hung from its corner, scaled about its centre (the joystick's
    /// knob and hit area with it) and faded (the knob a little less than the base).
    static void place(engine::GameObject& control, const TouchLayout::Place& place);

    engine::GameObject& operator[](int control) const { return *controls[static_cast<size_t>(control)]; }
};
