/*
 * Maps a point of the parent's screen rectangle into world space and scales the object to match,
 * repeated on every update.
 */
#include "ui/WorldFit.h"

#include "engine/GameObject.h"
#include "engine/Render.h"
#include "engine/UI.h"

void WorldFit::start() { place(); }

void WorldFit::update() { place(); }

void WorldFit::place() {
    engine::GameObject* parent = gameObject().parent();
    const engine::Camera* camera = engine::Camera::main();
    auto* rect = parent ? parent->getComponent<engine::UIRect>() : nullptr;
    // Until all of these hold, the object keeps its last position and scale.
    if (!rect || !camera || height <= 0.0f) return;
    const float pixelsPerUnit = camera->pixelsPerUnit();
    if (pixelsPerUnit <= 0.0f) return;
    const auto r = rect->screenRect();
    // Screen rectangles run y down from the top left.
    const engine::Vec3 at = camera->screenToWorldPoint({r.x + r.w * foot.x, r.y + r.h * (1.0f - foot.y), 0.0f});
    // A 540-pixel rectangle with fill 0.9, height 4 and 100 pixels per unit gives 486 / 4 / 100 =
    // 1.215.
    const float scale = r.h * fill / height / pixelsPerUnit;
    gameObject().setWorldPosition({at.x, at.y, 0.0f});
    gameObject().setLocalScale({mirror ? -scale : scale, scale, 1.0f});
}
