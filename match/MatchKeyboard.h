#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/UI.h"

class GameManager;

/// Keyboard and game controller for the fight: the same handlers as the on-screen controls.
/// J / pad X attack, K / pad Y special, L / right shoulder block while held, Escape, P / Start pause.
/// Walking comes through the "Horizontal" axis and jumping through the joystick (W, Up, Space, pad A).
/// The edges are acted on at frame order step 1, before the physics steps, so a key press reaches the
/// fighter at the same physics step as a tap on the on-screen button.
class MatchKeyboard : public engine::Component {
public:
    engine::Ref<GameManager> gameManager;
    /// The on-screen attack, special and block buttons: each looks pressed while its key or pad button is
    /// held, so a keyboard fight (and a watched one) shows what was pressed as a touch fight does.
    engine::Ref<engine::Button> attackButton, specialButton, blockButton;

    /// Starts listening for the frame's key and button edges.
    void awake() override;
    /// Stops listening.
    void onDestroy() override;

    /// Turns this frame's key and button edges into handler calls (while the component and its object are
    /// active).
    void handleEdges();

private:
    int m_edgeHandler = 0;
};
