/*
 * Turns a touch layout into objects on a canvas. Building creates the joystick and the three
 * buttons at one temporary rectangle, then passes each through the placement step, which can also
 * be run alone on a control that already exists. Placement recognises a control by its object name
 * and finds the knob as the joystick's first child, so both must stay as built.
 */
#include "match/TouchControls.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/UI.h"
#include "engine/World.h"

#include "content/ui/MatchArt.h"
#include "ui/Widgets.h"

namespace {

using content::MatchArt;
using engine::GameObject;

// The knob stands out from its base: at the default opacity it is this much less see-through.
constexpr float kKnobBoost = 220.0f / 190.0f;
constexpr float kKnobShare = 0.44f;  // of the base's side

unsigned char alphaByte(float alpha) {
    return static_cast<unsigned char>(std::clamp(std::lround(alpha * 255.0f), 0L, 255L));
}

}  // namespace

TouchControls TouchControls::build(engine::World& world, GameObject& canvas, const TouchLayout& layout,
                                   int fighter) {
    TouchControls made;
    const auto side = [](int control) { return TouchLayout::baseSizes[static_cast<size_t>(control)]; };
    const ui::Place square = ui::at({0, 0}, {0, 0}, {100, 100});

    GameObject& stick = ui::object(world, TouchLayout::names[TouchLayout::kJoyStick], canvas, square);
    ui::addImage(stick, MatchArt::joystickBase());
    // Sized from the unscaled base: the knob is a child of the stick, so the scale set in place()
    // shrinks or grows both together.
    const float knob = side(TouchLayout::kJoyStick) * kKnobShare;
    GameObject& knobObject =
        ui::object(world, "JoyStickKnob", stick, ui::at({0.5f, 0.5f}, {0, 0}, {knob, knob}));
    ui::addImage(knobObject, MatchArt::joystickKnob(), engine::Color{}, false);
    made.controls[TouchLayout::kJoyStick] = &stick;

    made.controls[TouchLayout::kFistAttackBtn] = &ui::iconButton(
        world, TouchLayout::names[TouchLayout::kFistAttackBtn], canvas, square, MatchArt::attackButton());
    made.controls[TouchLayout::kSpecialAttackBtn] =
        &ui::iconButton(world, TouchLayout::names[TouchLayout::kSpecialAttackBtn], canvas, square,
                        MatchArt::specialIcon(fighter));
    made.controls[TouchLayout::kBlockOn] = &ui::iconButton(world, TouchLayout::names[TouchLayout::kBlockOn],
                                                           canvas, square, MatchArt::blockButton());

    // Runs last because operator[] dereferences the pointers, which stay null until the controls
    // above are stored, and because the knob must exist to be faded.
    for (int i = 0; i < TouchLayout::kCount; ++i) place(made[i], layout.places[static_cast<size_t>(i)]);
    return made;
}

void TouchControls::place(GameObject& control, const TouchLayout::Place& place) {
    const int index = TouchLayout::indexOf(control.name());
    if (index < 0) return;
    if (auto* rect = control.getComponent<engine::UIRect>()) {
        const float anchorX = place.side == TouchLayout::Side::Left ? 0.0f : 1.0f;
        rect->anchorMin = rect->anchorMax = {anchorX, 0.0f};
        rect->pivot = {0.5f, 0.5f};
        // Positive x points right, so a control hung from the right corner needs its inward offset
        // negated: 200 becomes -200.
        rect->anchoredPosition = {place.side == TouchLayout::Side::Left ? place.offset.x : -place.offset.x,
                                  place.offset.y};
        const float side = TouchLayout::baseSizes[static_cast<size_t>(index)];
        rect->size = {side, side};
    }
    control.setLocalScale({place.scale, place.scale, 1.0f});
    if (auto* image = control.getComponent<engine::Image>()) image->color.a = alphaByte(place.alpha);
    // At opacity 0.75 the base gets alpha byte 191 and the knob 221; the cap at 1 takes effect
    // above about 0.86.
    if (index == TouchLayout::kJoyStick)
        if (GameObject* knob = control.child(0))
            if (auto* image = knob->getComponent<engine::Image>())
                image->color.a = alphaByte(std::min(1.0f, place.alpha * kKnobBoost));
}
