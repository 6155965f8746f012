/*
 * Measures the main camera's view in world units and puts a box collider against its left and
 * right edges. Both walls are created first; then a screen size is chosen, three screen corners
 * are projected into the world, and the distances between them give scale and position. The size
 * used is left in static fields, so a later run can be pinned to it.
 */
#include "match/Borders.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "engine/World.h"

namespace {

float planarDistance(engine::Vec3 a, engine::Vec3 b) { return (a.xy() - b.xy()).length(); }

}  // namespace

int Borders::placedWidth = 0;
int Borders::placedHeight = 0;
int Borders::fixedWidth = 0;
int Borders::fixedHeight = 0;

void Borders::start() {
    engine::World& world = gameObject().world();
    engine::GameObject& right = world.createObject("RightCollider", &gameObject());
    engine::GameObject& left = world.createObject("LeftCollider", &gameObject());
    rightCollider = engine::Handle(right);
    leftCollider = engine::Handle(left);
    right.addComponent<engine::BoxCollider2D>();
    left.addComponent<engine::BoxCollider2D>();

    const engine::Camera* camera = engine::Camera::main();
    // The walls already exist at this point; they keep their default transforms, and the placed
    // size keeps its earlier value.
    if (!camera) {
        engine::debugLogOnce("borders:nocamera", "the arena has no main camera; its walls stay unplaced");
        return;
    }
    cameraPos = camera->gameObject().worldPosition();
    // Both must be positive; a width or height set alone is ignored in favour of the live screen.
    const bool fixed = fixedWidth > 0 && fixedHeight > 0;
    placedWidth = fixed ? fixedWidth : engine::Screen::width();
    placedHeight = fixed ? fixedHeight : engine::Screen::height();
    const float w = static_cast<float>(placedWidth);
    const float h = static_cast<float>(placedHeight);
    const engine::Vec3 a = camera->screenToWorldPoint({0.0f, 0.0f, 0.0f}, placedWidth, placedHeight);
    const engine::Vec3 b = camera->screenToWorldPoint({w, 0.0f, 0.0f}, placedWidth, placedHeight);
    const engine::Vec3 c = camera->screenToWorldPoint({0.0f, h, 0.0f}, placedWidth, placedHeight);
    screenSize.x = 0.5f * planarDistance(a, b);
    screenSize.y = 0.5f * planarDistance(a, c);

    const engine::Vec3 scale{colDepth, 2.0f * screenSize.y, colDepth};
    right.setLocalScale(scale);
    // Half the depth moves the wall outward so its inner face lies on the view's edge: with the
    // camera at x 0, a half-width of 9 and a depth of 4, the centre is 11 and the wall spans 9 to
    // 13.
    right.setWorldPosition({cameraPos.x + screenSize.x + 0.5f * scale.x, cameraPos.y, zPosition});
    left.setLocalScale(scale);
    left.setWorldPosition({cameraPos.x - screenSize.x - 0.5f * scale.x, cameraPos.y, zPosition});
}
