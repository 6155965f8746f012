// The choice screens drawn ahead while another scene is shown: their load then draws nothing, the
// pictures are the same as those drawn on demand, and the scene being shown is left as it was.
#include <filesystem>
#include <unistd.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ContentList.h"
#include "engine/ContentPreparer.h"
#include "engine/Engine.h"
#include "engine/Render.h"
#include "engine/Store.h"
#include "engine/World.h"

#include "data/SceneNames.h"
#include "data/StoredKeys.h"
#include "frontend/ChoiceScreens.h"
#include "frontend/FrontendScenes.h"

namespace {

// Asks the engine to prepare the three choice screens while a plain scene is shown, lets worker
// threads draw their pictures, then loads the screens for real. A running count of picture
// generator calls shows whether a load had to draw anything. The pixels drawn ahead are copied
// before those loads, which drop them, and compared afterwards with the same pictures drawn again
// on the test's thread. The order matters: finish the workers, copy, load, then compare.
constexpr float kFrame = 1.0f / 60.0f;

class ScreensAheadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's stored
        // files.
        m_dir = std::filesystem::path(::testing::TempDir()) / ("screens-ahead-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        m_store = std::make_unique<engine::Store>(m_dir.string());
        engine::Store::setCurrent(m_store.get());
        m_store->setString(StoredKeys::arcadeOrNormal, StoredKeys::normal);
        m_store->setInt(StoredKeys::fighterChoose, 2);
        // This setting is static and outlives the engine, so TearDown sets it again for the tests
        // that follow.
        engine::ContentPreparer::setThreadCount(3);
        engine::EngineConfig config;
        config.headless = true;
        config.prepareContent = true;
        config.width = 1920;
        config.height = 1080;
        eng = std::make_unique<engine::Engine>(config);
        ASSERT_TRUE(eng->init());
        registerFrontendScenes(*eng);
        // A scene with a single object and no picture, so it adds nothing of its own to the
        // drawing count.
        eng->registerScene("Waiting", [](engine::World& world) { world.createObject("Idle"); });
    }
    void TearDown() override {
        // The engine goes first, while the store is still current and alive; the store is then
        // unset before it is destroyed, so the global pointer never dangles.
        eng.reset();
        engine::ContentPreparer::setThreadCount(-1);
        engine::Store::setCurrent(nullptr);
        m_store.reset();
        // Passing an error code keeps a failed removal from throwing out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    // Loads the scene now and lists what its shown objects hold, as that load prepared it.
    std::vector<engine::SpriteRef> loadAndList(const std::string& scene) {
        eng->loadSceneNow(scene);
        engine::ContentList content;
        engine::ContentPreparer::collectWorld(eng->world(), content);
        return content.sprites();
    }

    std::unique_ptr<engine::Engine> eng;

private:
    std::filesystem::path m_dir;
    std::unique_ptr<engine::Store> m_store;
};

TEST_F(ScreensAheadTest, ChoiceScreensDrawnAheadLoadWithoutDrawingAndMatchPicturesDrawnOnDemand) {
    const std::vector<std::string> screens = {SceneNames::chooseACharacter, SceneNames::chooseOponent,
                                              SceneNames::chooseBackground};
    eng->loadSceneNow("Waiting");
    eng->runFrame(kFrame);
    // The count runs for the whole process and may not start at zero, so only differences are
    // used.
    const long long beforeAhead = engine::Sprite::generatorRuns();
    // Five names go in and three stay pending: "NoSuchScene" is not registered and the first
    // screen is listed twice.
    eng->prepareScenesAhead({screens[0], "NoSuchScene", screens[1], screens[0], screens[2]});
    EXPECT_EQ(eng->scenesAheadPending(), 3u) << "unknown and repeated names are skipped";
    const size_t objects = eng->world().roots().size();
    for (int i = 0; i < 3; ++i) eng->runFrame(kFrame);
    EXPECT_EQ(eng->scenesAheadPending(), 0u) << "one scene a frame";
    EXPECT_EQ(eng->activeScene(), "Waiting");
    EXPECT_EQ(eng->world().roots().size(), objects) << "the scratch scenes leave the shown one alone";
    // The frames above only hand the work over. Without this wait the workers could still be
    // drawing when the count and the pixels are read.
    engine::ContentPreparer::finishAhead();
    const long long drawnAhead = engine::Sprite::generatorRuns() - beforeAhead;

    // What the workers drew, still held (the caches hand the screens' builds the same sprites).
    std::vector<std::pair<engine::SpriteRef, engine::Pixmap>> ahead;
    {
        // This world ends with the block, but the list keeps its own references to the sprites and
        // full copies of their pixels.
        engine::World scratch;
        ChoiceScreens::buildChooseCharacter(scratch);
        ChoiceScreens::buildChooseOponent(scratch);
        ChoiceScreens::buildChooseBackground(scratch);
        engine::ContentList content;
        engine::ContentPreparer::collectWorld(scratch, content);
        for (const engine::SpriteRef& sprite : content.sprites())
            if (sprite->holdsPixels()) ahead.emplace_back(sprite, sprite->pixels());
    }

    for (const std::string& screen : screens) {
        SCOPED_TRACE(screen);
        const long long before = engine::Sprite::generatorRuns();
        const std::vector<engine::SpriteRef> shown = loadAndList(screen);
        EXPECT_EQ(engine::Sprite::generatorRuns(), before) << "the load found every picture drawn";
        // An empty list would let the loop below pass without checking a picture.
        ASSERT_FALSE(shown.empty());
        for (const engine::SpriteRef& sprite : shown) EXPECT_TRUE(sprite->drawn()) << sprite->name();
    }

    // Sprites cached by an earlier test leave nothing drawn ahead to compare. The load checks have
    // already run by then, so only the pixel comparison is skipped.
    if (drawnAhead == 0) GTEST_SKIP() << "the screens were drawn earlier in this process";
    // The loads uploaded the pictures and dropped their pixels; asking again draws them on this thread.
    int compared = 0;
    for (const auto& [sprite, pixels] : ahead) {
        SCOPED_TRACE(sprite->name());
        if (sprite->holdsPixels()) continue;  // pixels kept for good: nothing to draw again
        const engine::Pixmap& again = sprite->pixels();
        EXPECT_EQ(again.width, pixels.width);
        EXPECT_EQ(again.height, pixels.height);
        EXPECT_TRUE(again.rgba == pixels.rgba);
        ++compared;
    }
    // Makes sure the loop did not pass merely by skipping sprites that still hold their pixels.
    EXPECT_GT(compared, 10);
}

}  // namespace
