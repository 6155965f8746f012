#pragma once

#include "engine/Handle.h"
#include "engine/UI.h"

/// A picture (or flat colour) drawn only while `chosen` is shown: the mark on the list item whose display is up,
/// the veil behind a pause caption. It follows the controller's own show and hide without the controller
/// knowing of it. Lets pointers through.
class SelectionMark : public engine::Image {
public:
    engine::Handle chosen;

    SelectionMark() { raycastTarget = false; }
    /// Draws the picture while `chosen` is active in its hierarchy; nothing otherwise.
    void draw(engine::RenderContext& ctx) override;
};
