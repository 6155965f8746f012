/*
 * Keeps one music object alive across scene loads. create assembles the object, awake claims the
 * static slot or destroys the copy when the slot is taken, and update ends the object in scenes
 * without menu music, else follows the sound setting.
 */
#include "frontend/BackGroundMusic.h"

#include "engine/ContentList.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/World.h"

#include "audio/GameUtils.h"
#include "audio/SoundSetting.h"
#include "content/sound/SynthPrefetch.h"
#include "data/SceneNames.h"
#include "data/SettingsStore.h"
#include "data/StoredKeys.h"

void BackGroundMusic::collectContent(engine::ContentList& out) const { out.add(menu); }

BackGroundMusic& BackGroundMusic::create(engine::World& world) {
    engine::GameObject& o = world.createObject("BackGroundMusic");
    o.addComponent<engine::AudioSource>();
    auto& music = o.addComponent<BackGroundMusic>();
    // awake plays this clip, so it has to be set before awake runs.
    music.menu = menuTheme();
    return music;
}

engine::ClipRef BackGroundMusic::menuTheme() {
    // Kept for the whole process (never destroyed: the mixer may already be closed at exit).
    static const engine::ClipRef* theme =
        new engine::ClipRef(content::SynthPrefetch::clip("menu", "menu_music"));
    return *theme;
}

engine::AudioSource* BackGroundMusic::audio() const {
    return gameObject().getComponent<engine::AudioSource>();
}

void BackGroundMusic::awake() {
    gameObject().setSurvivesSceneLoad(true);
    if (instance && instance.get() != this) {
        // Keeps update from touching the audio if it still runs on this copy after the destroy
        // call.
        m_duplicate = true;
        gameObject().world().destroy(gameObject());
        return;
    }
    instance = engine::Ref<BackGroundMusic>(this);
    // A missing key counts as on, so music plays before the player has stored any choice.
    if (!SettingsStore::HasKey(StoredKeys::soundOFFON) ||
        SettingsStore::GetString(StoredKeys::soundOFFON) == StoredKeys::on)
        GameUtils::playSoundBackGround(menu, audio());
}

void BackGroundMusic::update() {
    if (m_duplicate) return;
    const std::string& scene = engine::SceneLoader::activeScene();
    if (scene == SceneNames::gameScene || scene == SceneNames::arcadeScene ||
        scene == SceneNames::introScene) {
        gameObject().world().destroy(gameObject());
        // Leaves before follow, which could otherwise start the music again on an object being
        // removed.
        return;
    }
    SoundSetting::follow(audio(), menu);
}
