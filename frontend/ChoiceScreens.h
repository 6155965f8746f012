#pragma once

namespace engine {
class Engine;
class World;
}  // namespace engine

/// The builders of the three choice screens: fighter ("ChooseACharacter"), opponent ("ChooseOponent") and
/// arena ("ChooseBackground"). The two fighter screens share one layout.
class ChoiceScreens {
public:
    /// The fighter screen: fifteen portraits, the chosen fighter on its pedestal, its description, next, back.
    static void buildChooseCharacter(engine::World& world);
    /// The opponent screen: the fighter screen's layout, the player's own fighter marked.
    static void buildChooseOponent(engine::World& world);
    /// The arena screen: the arena preview with both fighters standing in it, the arrows, play, back.
    static void buildChooseBackground(engine::World& world);
};

/// Registers the three choice screens under their scene names.
void registerChoiceScenes(engine::Engine& engine);
