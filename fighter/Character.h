#pragma once

#include "engine/Component.h"

/// A marker component on fighter templates; its set-up and frame work are empty.
class Character : public engine::Component {
public:
    /// Does nothing.
    void start() override;
    /// Does nothing.
    void update() override;
};
