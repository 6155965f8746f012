#pragma once

#include <array>
#include <string_view>

/// The names of the game's scenes: the only names the scene loader accepts.
class SceneNames {
public:
    static constexpr const char* introScene = "IntroScene";              ///< campaign introduction
    static constexpr const char* firstScene = "FirstScene";              ///< main menu
    static constexpr const char* chooseACharacter = "ChooseACharacter";  ///< fighter selection
    static constexpr const char* chooseOponent = "ChooseOponent";        ///< opponent selection
    static constexpr const char* chooseBackground = "ChooseBackground";  ///< background selection
    static constexpr const char* gameScene = "GameScene";                ///< the match
    static constexpr const char* arcadeScene = "ArcadeScene";            ///< arcade ladder
    static constexpr const char* settings = "Settings";
    static constexpr const char* aboutUs = "AboutUs";

    static constexpr std::array<const char*, 9> all = {introScene,       firstScene, chooseACharacter,
                                                       chooseOponent,    chooseBackground, gameScene,
                                                       arcadeScene,      settings,   aboutUs};

    /// True for exactly one of the nine names (case included).
    static bool isKnown(std::string_view name);
};
