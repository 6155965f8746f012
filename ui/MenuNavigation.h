#pragma once

#include <string>

#include "engine/Handle.h"
#include "engine/Render.h"

/// Keyboard and game-controller play of a screen built with ui/: the arrows or the d-pad (or the left
/// stick) move a visible focus between the buttons a pointer could press now (shown, interactable and not
/// covered by an open panel), Enter or pad A clicks the focused one, Escape or pad B clicks the screen's
/// back button. Clicks go through the same handlers as a tap. The focus ring shows from the first key or
/// pad press and hides again at a pointer press. It walks the buttons under its parent object, so one made on
/// a panel (a child of it) works only while that panel is shown and only among the panel's own buttons.
class MenuNavigation : public engine::Drawable {
public:
    /// The name of the control that Escape and pad B click (empty: none); the first that is reachable of
    /// a list separated by '|' ("NoExitBtn|exitBtn") wins, so an open panel's own "no" comes first.
    std::string backControl;
    /// The control focused first: the first reachable of a list separated by '|' ("playbtn|restartbtn");
    /// empty or none reachable: the first reachable button in the tree.
    std::string firstControl;

    /// When set, the navigation works only while this object is shown (the pause caption for the pause
    /// buttons, which stay on screen while the fight uses the arrows).
    engine::Handle shownWith;

    void update() override;
    /// Draws the focus ring around the focused control.
    void draw(engine::RenderContext& ctx) override;

    /// The focused control, or null (none yet, or it became unreachable).
    engine::GameObject* focused() const;

private:
    engine::GameObject* root() const;
    engine::GameObject* firstReachable(const std::string& names) const;
    void move(float dx, float dy);
    bool reachable(engine::GameObject& control) const;

    engine::Handle m_focus;
    bool live() const;

    bool m_shown = false;
    float m_stickHeld = 0.0f;
};

namespace ui {
/// Adds keyboard and controller navigation to the screen's canvas: drawn above everything on it.
MenuNavigation& menuNavigation(engine::World& world, engine::GameObject& canvas, const std::string& backControl = {},
                               const std::string& firstControl = {});
}  // namespace ui
