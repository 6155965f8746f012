/*
 * Turns pointer drags and jump keys into one vector, read through Horizontal and Vertical. Press
 * and drag write it from the pointer, placeKnob shows it, and release clears it. m_pointer is -1
 * while no pointer holds the stick, which is what lets the key path in update run.
 */
#include "fighter/JoyStick.h"

#include "engine/GameObject.h"
#include "engine/Input.h"

void JoyStick::awake() {
    if (!instance) instance = this;
}

void JoyStick::start() {
    backgroundimage = gameObject().getComponent<engine::Image>();
    engine::GameObject* knob = gameObject().child(0);
    JoyStickImage = knob ? knob->getComponent<engine::Image>() : nullptr;
}

void JoyStick::update() {
    // A held stick wins over the keys; otherwise a key press would overwrite the drag's vector.
    if (m_pointer >= 0) return;
    using engine::Input;
    if (Input::keyDown("W") || Input::keyDown("Up") || Input::keyDown("Space") ||
        Input::padDown(engine::PadButton::A)) {
        // x becomes 0, so Horizontal falls back to the axis and keyboard walking goes on during
        // the jump.
        inputVector = {0, 0, 1};
        placeKnob(0, 1);
    }
}

engine::UIRect* JoyStick::baseRect() const { return gameObject().getComponent<engine::UIRect>(); }

void JoyStick::onPointerDown(const engine::PointerEvent& e) {
    m_pointer = e.pointerId;
    onDrag(e);
}

void JoyStick::onDrag(const engine::PointerEvent& e) {
    engine::UIRect* rect = baseRect();
    if (!rect) return;
    // In half sizes of the base, as a recording keeps it: a played-back drag gives the same vector.
    engine::Vec2 p;
    if (!rect->eventPoint(e, p)) return;
    inputVector = {p.x, 0.0f, p.y};
    const float length = inputVector.length();
    // Shorter vectors keep their length: (0.6, 0.3) stays, while (3, 4) has length 5 and becomes
    // (0.6, 0.8).
    if (length > 1.0f) inputVector = inputVector * (1.0f / length);
    placeKnob(inputVector.x, inputVector.z);
}

void JoyStick::onPointerUp(const engine::PointerEvent& e, bool over) {
    m_pointer = -1;
    inputVector = {0, 0, 0};
    placeKnob(0, 0);
}

float JoyStick::Horizontal() const {
    if (inputVector.x != 0.0f) return inputVector.x < 0.0f ? -1.0f : 1.0f;
    return engine::Input::getAxis("Horizontal");
}

// With the length at most 1, z above 0.95 leaves |x| below about 0.32, so a jump needs a nearly
// vertical push.
bool JoyStick::Vertical() const { return inputVector.z > 0.95f; }

void JoyStick::OnGroundReset() {
    inputVector.z = 0.0f;
    placeKnob(inputVector.x, 0.0f);
}

void JoyStick::placeKnob(float x, float y) {
    engine::UIRect* rect = baseRect();
    engine::GameObject* knob = gameObject().child(0);
    if (!rect || !knob) return;
    auto* knobRect = knob->getComponent<engine::UIRect>();
    if (!knobRect) return;
    const engine::Vec2 size = rect->rectSize();
    // Full travel is half the base: y = 1 on a base 320 high puts the knob 160 above the centre.
    knobRect->anchoredPosition = {x * size.x * 0.5f, y * size.y * 0.5f};
}
