#pragma once

namespace engine {
class World;
}

/// The controls' layout screen: a fight as it starts (the arena, both fighters at their start positions,
/// the gauges) under the fight's four touch controls, which the player drags about; a card with size and
/// opacity for the selected control, reset and done.
class ControlsLayoutScreen {
public:
    /// Scene builder for "ControlsLayout".
    static void build(engine::World& world);
};
