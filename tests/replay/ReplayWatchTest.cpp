// Watching: from the end panel (the fight just played) and from a won ladder slot, the real fight plays
// again with its recorded presses on the controls, pauses, runs at double speed, leads back where the
// player came from, and writes nothing of the player's; the viewer's sound setting says whether it is heard.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "arcade/ArcadeScenes.h"
#include "arcade/GameServicesClient.h"
#include "data/SceneNames.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "fighter/JoyStick.h"
#include "match/GameManager.h"
#include "match/PlayerBot.h"
#include "replay/ReplayArchive.h"
#include "replay/ReplayRecorder.h"
#include "replay/ReplayWatch.h"
#include "tests/arcade/FakeServicesClient.h"
#include "tests/support/RecordedMatchFixture.h"

namespace {

/// What an end event says, without its clock.
std::string endFields(const std::string& line) {
    const auto at = line.find("\"phase\":\"end\"");
    return at == std::string::npos ? std::string() : line.substr(at);
}

class ReplayWatchTest : public RecordedMatchFixture {
protected:
    void TearDown() override {
        replay::stopWatching();
        GameServicesClient::setPlatform(nullptr);
        RecordedMatchFixture::TearDown();
    }

    /// The bot's arcade fight to its end panel; returns its end event's fields.
    std::string fightToTheEnd() {
        seedArcade(2, 4, "FightFour");
        build();
        EXPECT_TRUE(runUntil([this] { return gm().completefight; }, 300.0f)) << "the fight never ended";
        return endFields(traced("match").back());
    }
    /// Display frames as a window runs them (the watch screen's pause and speed act here).
    void ticks(int n) {
        for (int i = 0; i < n; ++i) engine->tick(kFrame);
    }
    template <class Pred>
    bool ticksUntil(Pred done, int max = 60 * 300) {
        for (int i = 0; i < max && !done(); ++i) engine->tick(kFrame);
        return done();
    }
    /// Every row of the player's settings file, as the sqlite3 command line would list them.
    std::vector<std::string> storedRows() const {
        std::vector<std::string> rows;
        sqlite3* db = nullptr;
        const std::string path = (std::filesystem::path(dataDir) / "settings.db").string();
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* q = nullptr;
            sqlite3_prepare_v2(db, "SELECT key, type, quote(value) FROM settings ORDER BY key", -1, &q, nullptr);
            while (q && sqlite3_step(q) == SQLITE_ROW)
                rows.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, 0))) + " " +
                               reinterpret_cast<const char*>(sqlite3_column_text(q, 1)) + " " +
                               reinterpret_cast<const char*>(sqlite3_column_text(q, 2)));
            sqlite3_finalize(q);
        }
        sqlite3_close_v2(db);
        return rows;
    }
    bool controlShowsAPress() const {
        const engine::GameObject* attack = object("FistAttackBtn");
        const engine::GameObject* knob = object("JoyStick") ? object("JoyStick")->child(0) : nullptr;
        const bool pressed = attack && attack->getComponent<engine::Button>()->pressed();
        const bool pushed = knob && knob->getComponent<engine::UIRect>()->anchoredPosition.x != 0.0f;
        return pressed || pushed;
    }
};

TEST_F(ReplayWatchTest, TheEndPanelsWatchPlaysTheFightJustEndedAndLeadsToTheLadder) {
    const std::string end = fightToTheEnd();
    ASSERT_FALSE(end.empty());
    ASSERT_NE(ReplayArchive::lastFinished(), nullptr);
    const std::vector<std::uint8_t> file = *ReplayArchive::lastFinished();
    store->setString("SoundOFFON", "ON");  // the viewer's setting, not the recorded one, says what is heard
    const std::vector<std::string> rows = storedRows();
    const std::size_t endsBefore = traced("match").size();

    ASSERT_TRUE(tap("arcadeWatchBtn"));
    ticks(1);
    EXPECT_TRUE(replay::watching());
    EXPECT_FALSE(engine::AudioSystem::muted());
    EXPECT_EQ(activeScene(), SceneNames::gameScene);
    EXPECT_TRUE(visible(replay::kWatchCanvas));
    EXPECT_NE(engine->inputTap(), recorder.get()) << "nothing is recorded while watching";

    // The fight plays with the recorded presses on the controls; the viewer's own touches on them do
    // nothing, and a few seconds in the viewer pauses, then doubles the speed.
    bool pressesShown = false;
    ticks(60 * 4);
    const std::size_t inputsBefore = traced("input").size();
    ASSERT_TRUE(tap("FistAttackBtn"));
    ASSERT_TRUE(press("BlockOn"));
    EXPECT_EQ(traced("input").size(), inputsBefore) << "a live touch reached the fight being shown";
    release("BlockOn");

    ASSERT_TRUE(tap(replay::kWatchPause));
    const double pausedAt = engine->time();
    ticks(30);
    EXPECT_EQ(engine->time(), pausedAt) << "the fight went on while paused";
    ASSERT_TRUE(tap(replay::kWatchPause));
    ASSERT_TRUE(tap(replay::kWatchSpeed));
    const std::int64_t frameBefore = engine->frameCount();
    ticks(30);
    EXPECT_EQ(engine->frameCount() - frameBefore, 60) << "double speed runs two frames a display frame";

    ASSERT_TRUE(ticksUntil([&] {
        pressesShown = pressesShown || controlShowsAPress();
        return traced("match").size() > endsBefore + 1;  // the watched fight's start and end
    })) << "the watched fight never ended";
    EXPECT_TRUE(pressesShown) << "the controls never showed a recorded press";
    EXPECT_EQ(endFields(traced("match").back()), end);

    // A moment on the end, then back to the ladder (an arcade fight), the player's store as it was.
    ASSERT_TRUE(ticksUntil([&] { return activeScene() == SceneNames::arcadeScene; }, 60 * 10));
    EXPECT_FALSE(replay::watching());
    EXPECT_EQ(engine::Store::current(), store);
    EXPECT_EQ(engine->inputTap(), recorder.get());
    EXPECT_EQ(storedRows(), rows);
    EXPECT_EQ(*ReplayArchive::lastFinished(), file) << "the watched fight was recorded as a new one";
}

TEST_F(ReplayWatchTest, AWonLadderSlotsWatchPlaysItsFightAndComesBackToTheLadder) {
    const std::string end = fightToTheEnd();
    const std::vector<std::uint8_t> file = *ReplayArchive::lastFinished();
    // The ladder as it stands after fight one was won with that fight (whoever won it here).
    registerArcadeScenes(*engine);
    GameServicesClient::setPlatform(std::make_unique<FakeServicesClient>());
    ReplayArchive::keepSlot(2, "FightOne", file);
    store->setInt("ArcadeFighterChoose", 2);
    store->setFloat("FightOne", 31.5f);
    engine->loadSceneNow(SceneNames::arcadeScene);
    frames(1);
    EXPECT_TRUE(visible("watchFightOne"));
    EXPECT_FALSE(visible("watchFightTwo")) << "a slot not won has nothing to watch";
    const std::vector<std::string> rows = storedRows();

    ASSERT_TRUE(tap("watchFightOne"));
    ticks(1);
    EXPECT_TRUE(replay::watching());
    EXPECT_TRUE(engine::AudioSystem::muted()) << "the viewer turned sound off";
    EXPECT_EQ(activeScene(), SceneNames::gameScene);
    const std::size_t endsBefore = traced("match").size();
    ASSERT_TRUE(ticksUntil([&] { return traced("match").size() > endsBefore + 1; }))
        << traced("match").back() << " " << traced("scene").back();
    EXPECT_EQ(endFields(traced("match").back()), end);

    // Leaving early works as well as waiting: the ladder again.
    ASSERT_TRUE(tap(replay::kWatchLeave));
    ticks(2);
    EXPECT_EQ(activeScene(), SceneNames::arcadeScene);
    EXPECT_FALSE(replay::watching());
    EXPECT_FALSE(engine::AudioSystem::muted()) << "the ladder's own sound is the viewer's again";
    EXPECT_TRUE(visible("watchFightOne"));
    EXPECT_EQ(storedRows(), rows);
}

}  // namespace
