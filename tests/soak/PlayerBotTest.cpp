// The autoplay bot: it plays only through its own fingers on the controls, lets go whenever the fight
// stops, retries a finished match in attract mode, and replays the same match from the same seed.
#include <algorithm>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/UI.h"
#include "engine/World.h"

#include "fighter/CharacterMovement.h"
#include "fighter/JoyStick.h"
#include "match/CharacterSounds.h"
#include "match/GameManager.h"
#include "frontend/TutorialManager.h"
#include "match/PlayerBot.h"
#include "tests/soak/BotFixture.h"

namespace {

// Finds the quoted key with its colon and lets atoi read the digits after it, so "pointer":12,
// gives 12. A line without the key gives -1.
int intField(const std::string& line, const std::string& key) {
    const std::string k = "\"" + key + "\":";
    const size_t at = line.find(k);
    return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + k.size());
}

// Takes the raw text up to the next quote, without unescaping; a missing key gives an empty
// string.
std::string stringField(const std::string& line, const std::string& key) {
    const std::string k = "\"" + key + "\":\"";
    const size_t at = line.find(k);
    if (at == std::string::npos) return {};
    const size_t from = at + k.size();
    return line.substr(from, line.find('"', from) - from);
}

class PlayerBotTest : public BotFixture {
protected:
    void startNormal(std::uint64_t seed = 11) {
        seedMatch({"Normal", "", 0, 1, seed});
        build();
        untilFightBegins();
    }
    // Counts over the whole trace so far, so a caller compares two counts instead of expecting
    // zero.
    int botInputs() const {
        const auto lines = traced("input");
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
            return intField(l, "pointer") >= PlayerBot::kStickFinger;
        }));
    }
};

TEST_F(PlayerBotTest, PlaysThroughItsOwnFingersOnTheControls) {
    startNormal();
    const float startX = player().gameObject().worldPosition().x;
    // The bot is looked up anew at each check, and the null test covers frames in which the scene
    // has none yet.
    ASSERT_TRUE(runUntil([this] { return bot() && bot()->fingerDown(PlayerBot::kStickFinger); }, 2.0f));
    seconds(2.0f);
    EXPECT_GT(player().gameObject().worldPosition().x, startX + 1.0f) << "the joystick did not walk it in";
    seconds(18.0f);
    EXPECT_LT(ai().health, 100.0f) << "twenty seconds of fighting landed nothing";

    // The checks in the loop would pass on a trace without input lines, so these counters prove
    // that both fingers were really used.
    int stick = 0, attack = 0;
    for (const std::string& line : traced("input")) {
        const int pointer = intField(line, "pointer");
        const std::string target = stringField(line, "target");
        EXPECT_GE(pointer, PlayerBot::kStickFinger) << line;
        EXPECT_LT(pointer, PlayerBot::kStickFinger + PlayerBot::kFingerCount) << line;
        if (pointer == PlayerBot::kStickFinger) {
            EXPECT_EQ(target, "JoyStick");
            ++stick;
        }
        if (pointer == PlayerBot::kAttackFinger) {
            EXPECT_EQ(target, "FistAttackBtn");
            ++attack;
        }
    }
    EXPECT_GT(stick, 0);
    EXPECT_GT(attack, 0);
}

TEST_F(PlayerBotTest, LetsGoOfEveryControlWhenTheFightStops) {
    struct Case {
        const char* what;
        bool pauseButton;  // else a knock-out
    };
    const Case cases[] = {{"pause button", true}, {"knock-out", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startNormal();
        // Waits until the stick is held, so that the stop has a finger to release.
        ASSERT_TRUE(runUntil([this] { return bot() && bot()->fingerDown(PlayerBot::kStickFinger); }, 2.0f));
        if (c.pauseButton)
            ASSERT_TRUE(tap("pauseplaybtn"));
        else
            knockOut(true);
        // One frame gives the bot the chance to notice the stop and lift its fingers.
        frames(1);
        EXPECT_EQ(fingersHeld(), 0);
        const JoyStick* stick = JoyStick::instance.get();
        ASSERT_NE(stick, nullptr);
        EXPECT_EQ(stick->inputVector.x, 0.0f);
        // Taken after the release frame, so the events of lifting the fingers are already in the
        // count and any later growth is a new touch.
        const int before = botInputs();
        seconds(3.0f);
        EXPECT_EQ(botInputs(), before) << "the bot touched a control while the fight stood still";
        // The flag is static and the pause case leaves it to outlive its scene, so it is cleared
        // before the next case starts.
        GameManager::pause = false;
    }
}

TEST_F(PlayerBotTest, AttractModeRetriesTwoSecondsAfterTheEndPanel) {
    struct Case {
        const char* mode;
        const char* fight;
        bool playerWins;
        bool retried;  // the panel offers a retry: both Normal outcomes and an arcade loss
    };
    const Case cases[] = {
        {"Normal", "", true, true},
        {"Normal", "", false, true},
        {"Arcade", "FightTwo", false, true},
        {"Arcade", "FightTwo", true, false},
    };
    // Must come after SetUp, which turns the mode off; TearDown leaves it on, so nothing has to be
    // restored here.
    PlayerBot::attractMode = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.playerWins ? " win" : " loss"));
        seedMatch({c.mode, c.fight, 2, 4, 5});
        build();
        untilFightBegins();
        // The baseline is taken once the fight has begun, so the load made by build is not
        // mistaken for a retry.
        const size_t loads = scenesLoaded().size();
        knockOut(c.playerWins);
        // Stops at the frame where the end flag shows, which starts the count: the check at 1.9 s
        // falls just before the two-second mark and the one at 1.9 + 0.4 = 2.3 s just after it.
        ASSERT_TRUE(runUntil([this] { return gm().completefight; }, 1.0f));
        seconds(1.9f);
        EXPECT_EQ(scenesLoaded().size(), loads) << "retried before two seconds had passed";
        seconds(0.4f);
        const auto after = scenesLoaded();
        if (c.retried) {
            ASSERT_EQ(after.size(), loads + 1);
            EXPECT_EQ(after.back(), "GameScene");
            EXPECT_EQ(GameManager::buttonpressed, "restart");
        } else {
            EXPECT_EQ(after.size(), loads);
        }
    }
}

TEST_F(PlayerBotTest, TheSameSeedReplaysTheSameMatch) {
    const BotMatch match{"Arcade", "FightFive", 9, 8, 4242};
    const BotMatchResult first = play(match);
    // The trace keeps growing across the engine restart, so the second match's hits are the total
    // less these: 40 after the first match and 80 after both would leave 40 for the second.
    const size_t hitsFirst = traced("hit").size();
    restartEngine(1280, 720);
    // The restarted engine comes without autoplay, so the bot has to be enabled again before the
    // second match.
    enableAutoplay(*engine);
    const BotMatchResult second = play(match);
    // Two matches cut off by the cap could also agree, so the comparison counts only if the first
    // one really ended.
    ASSERT_TRUE(first.ended);
    EXPECT_EQ(second.winner, first.winner);
    EXPECT_EQ(second.clock, first.clock);
    EXPECT_EQ(traced("hit").size() - hitsFirst, hitsFirst);
}

TEST_F(PlayerBotTest, EveryLoadOfTheFightSceneGetsOneBot) {
    startNormal();
    EXPECT_EQ(engine->world().findAll<PlayerBot>().size(), 1u);
    // Building again replaces the scene, and the count must stay at one instead of adding a second
    // bot.
    build();
    frames(1);
    EXPECT_EQ(engine->world().findAll<PlayerBot>().size(), 1u);

    restartEngine(1280, 720);  // a fresh engine without autoplay
    build();
    frames(1);
    EXPECT_TRUE(engine->world().findAll<PlayerBot>().empty());
}

}  // namespace

TEST_F(PlayerBotTest, TapsThroughAPendingTutorialAndThenFights) {
    seedArcade(0, 1, "FightOne");
    // Written before build, so the scene finds the tutorial still pending when it loads.
    store->setInt("tutorial", 0);
    build();
    frames(1);
    ASSERT_FALSE(TutorialManager::tutorialCompleted) << "the first ladder fight shows the tutorial";
    // The test sends no taps itself, so getting through the tutorial is left to the bot.
    ASSERT_TRUE(runUntil([] { return TutorialManager::tutorialCompleted; }, 10.0f));
    EXPECT_EQ(store->getInt("tutorial"), 1);
    EXPECT_TRUE(runUntil([] { return CharacterSounds::gamestarts; }, 5.0f));
}
