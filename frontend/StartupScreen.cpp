/*
 * Fills a world with one camera whose opaque black background is the whole picture.
 */
#include "frontend/StartupScreen.h"

#include "engine/GameObject.h"
#include "engine/Render.h"
#include "engine/World.h"

void StartupScreen::build(engine::World& world) {
    world.createObject("Main Camera").addComponent<engine::Camera>().background = {0, 0, 0, 255};
}
