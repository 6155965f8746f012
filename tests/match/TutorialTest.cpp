// The first-fight tutorial overlay and how it holds the match opening.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "frontend/TutorialManager.h"
#include "match/AnimatorAlpha.h"
#include "match/CharacterSounds.h"
#include "tests/support/MatchFixture.h"

namespace {

// Runs the first-fight tutorial in a match scene and checks when it shows, how presses step
// through its four screens and when it lets the fight begin. Each test seeds the store first and
// builds the scene after, because the choice to show the tutorial is made while the scene loads.
// The tests then drive frames and presses and read the outcome from tutorialCompleted, gamestarts,
// the store and the traced events.
class TutorialTest : public MatchFixture {
protected:
    void firstFight(const std::string& sound) {
        seedArcade(0, 1, "FightOne", sound);
        store->setInt("tutorial", 0);
        build();
    }
    std::vector<std::string> tutorialTriggers() const {
        std::vector<std::string> names;
        for (const std::string& line : traced("trigger")) {
            // The text before the name's first letter is 8 characters long, so at + 8 is the T of
            // Tutorial and the name runs to the next quote. Triggers with other names are left
            // out.
            const size_t at = line.find("\"name\":\"Tutorial");
            if (at != std::string::npos) names.push_back(line.substr(at + 8, line.find('"', at + 8) - at - 8));
        }
        return names;
    }
    // In press order: comparing whole lists also catches a trigger that fires twice or out of
    // turn.
    const std::vector<std::string> kAllFour{"TutorialOneFadeOut", "TutorialTwoFadeOut", "TutorialThreeFadeOut",
                                            "TutorialFourFadeOut"};
};

TEST_F(TutorialTest, ShowsOnlyForAPendingFirstArcadeFight) {
    struct Case {
        const char* mode;
        const char* fight;
        int tutorial;  // -1: key missing
        bool shows;
    };
    const Case cases[] = {
        {"Arcade", "FightOne", -1, true}, {"Arcade", "FightOne", 0, true},  {"Arcade", "FightOne", 1, false},
        {"Arcade", "FightTwo", -1, false}, {"Normal", "FightOne", -1, false}, {"Arcade", "Complete", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.fight + " " + std::to_string(c.tutorial));
        // A fresh store for each case, so a missing key is really missing.
        m_data.store.reset();
        std::filesystem::remove_all(dataDir + "/db");
        m_data.store = std::make_unique<engine::Store>(dataDir + "/db");
        // The fixture's pointer and the current store would otherwise both still refer to the
        // destroyed store.
        store = m_data.store.get();
        engine::Store::setCurrent(store);
        store->setString("ArcadeOrNormal", c.mode);
        store->setString("FightNumber", c.fight);
        store->setString("SoundOFFON", "OFF");
        if (c.tutorial >= 0) store->setInt("tutorial", c.tutorial);
        build();
        EXPECT_EQ(TutorialManager::tutorialCompleted, !c.shows) << "decided at load time";
        EXPECT_EQ(visible("screen1"), c.shows);
        frames(30);
        // Without the tutorial the match has started within these 30 frames; with it the start is
        // held back.
        EXPECT_EQ(CharacterSounds::gamestarts, !c.shows);
    }
}

TEST_F(TutorialTest, FourPressesStepThroughTheScreensAndEndTheTutorial) {
    firstFight("OFF");
    frames(1);
    EXPECT_FALSE(visible("screen2"));
    seconds(2.0f);
    EXPECT_FALSE(CharacterSounds::gamestarts) << "the match waits";

    const char* screens[] = {"screen1", "screen2", "screen3", "screen4"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_TRUE(visible(screens[i]));
        ASSERT_TRUE(tap(screens[i]));
        frames(1);
        EXPECT_EQ(tutorialTriggers().size(), static_cast<size_t>(i + 1));
        if (i < 3) {
            // With the frame already run after the press, this stops half a frame short of 0.3 s,
            // and the two frames below go a frame and a half past it. The margin keeps rounding
            // from deciding the result.
            seconds(0.3f - kFrame * 1.5f);
            EXPECT_FALSE(visible(screens[i + 1]));
            frames(2);
            EXPECT_TRUE(visible(screens[i + 1])) << "shown 0.3 s after the press";
            EXPECT_TRUE(visible(screens[i])) << "a faded screen stays until the end";
            seconds(0.5f);
        }
    }
    EXPECT_EQ(tutorialTriggers(), kAllFour);
    EXPECT_LT(object("screen1")->getComponent<AnimatorAlpha>()->alpha(), 0.01f) << "faded out";
    EXPECT_FALSE(TutorialManager::tutorialCompleted);
    // Same half-frame margin as above, now around the 0.2 s that follow the fourth press, whose
    // one frame was run in the loop.
    seconds(0.2f - kFrame * 1.5f);
    EXPECT_FALSE(TutorialManager::tutorialCompleted);
    frames(2);
    EXPECT_TRUE(TutorialManager::tutorialCompleted) << "0.2 s after the fourth press";
    EXPECT_EQ(store->getInt("tutorial"), 1);
    for (const char* s : screens) EXPECT_FALSE(visible(s));
    frames(2);
    EXPECT_TRUE(CharacterSounds::gamestarts);

    tap("FistAttackBtn");
    frames(2);
    EXPECT_EQ(tutorialTriggers().size(), 4u) << "further presses do nothing";
}

TEST_F(TutorialTest, FourFastPressesStillRunInOrder) {
    firstFight("OFF");
    frames(1);
    for (int i = 0; i < 4; ++i) {
        // Presses a fixed point instead of a named screen, since one frame after a press the next
        // screen is not up yet.
        engine->pointerDown(0, 640, 360);
        engine->pointerUp(0, 640, 360);
        frames(1);
    }
    EXPECT_EQ(tutorialTriggers(), kAllFour);
    seconds(0.2f - kFrame * 1.5f);
    EXPECT_FALSE(TutorialManager::tutorialCompleted);
    frames(2);
    EXPECT_TRUE(TutorialManager::tutorialCompleted);
    for (const char* s : {"screen1", "screen2", "screen3", "screen4"}) EXPECT_FALSE(visible(s));
}

TEST_F(TutorialTest, MusicLoopsWithSoundOnAndStopsAtTheEnd) {
    firstFight("ON");
    frames(1);
    EXPECT_EQ(clipsPlayedBy("TutorialManager"), std::vector<std::string>{"background"});
    EXPECT_TRUE(clipsPlayedBy("CharacterSounds").empty()) << "no opening line while the tutorial shows";
    for (int i = 0; i < 4; ++i) {
        engine->pointerDown(0, 640, 360);
        engine->pointerUp(0, 640, 360);
        frames(1);
    }
    // Outlasts the 0.2 s between the fourth press and the end of the tutorial.
    seconds(0.3f);
    bool stopped = false;
    for (const std::string& line : traced("stop"))
        if (line.find("\"source\":\"TutorialManager\"") != std::string::npos) stopped = true;
    EXPECT_TRUE(stopped);
    // Asserted, because front() on an empty list is undefined.
    ASSERT_TRUE(runUntil([&] { return !clipsPlayedBy("CharacterSounds").empty(); }, 1.0f));
    EXPECT_EQ(clipsPlayedBy("CharacterSounds").front(), "BaxRun_start");
}

TEST_F(TutorialTest, SilentWithSoundOff) {
    firstFight("OFF");
    frames(10);
    EXPECT_TRUE(traced("play").empty());
}

}  // namespace
