/*
 * Ties the ladder's scene name to the function that builds it.
 */
#include "arcade/ArcadeScenes.h"

#include "arcade/ArcadeScene.h"
#include "data/SceneNames.h"
#include "engine/Engine.h"

void registerArcadeScenes(engine::Engine& engine) { engine.registerScene(SceneNames::arcadeScene, &ArcadeScene::build); }
