#pragma once

namespace engine {
class Engine;
class World;
}  // namespace engine

/// The builders of the screens around the fights: the main menu, the campaign introduction, the settings
/// and the about screen. Each wires its controls to the screen's controller by the handlers' names.
class MenuScenes {
public:
    /// "FirstScene": title, mode buttons, settings, about, records, exit with its confirmation, the
    /// leaderboard and achievements panel, the flags, the one-versus-one notice and the menu music.
    static void buildFirstScene(engine::World& world);
    /// "IntroScene": the campaign poster, the chosen fighter and the button on to the ladder.
    static void buildIntroScene(engine::World& world);
    /// "Settings": the sound and vibration switches, the touch controls button and the way back.
    static void buildSettings(engine::World& world);
    /// "AboutUs": name, version, credits, the shipped libraries' licences, rating and the way back.
    static void buildAboutUs(engine::World& world);
    /// Starts synthesizing the menu themes (the menu's and the campaign's special one) on a worker, once a
    /// run: the start-up movie and the idle menu call it, so a run that starts in the fight pays nothing.
    static void prefetchThemes();
};

/// Registers "FirstScene", "IntroScene", "Settings" and "AboutUs" with the engine.
void registerMenuScenes(engine::Engine& engine);
