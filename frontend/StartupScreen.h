#pragma once

namespace engine {
class World;
}

/// The start-up screen's stand-in: a black screen.
class StartupScreen {
public:
    /// Scene builder: the camera, clearing to black.
    static void build(engine::World& world);
};
