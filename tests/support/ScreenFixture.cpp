#include "tests/support/ScreenFixture.h"

#include "data/SceneNames.h"
#include "engine/World.h"

namespace {

// The value of a trace line's field: quoted strings without their quotes, numbers as written.
std::string rawField(const std::string& line, const std::string& key) {
    // The pattern stops before any quote, so unquoted values are found too: "value":12} gives 12.
    const std::string k = "\"" + key + "\":";
    const size_t at = line.find(k);
    if (at == std::string::npos) return {};
    size_t from = at + k.size();
    if (from < line.size() && line[from] == '"') {
        ++from;
        return line.substr(from, line.find('"', from) - from);
    }
    const size_t end = line.find_first_of(",}", from);
    return line.substr(from, end - from);
}

}  // namespace

void ScreenFixture::use(std::function<void(engine::Engine&)> registerReal) {
    m_register = std::move(registerReal);
    for (const char* name : SceneNames::all)
        engine->registerScene(name, [](engine::World& w) { w.createObject("StandIn"); });
    if (m_register) m_register(*engine);
}

void ScreenFixture::restart(int width, int height, bool freshStore) {
    if (freshStore) {
        // The engine has to go before close destroys the store under it.
        engine.reset();
        gametest::close(m_data);
        ASSERT_TRUE(gametest::open(m_data, "zanfray-screen"));
        dataDir = m_data.path;
        tracePath = m_data.tracePath;
        store = m_data.store.get();
        // The new trace has no store events yet, so an old mark would hide the first writes.
        m_mark = 0;
    }
    restartEngine(width, height);
    use(m_register);
}

void ScreenFixture::open(const std::string& scene) {
    engine->loadSceneNow(scene);
    mark();
}

std::vector<int> ScreenFixture::shownOf(const std::string& prefix, int count) const {
    std::vector<int> shown;
    for (int i = 0; i < count; ++i)
        if (visible(prefix + std::to_string(i))) shown.push_back(i);
    return shown;
}

void ScreenFixture::mark() { m_mark = traced("store").size(); }

std::vector<std::string> ScreenFixture::writesSinceMark() const {
    const auto lines = traced("store");
    std::vector<std::string> writes;
    // With 3 store events at the mark and 5 now, entries 3 and 4 are returned.
    for (size_t i = m_mark; i < lines.size(); ++i)
        writes.push_back(rawField(lines[i], "key") + "=" + rawField(lines[i], "value"));
    return writes;
}
