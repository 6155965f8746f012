#pragma once

#include "engine/Handle.h"
#include "engine/UI.h"

/// A picture drawn only while `chosen` is shown: the mark on the list item whose display is up, so the mark
/// follows the controller's own show and hide without the controller knowing of it. Lets pointers through.
class SelectionMark : public engine::Image {
public:
    engine::Handle chosen;

    SelectionMark() { raycastTarget = false; }
    /// Draws the picture while `chosen` is active in its hierarchy; nothing otherwise.
    void draw(engine::RenderContext& ctx) override;
};
