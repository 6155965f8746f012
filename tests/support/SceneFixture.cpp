/*
 * Drives a screen as a user would and reads from the trace what happened. Names are turned into
 * pointer and key events, frames advance the game, and the trace queries build on each other: one
 * reads the file, the next filters by event type, the rest pull single fields from those lines.
 * The store and trace open before the engine starts, and on the way down the engine is destroyed
 * before them.
 */
#include "tests/support/SceneFixture.h"

#include <algorithm>
#include <fstream>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "replay/ReplayWatch.h"

void SceneFixture::SetUp() {
    ASSERT_TRUE(gametest::open(m_data, "zanfray-scene"));
    store = m_data.store.get();
    engine::EngineConfig config;
    config.headless = true;
    config.width = 1280;
    config.height = 720;
    engine = std::make_unique<engine::Engine>(config);
    ASSERT_TRUE(engine->init());
}

void SceneFixture::TearDown() {
    replay::stopWatching();  // it holds the engine's tap and scene
    engine.reset();
    store = nullptr;
    gametest::close(m_data);
}

void SceneFixture::standIn(const std::string& scene) {
    engine->registerScene(scene, [](engine::World& w) { w.createObject("StandIn"); });
}

void SceneFixture::load(const std::string& scene) { engine->loadSceneNow(scene); }

void SceneFixture::frames(int n) {
    for (int i = 0; i < n; ++i) engine->runFrame(kFrame);
}

void SceneFixture::seconds(float s) {
    // Ends a microsecond early, so rounding in the summed frame times does not add a frame to the
    // 60 that make up 1 s.
    const double end = engine->time() + s - 1e-6;
    while (engine->time() < end) engine->runFrame(kFrame);
}

// A name keeps its place in the list for the whole test, so a release lifts the same finger that
// the press put down. The first name gets pointer 10, the second 11.
int SceneFixture::pointerFor(const std::string& name) {
    auto it = std::find(m_pointerNames.begin(), m_pointerNames.end(), name);
    if (it == m_pointerNames.end()) it = m_pointerNames.insert(m_pointerNames.end(), name);
    return 10 + static_cast<int>(it - m_pointerNames.begin());
}

bool SceneFixture::press(const std::string& name) {
    engine::GameObject* o = object(name);
    if (!o || !o->activeInHierarchy()) return false;
    auto* rect = o->getComponent<engine::UIRect>();
    if (!rect) return false;
    const auto r = rect->screenRect();
    // An active object can still have no area; that counts as not pressable.
    if (r.w <= 0 || r.h <= 0) return false;
    // The centre: a rectangle at x 100 that is 300 wide is pressed at x 250.
    engine->pointerDown(pointerFor(name), r.x + r.w * 0.5f, r.y + r.h * 0.5f);
    return true;
}

// Unlike press, this goes ahead for a hidden or absent object, so a control that was hidden by its
// own press still gets its finger lifted. Without a rectangle the pointer goes up at 0, 0.
void SceneFixture::release(const std::string& name) {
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

bool SceneFixture::tap(const std::string& name) {
    // A failed press put no finger down, so there is nothing to lift.
    if (!press(name)) return false;
    release(name);
    return true;
}

// Each call moves the game on by two frames, which matters to a test that counts time.
void SceneFixture::key(const std::string& sdlKeyName) {
    engine::Input::injectKey(sdlKeyName, true);
    frames(1);
    engine::Input::injectKey(sdlKeyName, false);
    frames(1);
}

engine::GameObject* SceneFixture::object(const std::string& name) const {
    return engine->world().findIncludingInactive(name);
}

bool SceneFixture::visible(const std::string& name) const {
    engine::GameObject* o = object(name);
    return o && o->activeInHierarchy();
}

std::vector<std::string> SceneFixture::traceLines() const {
    std::vector<std::string> lines;
    // Reads from the start of the file each time; a list taken earlier does not grow.
    std::ifstream in(m_data.tracePath);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> SceneFixture::traced(const std::string& ev) const {
    std::vector<std::string> lines;
    const std::string key = "\"ev\":\"" + ev + "\"";
    for (const std::string& line : traceLines())
        if (line.find(key) != std::string::npos) lines.push_back(line);
    return lines;
}

std::string SceneFixture::field(const std::string& line, const std::string& key) {
    // The opening quote is part of the pattern, so a field written as a number counts as absent.
    // The value ends at the next quote, and escapes are not decoded.
    const std::string k = "\"" + key + "\":\"";
    const size_t at = line.find(k);
    if (at == std::string::npos) return {};
    const size_t from = at + k.size();
    return line.substr(from, line.find('"', from) - from);
}

std::vector<std::string> SceneFixture::clipsPlayedBy(const std::string& source) const {
    std::vector<std::string> clips;
    for (const std::string& line : traced("play"))
        if (field(line, "source") == source) clips.push_back(field(line, "clip"));
    return clips;
}

int SceneFixture::stopsOf(const std::string& source) const {
    int n = 0;
    for (const std::string& line : traced("stop")) n += field(line, "source") == source;
    return n;
}

std::vector<std::string> SceneFixture::scenesLoaded() const {
    std::vector<std::string> names;
    for (const std::string& line : traced("scene")) names.push_back(field(line, "name"));
    return names;
}
