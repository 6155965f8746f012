#pragma once

#include <string>

#include "frontend/FighterChoice.h"

/// The fighter screen ("ChooseACharacter"): the player's own fighter in both modes. Next leads to the
/// campaign introduction in Arcade mode and to the opponent screen in Normal mode; back leads to the menu.
class ChooseCharacter : public FighterChoice {
public:
    /// First activation: nothing chosen, the displays gathered, next not interactable, the mode read.
    void start() override;

    /// Fighter button `x` (0..14): shows that fighter's display and description.
    void ActivateFighter(int x);
    /// Next: stores the choice for the mode read at start and loads the next screen; nothing before a
    /// choice or for a mode other than "Arcade" or "Normal".
    void PlayBtn();
    /// Back to the menu; in Arcade mode the campaign fighter counts as not confirmed ("ArcadeChosen" = 0).
    void backBtn();

private:
    std::string arcadeornormal;
};
