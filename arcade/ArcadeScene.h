#pragma once

namespace engine {
class World;
}

/// The ladder screen "ArcadeScene": the road of nine slots, the campaign fighter and portrait, the total,
/// play / restart, reset with its confirmation, the completion panel and the menu button, wired to
/// ArcadeManager; and a services object, so the campaign's reports reach the client however the screen
/// was entered.
class ArcadeScene {
public:
    /// Scene builder. The services object is made before the controller, so it starts first.
    static void build(engine::World& world);
};
