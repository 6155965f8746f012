#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Render.h"
#include "engine/UI.h"

/// Words that follow a picture: the Text on this object shows the entry of `texts` whose sprite in `sprites`
/// the watched Image shows now, and `otherwise` for any other picture. A look only: it decides nothing, so a
/// controller that only sets a picture still gets the picture's name or description under it.
class PictureCaption : public engine::Component {
public:
    engine::Ref<engine::Image> picture;
    std::vector<engine::SpriteRef> sprites;
    std::vector<std::string> texts;
    std::string otherwise;

    void start() override;
    void update() override;

private:
    void follow();
};
