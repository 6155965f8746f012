// The start-up scene: its movie plays first, the main menu loads only after the movie's last picture.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Movie.h"

#include "frontend/FrontendScenes.h"
#include "tests/support/GameTestState.h"

namespace {

class IntroVideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gametest::open(m_data, "zanfray-intro"));
        engine = std::make_unique<engine::Engine>(engine::EngineConfig{.headless = true});
        ASSERT_TRUE(engine->init());
        registerFrontendScenes(*engine);
        engine->loadSceneNow(startupSceneName);
    }
    void TearDown() override {
        engine.reset();
        gametest::close(m_data);
    }

    /// Frames until the menu is active (at most `seconds`); whether it got there.
    bool untilMenu(double seconds) {
        while (engine->activeScene() != "FirstScene") {
            if (engine->time() > seconds) return false;
            engine->runFrame(1.0f / 60.0f);
        }
        return true;
    }

    /// The movie and scene events so far, as "ev phase frame" summaries.
    std::vector<std::string> story() const {
        std::vector<std::string> out;
        std::ifstream in(m_data.tracePath);
        for (std::string line; std::getline(in, line);) {
            const bool movie = line.find("\"ev\":\"movie\"") != std::string::npos;
            const bool scene = line.find("\"ev\":\"scene\"") != std::string::npos;
            if (movie || scene) out.push_back(line);
        }
        return out;
    }

    static std::int64_t frameOf(const std::string& line) {
        const auto at = line.find("\"f\":");
        return at == std::string::npos ? -1 : std::stoll(line.substr(at + 4));
    }

    std::unique_ptr<engine::Engine> engine;
    gametest::DataDir m_data;
};

}  // namespace

TEST_F(IntroVideoTest, TheMenuLoadsTwoFramesAfterTheMovieHasPlayedToItsEnd) {
    ASSERT_TRUE(untilMenu(15.0));
    for (int i = 0; i < 120; ++i) engine->runFrame(1.0f / 60.0f);  // the routine is never restarted

    const auto lines = story();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("\"name\":\"Startup\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\"phase\":\"start\",\"file\":\"introvideo.mp4\""), std::string::npos)
        << lines[1];
    EXPECT_NE(lines[2].find("\"phase\":\"end\",\"file\":\"introvideo.mp4\""), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("\"name\":\"FirstScene\""), std::string::npos) << lines[3];

    // The movie starts when the scene first becomes active, and lasts its whole length (6 to 10 s).
    EXPECT_EQ(frameOf(lines[1]), 1);
    EXPECT_GE(frameOf(lines[2]) - frameOf(lines[1]), 6 * 60);
    EXPECT_LE(frameOf(lines[2]) - frameOf(lines[1]), 10 * 60);
    const auto framesAt = lines[2].find("\"frames\":");
    ASSERT_NE(framesAt, std::string::npos);
    EXPECT_GE(std::stoi(lines[2].substr(framesAt + 9)), 6 * 24);
    // Two end-of-frame pauses after the movie, then the load at the end of that frame.
    EXPECT_EQ(frameOf(lines[3]), frameOf(lines[2]) + 2);
}

TEST_F(IntroVideoTest, EscapeSkipsToTheMenu) {
    for (int i = 0; i < 30; ++i) engine->runFrame(1.0f / 60.0f);
    ASSERT_TRUE(engine::Movie::playing());
    engine::Input::injectKey("Escape", true);
    engine->runFrame(1.0f / 60.0f);
    engine::Input::injectKey("Escape", false);
    EXPECT_FALSE(engine::Movie::playing());
    ASSERT_TRUE(untilMenu(1.0));
    const auto lines = story();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[2].find("\"phase\":\"end\""), std::string::npos) << lines[2];
    // The frame of the skip is the game's own: the first pause ends with it.
    EXPECT_EQ(frameOf(lines[3]), frameOf(lines[2]) + 1);
}
