#pragma once

namespace engine {
class World;
}

/// The start-up screen: the game's title over a layered night backdrop.
class StartupScreen {
public:
    /// Scene builder: creates the camera and the screen's canvas with its pictures and texts.
    static void build(engine::World& world);
    /// The title screen with a "PLAY" button ("PlayBtn") that starts a one-against-one match; it stands where
    /// the main menu goes, so leaving a match always leads somewhere.
    static void buildWithPlay(engine::World& world);
};
