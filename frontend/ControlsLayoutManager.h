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
/// No control can be lost: the controls are drawn over the card, the card moves to the place that covers
/// the fewest of them, and controls that overlap (here or on the narrowest screen) are ringed and named.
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
    std::array<engine::Handle, TouchLayout::kCount> overlapMarks;  ///< a ring on each control that overlaps
    engine::Ref<engine::Text> hint;                                ///< what to do, or which controls overlap

    // --- state ---
    TouchLayout layout;
    int selected = TouchLayout::kJoyStick;

    /// Reads the stored layout for the current screen (the default when it is missing, damaged or off
    /// screen) and shows it with the joystick selected. Any handler that runs first reads it first.
    void start() override;
    /// Keeps the selection ring, the overlap marks and the card in place as the screen's size changes.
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

    /// The size of the area the layout is measured on now: the canvas inside the screen's safe area.
    engine::Vec2 canvasSize() const;
    /// The card's centre (canvas units from the safe area's bottom left) among its places: the one that
    /// covers the least of the `selected` control, then of the others; the first such place on a tie.
    static engine::Vec2 cardPlace(const TouchLayout& layout, int selected, engine::Vec2 area,
                                  engine::Vec2 cardSize);
    /// Stores the layout (the trace shows each write).
    void store();

    /// The card's size in canvas units.
    static constexpr engine::Vec2 kCardSize{1300, 420};

    /// Reads the stored layout once (later calls do nothing) and shows it: the builder calls it, so even a
    /// drag in the screen's first frame moves the layout the player has, never an empty one.
    void ready();

private:
    void show();
    void placeFrame();
    void placeCard();
    engine::Vec2 toCanvas(engine::Vec2 screen) const;

    int m_held = -1;
    int m_holdPointer = -1;
    engine::Vec2 m_grabOffset{};
    TouchLayout m_before;
    bool m_loaded = false;
};
