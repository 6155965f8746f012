#pragma once

#include "engine/Component.h"

/// The about screen's controller: back to the menu, and the game's page in the application store.
class AboutUsManager : public engine::Component {
public:
    /// Back to the main menu.
    void BackToMenu();
    /// Opens the game's store page (GameIdentity::storePage()); the game stays where it is.
    void rateButton();
};
