#pragma once

#include <string>
#include <vector>

#include "engine/Handle.h"
#include "frontend/FighterChoice.h"

/// The opponent screen ("ChooseOponent"), Normal mode only: the computer's fighter. The player's own fighter
/// carries its marker and cannot be chosen. Next leads to the arena screen; back to the fighter screen.
class ChooseOponent : public FighterChoice {
public:
    /// The fighter buttons by fighter index; the first child of each is its hidden marker.
    std::vector<engine::Handle> buttons;

    /// First activation: nothing chosen, the displays gathered, the mode read and, in Normal mode, the
    /// player's fighter marked; next not interactable.
    void start() override;

    /// Fighter button `x` (0..14): shows that fighter, unless it is the player's own (then nothing changes).
    void ActivateFighter(int x);
    /// Next, in Normal mode after a choice: stores "FighterOponent" and loads the arena screen.
    void PlayBtn();
    /// Back to the fighter screen, which starts afresh.
    void backBtn();

    /// The player's fighter, which cannot be chosen here (0 outside Normal mode).
    int playersFighter() const { return m; }

private:
    int m = 0;
    std::string arcadeOrNormal;
};
