#include "frontend/AboutUsManager.h"

#include "data/GameIdentity.h"
#include "data/SceneNames.h"
#include "engine/Device.h"
#include "engine/Engine.h"

void AboutUsManager::BackToMenu() { engine::SceneLoader::LoadScene(SceneNames::firstScene); }

void AboutUsManager::rateButton() { engine::Device::openURL(GameIdentity::storePage()); }
