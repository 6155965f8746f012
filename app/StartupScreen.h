#pragma once

namespace engine {
class World;
}

/// The start-up screen: the game's title over a layered night backdrop.
class StartupScreen {
public:
    /// Scene builder: creates the camera and the screen's canvas with its pictures and texts.
    static void build(engine::World& world);
};
