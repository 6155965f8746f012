#include "tests/support/MatchFixture.h"

#include <algorithm>
#include <fstream>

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

namespace {


std::string field(const std::string& line, const std::string& key) {
    const std::string k = "\"" + key + "\":\"";
    const size_t at = line.find(k);
    if (at == std::string::npos) return {};
    const size_t from = at + k.size();
    return line.substr(from, line.find('"', from) - from);
}

}  // namespace

void MatchFixture::SetUp() {
    ASSERT_TRUE(gametest::open(m_data, "zanfray-match"));
    dataDir = m_data.path;
    tracePath = m_data.tracePath;
    store = m_data.store.get();
    restartEngine(1280, 720);
}

void MatchFixture::TearDown() {
    engine.reset();
    store = nullptr;
    gametest::close(m_data);
}

void MatchFixture::restartEngine(int width, int height) {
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
    store->setInt("ArcadeFighterChoose", p);
    store->setInt("ArcadeOponent", o);
    store->setString("FightNumber", fight);
    store->setInt("tutorial", 1);
    store->setString("SoundOFFON", sound);
}

void MatchFixture::build() { engine->loadSceneNow(SceneNames::gameScene); }

void MatchFixture::frames(int n) {
    for (int i = 0; i < n; ++i) engine->runFrame(kFrame);
}

void MatchFixture::seconds(float s) {
    const double end = engine->time() + s - 1e-6;
    while (engine->time() < end) engine->runFrame(kFrame);
}

void MatchFixture::untilFightBegins() {
    // The flags are class-wide: a match built after another still shows the old ones until its first frame.
    frames(1);
    ASSERT_TRUE(runUntil([] { return CharacterSounds::gamestarts; })) << "the fight never began";
}

void MatchFixture::knockOut(bool playerWins) {
    (playerWins ? ai() : player()).health = -2.0f;
    GameManager::gameEnd = true;
}

int MatchFixture::pointerFor(const std::string& name) {
    auto it = std::find(m_pointerNames.begin(), m_pointerNames.end(), name);
    if (it == m_pointerNames.end()) it = m_pointerNames.insert(m_pointerNames.end(), name);
    return 10 + static_cast<int>(it - m_pointerNames.begin());
}

bool MatchFixture::press(const std::string& name) {
    engine::GameObject* o = object(name);
    if (!o || !o->activeInHierarchy()) return false;
    auto* rect = o->getComponent<engine::UIRect>();
    if (!rect) return false;
    const auto r = rect->screenRect();
    if (r.w <= 0 || r.h <= 0) return false;
    engine->pointerDown(pointerFor(name), r.x + r.w * 0.5f, r.y + r.h * 0.5f);
    return true;
}

void MatchFixture::release(const std::string& name) {
    engine::GameObject* o = object(name);
    float x = 0, y = 0;
    if (o) {
        if (auto* rect = o->getComponent<engine::UIRect>()) {
            const auto r = rect->screenRect();
            x = r.x + r.w * 0.5f;
            y = r.y + r.h * 0.5f;
        }
    }
    engine->pointerUp(pointerFor(name), x, y);
}

bool MatchFixture::tap(const std::string& name) {
    if (!press(name)) return false;
    release(name);
    return true;
}

engine::GameObject* MatchFixture::object(const std::string& name) const {
    return engine->world().findIncludingInactive(name);
}

bool MatchFixture::visible(const std::string& name) const {
    engine::GameObject* o = object(name);
    return o && o->activeInHierarchy();
}

GameManager& MatchFixture::gm() const {
    auto all = engine->world().findAll<GameManager>();
    EXPECT_EQ(all.size(), 1u);
    return *all.front();
}

CharacterMovement& MatchFixture::player() const { return *gm().player->getComponent<CharacterMovement>(); }

CharacterMovement& MatchFixture::ai() const { return *gm().ai->getComponent<CharacterMovement>(); }

std::vector<std::string> MatchFixture::traced(const std::string& ev) const {
    std::vector<std::string> lines;
    std::ifstream in(tracePath);
    const std::string key = "\"ev\":\"" + ev + "\"";
    for (std::string line; std::getline(in, line);)
        if (line.find(key) != std::string::npos) lines.push_back(line);
    return lines;
}

std::vector<std::string> MatchFixture::clipsPlayedBy(const std::string& source) const {
    std::vector<std::string> clips;
    for (const std::string& line : traced("play"))
        if (field(line, "source") == source) clips.push_back(field(line, "clip"));
    return clips;
}

std::vector<std::string> MatchFixture::scenesLoaded() const {
    std::vector<std::string> names;
    for (const std::string& line : traced("scene")) names.push_back(field(line, "name"));
    if (!names.empty()) names.erase(names.begin());
    return names;
}
