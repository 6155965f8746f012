#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Render.h"
#include "engine/UI.h"

/// The words under an end panel's result picture: they follow the picture the match controller set, so the
/// panel says what its emblem shows. A look only; it reads the picture and decides nothing.
class ResultCaption : public engine::Component {
public:
    engine::Ref<engine::Image> picture;
    engine::SpriteRef winSprite;
    std::string winText = "VICTORY";
    std::string loseText = "DEFEAT";
    engine::Color winColor{250, 204, 84, 255};
    engine::Color loseColor{236, 96, 84, 255};

    void update() override;
    /// Has the words for that result made on a later frame (Text::prepareLater), before the panel shows.
    void prepareFor(bool won) const;
};
