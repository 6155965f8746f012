#pragma once

#include <array>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/UI.h"

#include "match/TouchLayout.h"

class Slider;

/// The controller of the controls' layout screen "ControlsLayout": the player drags the fight's joystick
/// and buttons about and sizes and fades the selected one. Every change is stored as it is made (a drag
/// when the finger lets go, a slider when it is let go, a +/- press at once), so leaving keeps it.
class ControlsLayoutManager : public engine::Component {
public:
    static constexpr const char* sceneName = "ControlsLayout";

    // --- set by the builder ---
    std::array<engine::Handle, TouchLayout::kCount> controls;  ///< in TouchLayout's order
    engine::Ref<Slider> sizeSlider;
    engine::Ref<Slider> opacitySlider;
    engine::Ref<engine::Text> selectedName;
    engine::Ref<engine::Text> sizeValue;
    engine::Ref<engine::Text> opacityValue;
    engine::Handle selectionFrame;  ///< the ring around the selected control
    engine::Handle editor;          ///< the card with the sliders, hidden while a control is dragged

    // --- state ---
    TouchLayout layout;
    int selected = TouchLayout::kJoyStick;

    /// Reads the stored layout for the current screen (the default when it is missing, damaged or off
    /// screen) and shows it with the joystick selected.
    void start() override;
    /// Keeps the selection ring on the selected control as the screen's size changes.
    void update() override;

    // --- handlers ---
    /// Selects a control (0..3 in TouchLayout's order); the sliders show its size and opacity.
    void SelectControl(int control);
    void SmallerBtn();   ///< the selected control 0.1x smaller, stored
    void BiggerBtn();    ///< 0.1x bigger, stored
    void FainterBtn();   ///< 10 % less opaque, stored
    void StrongerBtn();  ///< 10 % more opaque, stored
    /// The size slider moved: the selected control's scale (stored when the slider is let go).
    void SizeSlider(float scale);
    /// The opacity slider moved: the selected control's opacity (stored when the slider is let go).
    void OpacitySlider(float alpha);
    /// Every control back to the default layout, stored.
    void ResetLayoutBtn();
    /// Back to the settings screen; the layout is already stored.
    void BackToSettings();

    // --- a finger on a control ---
    /// Picks the control up where the finger holds it and selects it.
    void grab(int control, const engine::PointerEvent& e);
    /// Moves the held control with the finger, kept on the screen.
    void drag(int control, const engine::PointerEvent& e);
    /// Puts the control down and stores the layout.
    void drop(int control, const engine::PointerEvent& e);

    /// The canvas size the layout is measured on now.
    engine::Vec2 canvasSize() const;
    /// Stores the layout (the trace shows each write).
    void store();

private:
    void show();
    void placeFrame();
    engine::Vec2 toCanvas(engine::Vec2 screen) const;

    int m_held = -1;
    int m_holdPointer = -1;
    engine::Vec2 m_grabOffset{};
    TouchLayout m_before;
};
