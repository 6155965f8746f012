/*
 * Checks `chosen` at every draw; a handle yielding null draws nothing.
 */
#include "ui/SelectionMark.h"

#include "engine/GameObject.h"

void SelectionMark::draw(engine::RenderContext& ctx) {
    const engine::GameObject* shown = chosen.get();
    if (shown && shown->activeInHierarchy()) Image::draw(ctx);
}
