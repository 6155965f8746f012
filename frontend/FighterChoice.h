#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Render.h"
#include "engine/UI.h"

/// What the fighter screen and the opponent screen share: one display per fighter (the controller object's
/// own children), the chosen fighter with its display and description, and the next button that comes alive
/// on the frame after the first choice. Each screen's controller adds its own handlers.
class FighterChoice : public engine::Component {
public:
    /// The fighter displays by fighter index; refilled from the controller object's children at start.
    std::vector<engine::Handle> objects;
    /// Description picture per fighter index.
    std::vector<engine::SpriteRef> fighterDesc;
    /// The object whose Image shows the chosen fighter's description.
    engine::Handle choosefigherimage;
    /// The next button's picture as the scene set it; nothing reads it.
    engine::SpriteRef nextBtnPic;
    /// Confirms the choice; not interactable until a fighter is chosen.
    engine::Ref<engine::Button> nextBtn;

    /// Makes `nextBtn` interactable once a fighter is chosen.
    void update() override;

    /// The fighter chosen on this screen; -1 while none is.
    int chosen() const { return x; }

protected:
    /// Nothing chosen, and `objects` rebuilt from the controller object's direct children in child order.
    void resetChoice();
    /// Hides the old choice's display, then shows fighter `fighter`'s display and description. An index
    /// without a display is logged and ignored.
    void choose(int fighter);
    /// Sets `nextBtn` interactable or not.
    void setNextInteractable(bool on);

    int x = -1;
};
