#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

/// Names the fighter a fist belongs to; takes part in no rule of the game.
class FistAttack : public engine::Component {
public:
    engine::Handle owner;

    /// Does nothing.
    void start() override;
    /// Does nothing.
    void update() override;
};
