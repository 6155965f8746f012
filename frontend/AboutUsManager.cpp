/*
 * Two button handlers, one loading the first scene and one opening the store page.
 */
#include "frontend/AboutUsManager.h"

#include "engine/Device.h"
#include "engine/Engine.h"

#include "data/GameIdentity.h"
#include "data/SceneNames.h"

void AboutUsManager::BackToMenu() { engine::SceneLoader::LoadScene(SceneNames::firstScene); }

void AboutUsManager::rateButton() { engine::Device::openURL(GameIdentity::storePage()); }
