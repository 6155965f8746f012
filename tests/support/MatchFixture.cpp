/*
 * Puts the real fight scene on top of the base fixture's store and trace. A test seeds the store,
 * builds the scene, runs frames until the fight begins and then reaches both fighters through the
 * scene's one GameManager, so the accessors need a built scene. Restarting replaces only the
 * engine: seeds and trace lines made before it stay.
 */
#include "tests/support/MatchFixture.h"

#include "data/SceneNames.h"
#include "engine/GameObject.h"
#include "engine/UI.h"
#include "fighter/CharacterMovement.h"
#include "frontend/MenuScenes.h"
#include "frontend/TutorialManager.h"
#include "match/CharacterSounds.h"
#include "match/GameManager.h"
#include "match/GameScene.h"
#include "match/HealthManager.h"

void MatchFixture::SetUp() {
    SceneFixture::SetUp();
    dataDir = m_data.path;
    tracePath = m_data.tracePath;
    // Replaces the engine the base has just started, which has no scenes registered.
    restartEngine(1280, 720);
}

void MatchFixture::restartEngine(int width, int height) {
    // The old engine is destroyed before the new one is made, so the two never exist side by side.
    engine.reset();
    engine::EngineConfig config;
    config.headless = true;
    config.width = width;
    config.height = height;
    engine = std::make_unique<engine::Engine>(config);
    ASSERT_TRUE(engine->init());
    registerMatchScenes(*engine);
    registerMenuScenes(*engine);
    engine->registerScene(SceneNames::arcadeScene, [](engine::World& w) { w.createObject("StandIn"); });
}

void MatchFixture::seedNormal(int p, int o, const std::string& sound) {
    store->setString("ArcadeOrNormal", "Normal");
    store->setInt("FighterChoose", p);
    store->setInt("FighterOponent", o);
    store->setInt("Background", 0);
    store->setString("SoundOFFON", sound);
}

void MatchFixture::seedArcade(int p, int o, const std::string& fight, const std::string& sound) {
    store->setString("ArcadeOrNormal", "Arcade");
    // The arcade fighters have keys of their own, so seeding one mode leaves the other's choice in
    // the store.
    store->setInt("ArcadeFighterChoose", p);
    store->setInt("ArcadeOponent", o);
    store->setString("FightNumber", fight);
    store->setInt("tutorial", 1);
    store->setString("SoundOFFON", sound);
}

void MatchFixture::build() { engine->loadSceneNow(SceneNames::gameScene); }

void MatchFixture::untilFightBegins() {
    // The flags are class-wide: a match built after another still shows the old ones until its first frame.
    frames(1);
    // A failure here ends only this function; the test body goes on unless it checks for it.
    ASSERT_TRUE(runUntil([] { return CharacterSounds::gamestarts; })) << "the fight never began";
}

// Runs no frame: whatever the match does about the knockout comes with the test's next frames.
void MatchFixture::knockOut(bool playerWins) {
    (playerWins ? ai() : player()).health = -2.0f;
    GameManager::gameEnd = true;
}

GameManager& MatchFixture::gm() const {
    auto all = engine->world().findAll<GameManager>();
    EXPECT_EQ(all.size(), 1u);
    return *all.front();
}

CharacterMovement& MatchFixture::player() const { return *gm().player->getComponent<CharacterMovement>(); }

CharacterMovement& MatchFixture::ai() const { return *gm().ai->getComponent<CharacterMovement>(); }

std::vector<std::string> MatchFixture::scenesLoaded() const {
    std::vector<std::string> names = SceneFixture::scenesLoaded();
    // Drops the first load in the whole trace, so GameScene, A, B gives A, B; a second build stays
    // in the list.
    if (!names.empty()) names.erase(names.begin());
    return names;
}
