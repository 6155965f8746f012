/*
 * Plays the campaign introduction's music and shows its poster. The first instance to wake claims
 * a static slot and outlives scene loads; update() then checks the active scene and either ends
 * the object or keeps the music in line with the sound setting. The campaign fighter is read from
 * SettingsStore at each use, not cached.
 */
#include "frontend/IntroScene.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/UI.h"
#include "engine/World.h"

#include "audio/GameUtils.h"
#include "audio/SoundSetting.h"
#include "data/FighterRoster.h"
#include "data/SceneNames.h"
#include "data/SettingsStore.h"
#include "data/StoredKeys.h"

bool IntroScene::specialFighter() {
    return SettingsStore::GetInt(StoredKeys::arcadeFighterChoose) == FighterRoster::specialIndex;
}

engine::AudioSource* IntroScene::audio() const { return gameObject().getComponent<engine::AudioSource>(); }

void IntroScene::awake() {
    gameObject().setSurvivesSceneLoad(true);
    if (instance && instance.get() != this) {
        // The flag keeps start() and update() idle if they still run on this object after
        // destruction is requested.
        m_duplicate = true;
        gameObject().world().destroy(gameObject());
        return;
    }
    instance = engine::Ref<IntroScene>(this);
    // Without a stored setting the plain theme plays, even for the special fighter.
    if (!SettingsStore::HasKey(StoredKeys::soundOFFON))
        GameUtils::playSoundBackGround(menu, audio());
    else if (SettingsStore::GetString(StoredKeys::soundOFFON) == StoredKeys::on)
        GameUtils::playSoundBackGround(specialFighter() ? zaroviaSong : menu, audio());
}

void IntroScene::start() {
    if (m_duplicate) return;
    engine::GameObject* picture = image.get();
    const size_t variant = specialFighter() ? 1 : 0;
    // Without a picture for this variant, `image` keeps the sprite the scene gave it.
    if (!picture || variant >= images.size()) return;
    if (auto* img = picture->getComponent<engine::Image>()) img->sprite = images[variant];
}

void IntroScene::update() {
    if (m_duplicate) return;
    const std::string& scene = engine::SceneLoader::activeScene();
    if (scene == SceneNames::firstScene || scene == SceneNames::gameScene) {
        gameObject().world().destroy(gameObject());
        return;
    }
    SoundSetting::follow(audio(), specialFighter() ? zaroviaSong : menu);
}

void IntroScene::IntroButton() {
    // The main menu reads this key when it starts, and Arcade then goes straight to the ladder.
    SettingsStore::SetInt(StoredKeys::arcadeChosen, 1);
    SettingsStore::SetInt(StoredKeys::firstCampaignScreen, 1);
    engine::SceneLoader::LoadScene(SceneNames::arcadeScene);
}
