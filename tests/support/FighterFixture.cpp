/*
 * Runs the fighter code in a real engine and watches it from two sides: the live components and
 * the text of the trace file. SetUp opens the data directory and the trace before the engine
 * exists. A test calls build before it asks for either fighter, because build is what fills the
 * arena. The trace queries reread the file on each call and pick lines by substring.
 */
#include "tests/support/FighterFixture.h"

#include <fstream>

#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Trace.h"

void FighterFixture::SetUp() {
    ASSERT_TRUE(gametest::open(m_data, "zanfray-fighter"));
    dataDir = m_data.path;
    tracePath = m_data.tracePath;
    store = m_data.store.get();
    engine = std::make_unique<engine::Engine>(engine::EngineConfig{.headless = true});
    ASSERT_TRUE(engine->init());
}

void FighterFixture::TearDown() {
    // The engine goes first, because close destroys the store it ran with.
    engine.reset();
    store = nullptr;
    gametest::close(m_data);
}

void FighterFixture::build(const TestArenaConfig& config) {
    // The scene function holds its own copy of the config, as the caller's object may be the
    // default temporary.
    engine->registerScene("FighterFixtureArena",
                          [this, config](engine::World& w) { arena = buildTestArena(w, config); });
    engine->loadSceneNow("FighterFixtureArena");
}

void FighterFixture::frames(int n) {
    for (int i = 0; i < n; ++i) engine->runFrame(kFrame);
}

void FighterFixture::seconds(float s) {
    // The microsecond of slack absorbs rounding: 0.5 s is 30 frames, and a sum landing just short
    // of the end would otherwise cost a 31st.
    const double end = engine->time() + s - 1e-6;
    while (engine->time() < end) engine->runFrame(kFrame);
}

CharacterMovement& FighterFixture::player() const { return *arena.player->getComponent<CharacterMovement>(); }

CharacterMovement& FighterFixture::ai() const { return *arena.ai->getComponent<CharacterMovement>(); }

std::vector<std::string> FighterFixture::traced(const std::string& ev) const {
    std::vector<std::string> lines;
    std::ifstream in(tracePath);
    // The closing quote makes the match exact, so play does not also find player.
    const std::string key = "\"ev\":\"" + ev + "\"";
    for (std::string line; std::getline(in, line);)
        if (line.find(key) != std::string::npos) lines.push_back(line);
    return lines;
}

int FighterFixture::triggerCount(const std::string& object, const std::string& name) const {
    int count = 0;
    const std::string o = "\"object\":" + engine::Trace::quote(object);
    const std::string n = "\"name\":" + engine::Trace::quote(name);
    for (const std::string& line : traced("trigger"))
        if (line.find(o) != std::string::npos && line.find(n) != std::string::npos) ++count;
    return count;
}

engine::Collider2D& FighterFixture::fakeToucher(const std::string& name, const std::string& tag) {
    engine::GameObject& o = world().createObject(name);
    o.setTag(tag);
    o.setLocalPosition({200.0f, 200.0f, 0.0f});
    auto& box = o.addComponent<engine::BoxCollider2D>();
    box.isTrigger = true;
    box.size = {0.2f, 0.2f};
    return box;
}
