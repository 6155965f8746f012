#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Render.h"
#include "engine/UI.h"

/// The arena screen ("ChooseBackground"), the last step before a Normal match: the two chosen fighters, a
/// large preview of the arena stepped through with two arrows that wrap, play and back.
class ChooseBackgroundManager : public engine::Component {
public:
    /// Preview of the player's fighter per fighter index, hidden at load.
    std::vector<engine::Handle> player;
    /// Preview of the opponent per fighter index, hidden at load.
    std::vector<engine::Handle> ai;
    /// The object whose Image shows the arena selected.
    engine::Handle backgroundImage;
    /// The arenas in the match's own order (index i here is the match's background i); at least one.
    std::vector<engine::SpriteRef> backgrounds;
    /// The loading notice, shown when play is pressed.
    engine::Handle loadingText;
    /// The play button; nothing reads it.
    engine::Ref<engine::Button> playBtn;

    /// First activation: arena 0 shown, and the previews of the stored fighters.
    void start() override;

    /// The arena before this one (the last from the first).
    void leftbtn();
    /// The arena after this one (the first from the last).
    void rightbtn();
    /// Shows the loading notice and starts the fight.
    void playbtn();
    /// Back to the opponent screen; the arena is not stored.
    void backBtn();

    /// The arena shown: 0 .. backgrounds.size() - 1.
    int selected() const { return x; }

private:
    /// Stores "Background" in Normal mode (read from the store now) and loads the match.
    void startFight();
    void showBackground();

    int x = 0;
};
