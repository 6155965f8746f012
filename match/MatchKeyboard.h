#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

class GameManager;

/// Keyboard and game controller for the fight: the same handlers as the on-screen controls.
/// J / pad X attack, K / pad Y special, L / right shoulder block while held, Escape, P / Start pause.
/// Walking comes through the "Horizontal" axis and jumping through the joystick (W, Up, Space, pad A).
class MatchKeyboard : public engine::Component {
public:
    engine::Ref<GameManager> gameManager;

    /// Turns this frame's key and button edges into handler calls.
    void update() override;
};
