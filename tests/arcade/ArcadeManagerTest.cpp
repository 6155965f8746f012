// The ladder screen's controller: the walk, the total, completion with its reports and best score, the
// panel, the music, the play handler and the reset.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "arcade/ArcadeManager.h"
#include "arcade/LadderTable.h"
#include "data/FighterRoster.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/UI.h"
#include "tests/arcade/ArcadeFixture.h"

namespace {

// The store keys in ladder order, so index f is fight f + 1. The scene's opponent slots have the
// same names, which lets the tests use one entry for the key, the slot picture and the won mark.
const char* const kFights[9] = {"FightOne", "FightTwo",   "FightThree", "FightFour", "FightFive",
                                "FightSix", "FightSeven", "FightEight", "FightNine"};

// Reads the screen as a player would see it, by the names of visible objects; fights are counted
// from 0 here.
class ArcadeManagerTest : public ArcadeFixture {
protected:
    bool marked(int fight) const { return visible(std::string(kFights[fight]) + "Won"); }
    // The arrows are numbered from 1: fight 0 is "arrow1", while its won mark is "FightOneWon".
    bool arrowAt(int fight) const { return visible("arrow" + std::to_string(fight + 1)); }
    std::string total() const { return arcade().totaltime->text; }
};

// The walk ends at the first key that is missing, zero or negative, whatever comes later. In the
// gap case FightThree holds 20 s, yet FightTwo is next and the total stays 12.5.
TEST_F(ArcadeManagerTest, TheWalkMarksWonFightsUpToTheFirstNotWonAndSumsThem) {
    const struct {
        const char* what;
        std::vector<std::pair<const char*, float>> times;
        const char* next;
        int marks;  // fights 1..marks carry the won mark
        const char* total;
    } cases[] = {
        {"no keys", {}, "FightOne", 0, "0"},
        {"a gap", {{"FightOne", 12.5f}, {"FightTwo", 0.0f}, {"FightThree", 20.0f}}, "FightTwo", 1, "12.5"},
        {"a missing first key", {{"FightTwo", 5.0f}, {"FightThree", 6.0f}}, "FightOne", 0, "0"},
        {"a negative time is not a win", {{"FightOne", 3.0f}, {"FightTwo", -4.0f}}, "FightTwo", 1, "3"},
        {"two decimals", {{"FightOne", 50.0f}, {"FightTwo", 23.37f}}, "FightThree", 2, "73.37"},
        {"eight won",
         {{"FightOne", 1}, {"FightTwo", 2}, {"FightThree", 3}, {"FightFour", 4}, {"FightFive", 5}, {"FightSix", 6},
          {"FightSeven", 7}, {"FightEight", 8.25f}},
         "FightNine", 8, "36.25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The test framework has already run `SetUp` once, so each case first tears that down and
        // builds a new engine and store; keys of one case would otherwise leak into the next. The
        // framework's own `TearDown` ends the last case.
        TearDown();
        SetUp();
        store->setInt("ArcadeFighterChoose", 3);
        store->setString("SoundOFFON", "OFF");
        for (const auto& [key, t] : c.times) store->setFloat(key, t);
        enter();
        EXPECT_EQ(arcade().fightnumber, c.next);
        EXPECT_EQ(total(), c.total);
        // With one mark expected, only fight 1 is marked and only fight 2 has the arrow. Every
        // slot is looked at, so a stray mark after the gap would show.
        for (int f = 0; f < 9; ++f) {
            EXPECT_EQ(marked(f), f < c.marks) << kFights[f];
            EXPECT_EQ(arrowAt(f), f == c.marks) << kFights[f];
        }
        // An unfinished ladder offers play and hides restart; the complete one below is the
        // reverse.
        EXPECT_TRUE(visible("playbtn"));
        EXPECT_FALSE(visible("restartbtn"));
        EXPECT_FALSE(visible("completeCampaignPanel"));
        EXPECT_FALSE(visible("loadingText"));
        EXPECT_TRUE(reports().empty()) << "an unfinished ladder reports nothing";
    }
}

TEST_F(ArcadeManagerTest, TheScreenShowsTheCampaignFighterAndItsLadder) {
    // 3 stands for the fighters with the common portrait, 14 is the one with its own.
    for (int fighter : {3, 14}) {
        SCOPED_TRACE(fighter);
        TearDown();
        SetUp();
        seedLadder(fighter, {});
        enter();
        EXPECT_EQ(imageName("FighterChosen"), FighterRoster::name(fighter));
        EXPECT_EQ(imageName("presidential"), fighter == 14 ? "campaignPortrait1" : "campaignPortrait0");
        // The picture's name matters beyond its looks: the play handler reads the opponent from
        // it.
        for (int f = 0; f < 9; ++f)
            EXPECT_EQ(imageName(kFights[f]), FighterRoster::name(LadderTable::opponent(fighter, f))) << kFights[f];
    }
}

// Two sums that differ on a ladder with gaps: `TotalTime` adds 2.5, 4 and 1.25 to 7.75, while the
// text on the screen stops at the missing FightTwo and shows 2.5.
TEST_F(ArcadeManagerTest, TotalTimeAddsAllNineKeysWonOrNot) {
    seedLadder(0, {{"FightOne", 2.5f}, {"FightThree", 4.0f}, {"FightNine", 1.25f}});
    enter();
    EXPECT_FLOAT_EQ(arcade().TotalTime(), 7.75f);
    EXPECT_EQ(total(), "2.5");
}

// A longer total is the better score here. Nine fights of 10 s make 90, which replaces 45 but
// neither 90 nor 200, and the score is sent only when the stored best was replaced.
TEST_F(ArcadeManagerTest, ACompleteLadderReportsAndKeepsOnlyAStrictlyGreaterTotal) {
    const struct {
        const char* what;
        bool hasBest;
        float best;
        float each;  // nine fights of this many seconds
        bool replaced;
    } cases[] = {
        {"first completion", false, 0.0f, 10.0f, true},
        {"a stored 0 is beaten by any total", true, 0.0f, 10.0f, true},
        {"equal total", true, 90.0f, 10.0f, false},
        {"smaller total", true, 200.0f, 10.0f, false},
        {"greater total", true, 45.0f, 10.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        seedComplete(3, c.each);
        // A missing key and a stored 0 are separate cases, so the first completion writes no key
        // at all.
        if (c.hasBest) store->setFloat("bestscore", c.best);
        fake->signedIn = true;
        enter();

        EXPECT_EQ(arcade().fightnumber, "Complete");
        EXPECT_FLOAT_EQ(store->getFloat("bestscore"), c.replaced ? 90.0f : c.best);
        // The whole list is compared, so the order counts as well: both achievements, then the
        // sign-in query, then the score in milliseconds.
        std::vector<std::string> expected = {"reportAchievement campaignAchievement 100",
                                             "reportAchievement fighterAchievement3 100"};
        if (c.replaced) {
            expected.push_back("localUserSignedIn");
            expected.push_back("reportScore leaderboardMain 90000");
        }
        EXPECT_EQ(reports(), expected);
        for (int f = 0; f < 9; ++f) EXPECT_TRUE(marked(f));
        // No fight is left to point at, so no slot may have the arrow.
        for (int f = 0; f < 9; ++f) EXPECT_FALSE(arrowAt(f));
        EXPECT_FALSE(visible("playbtn"));
        EXPECT_TRUE(visible("restartbtn"));
        EXPECT_EQ(total(), "90");
    }
}

// The first visit stores 90 as the best score. The second finds an equal total, which is not
// greater, so only the achievements are sent again.
TEST_F(ArcadeManagerTest, EveryVisitOfACompleteLadderRequestsTheAchievementsAgain) {
    seedComplete(3);
    fake->signedIn = true;
    enter();
    // Drops the first visit's calls, or they would be counted with the second's.
    fake->calls.clear();
    enter();
    EXPECT_EQ(reports(), (std::vector<std::string>{"reportAchievement campaignAchievement 100",
                                                   "reportAchievement fighterAchievement3 100"}));
}

TEST_F(ArcadeManagerTest, SignedOutTheBestScoreIsStillStoredButNotSent) {
    seedComplete(5, 7.0f);
    // The sign-in attempt fails, so the query is still made but no score follows it. The best
    // score is kept all the same: nine times 7 is 63.
    fake->signInSucceeds = false;
    enter();
    EXPECT_FLOAT_EQ(store->getFloat("bestscore"), 63.0f);
    EXPECT_EQ(reports(), (std::vector<std::string>{"reportAchievement campaignAchievement 100",
                                                   "reportAchievement fighterAchievement5 100",
                                                   "localUserSignedIn"}));
}

// Everything that depends on the fighter is checked in one visit; sound is on because the clip is
// part of it.
TEST_F(ArcadeManagerTest, FighterFourteenHasItsOwnPicturesMusicLeaderboardAndAchievement) {
    seedComplete(14, 10.0f, "ON");
    fake->signedIn = true;
    enter();
    EXPECT_EQ(reports(), (std::vector<std::string>{"reportAchievement campaignAchievementSpecial 100",
                                                   "reportAchievement fighterAchievement14 100", "localUserSignedIn",
                                                   "reportScore leaderboardSpecial 90000"}));
    EXPECT_EQ(imageName("presidential"), "campaignPortrait1");
    EXPECT_EQ(imageName("completeCampaignPanel"), "campaignComplete1");
    EXPECT_EQ(clipsPlayedBy("ArcadeManager"), std::vector<std::string>{"zaroviaWin"});
}

// 0.2509 s is 250.9 ms and becomes 250, not 251. The last two cases need rules of their own,
// because converting a float that is NaN or too large for an int is undefined in C++: they give 0
// and the largest int.
TEST_F(ArcadeManagerTest, ScoresAreThousandfoldsTruncatedTowardZero) {
    const struct {
        float seconds;
        int ms;
    } cases[] = {{0.2509f, 250}, {90.0f, 90000}, {0.0f, 0}, {245.375f, 245375}, {0.0009f, 0},
                 {1e9f, std::numeric_limits<int>::max()}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases) EXPECT_EQ(ArcadeManager::milliseconds(c.seconds), c.ms) << c.seconds;
}

// The same truncation seen through the whole path, from stored times to the reported score: eight
// times 0.03 plus 0.0109 is 0.2509.
TEST_F(ArcadeManagerTest, ATotalOfAQuarterSecondIsSentAs250) {
    seedComplete(3, 0.0f);
    // Nine won fights summing to 0.2509 s.
    for (int f = 0; f < 8; ++f) store->setFloat(kFights[f], 0.03f);
    store->setFloat("FightNine", 0.0109f);
    fake->signedIn = true;
    enter();
    // Stops here on failure, since an unfinished ladder reports nothing and `back` on an empty
    // list is undefined.
    ASSERT_EQ(arcade().fightnumber, "Complete");
    EXPECT_EQ(reports().back(), "reportScore leaderboardMain 250");
}

// Missing and 0 both show the panel. 1 hides it but still sets its picture, and 7 does neither,
// which is why the expected name is empty there.
TEST_F(ArcadeManagerTest, TheCompletionPanelFollowsCampaignComplete) {
    const struct {
        const char* what;
        bool stored;
        int value;
        bool shown;
        const char* picture;
    } cases[] = {
        {"missing", false, 0, true, "campaignComplete0"},
        {"0", true, 0, true, "campaignComplete0"},
        {"1", true, 1, false, "campaignComplete0"},
        {"another value leaves the panel as the scene has it", true, 7, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        seedComplete(2);
        if (c.stored) store->setInt("campaigncomplete", c.value);
        enter();
        EXPECT_EQ(visible("completeCampaignPanel"), c.shown);
        EXPECT_EQ(imageName("completeCampaignPanel"), c.picture);
    }
}

// Three things decide the clip: the state of the ladder, the sound setting, where a missing key
// counts as on, and the introduction flag. The flag silences only a ladder in progress; a complete
// one plays its win music regardless.
TEST_F(ArcadeManagerTest, LadderMusicFollowsTheStateTheSoundSettingAndTheIntroduction) {
    const struct {
        const char* what;
        int fighter;
        bool complete;
        const char* sound;  // nullptr: missing
        int firstCampaignScreen;  // -1: missing
        std::vector<std::string> clips;
    } cases[] = {
        {"in progress", 3, false, "ON", 0, {"normal"}},
        {"in progress, sound missing", 3, false, nullptr, -1, {"normal"}},
        {"in progress, fighter 14", 14, false, "ON", 0, {"zaroviaNormal"}},
        {"in progress, straight from the introduction", 3, false, "ON", 1, {}},
        {"complete", 3, true, "ON", 0, {"win"}},
        {"complete, straight from the introduction", 3, true, "ON", 1, {"win"}},
        {"sound off in progress", 3, false, "OFF", 0, {}},
        {"sound off complete", 14, true, "OFF", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        store->setInt("ArcadeFighterChoose", c.fighter);
        if (c.sound) store->setString("SoundOFFON", c.sound);
        // -1 leaves the key out, so a missing flag is tested apart from a stored 0.
        if (c.firstCampaignScreen >= 0) store->setInt("FirstCampaignScreen", c.firstCampaignScreen);
        if (c.complete)
            for (const char* key : kFights) store->setFloat(key, 4.0f);
        fake->signedIn = true;
        enter();
        EXPECT_EQ(clipsPlayedBy("ArcadeManager"), c.clips);
        // Where no clip is expected there is no matching line and nothing to check; otherwise each
        // one must loop.
        for (const std::string& line : traced("play"))
            if (line.find("ArcadeManager") != std::string::npos) {
                EXPECT_NE(line.find("\"loop\":true"), std::string::npos);
            }
        // Sound off silences the music only: a complete ladder still reports.
        if (c.complete) {
            // Two achievements, the sign-in query and the score, which goes out because the new
            // store has no best score yet.
            EXPECT_EQ(reports().size(), 4u);
        }
    }
}

// Two fights are won, so the third is next, and its opponent has index 2 in the ladder.
TEST_F(ArcadeManagerTest, PlayStoresTheFightAndTheOpponentReadFromTheSlotThenLoadsTheMatch) {
    seedLadder(3, {{"FightOne", 11.0f}, {"FightTwo", 12.0f}});
    store->setInt("FirstCampaignScreen", 1);
    enter();
    ASSERT_TRUE(tap("playbtn"));
    EXPECT_TRUE(visible("loadingText"));
    EXPECT_EQ(store->getString("FightNumber"), "FightThree");
    EXPECT_EQ(store->getInt("ArcadeOponent"), LadderTable::opponent(3, 2));
    // Playing uses up the introduction flag, so the next visit to an unfinished ladder has its
    // music again.
    EXPECT_EQ(store->getInt("FirstCampaignScreen"), 0);
    EXPECT_EQ(arcade().fightoponent, FighterRoster::name(LadderTable::opponent(3, 2)));
    // The handler only asks for the scene; the load shows after the next frame.
    frames(1);
    EXPECT_EQ(scenesLoaded(), std::vector<std::string>{"GameScene"});
}

// The opponent is looked up by the name of the slot's picture, so a name outside the roster is
// enough to make the lookup fail.
TEST_F(ArcadeManagerTest, ASlotPictureWithAnUnknownNameStoresNoOpponentButTheMatchStillLoads) {
    seedLadder(3, {});
    // 9 and the flag's 1 are seeded to show that neither is written: the handler clears the flag
    // only when it has found an opponent.
    store->setInt("ArcadeOponent", 9);
    store->setInt("FirstCampaignScreen", 1);
    enter();
    object("FightOne")->getComponent<engine::Image>()->sprite =
        engine::Sprite::fromPixmap("niaro", std::make_shared<const engine::Pixmap>(4, 4));
    arcade().improvedPlayArcadeButton();
    EXPECT_EQ(store->getString("FightNumber"), "FightOne");
    EXPECT_EQ(store->getInt("ArcadeOponent"), 9);
    EXPECT_EQ(store->getInt("FirstCampaignScreen"), 1);
    frames(1);
    EXPECT_EQ(scenesLoaded().back(), "GameScene");
}

// -1 and 15 lie just outside the valid range 0..14, and 99 far outside.
TEST_F(ArcadeManagerTest, ACampaignFighterOutsideTheRosterSendsThePlayerToChooseAgain) {
    // Gives the requested load a scene to build.
    engine->registerScene(SceneNames::chooseACharacter, [](engine::World& w) { w.createObject("StandIn"); });
    for (const int fighter : {-1, 15, 99}) {
        SCOPED_TRACE(fighter);
        // The ladder is complete and its 90 s would beat the stored 1, so a valid fighter would
        // bring reports and a new best score. Nothing but the fighter check holds them back.
        seedComplete(fighter);
        store->setFloat("bestscore", 1.0f);
        fake->calls.clear();
        // The capture covers only the visit, which is when the message is written.
        testing::internal::CaptureStderr();
        enter();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("campaign fighter " + std::to_string(fighter) + " is outside the roster"),
                  std::string::npos)
            << log;
        EXPECT_TRUE(reports().empty()) << "no achievement or score for a fighter that does not exist";
        EXPECT_EQ(store->getFloat("bestscore"), 1.0f);
        EXPECT_EQ(store->getString("ArcadeOrNormal"), "Arcade");
        frames(1);
        // Guards `back` below against an empty list.
        ASSERT_FALSE(scenesLoaded().empty());
        EXPECT_EQ(scenesLoaded().back(), "ChooseACharacter");
    }
}

TEST_F(ArcadeManagerTest, PlayOnACompleteLadderOnAFreshScreenStoresCompleteAndNoOpponent) {
    seedComplete(3);
    store->setInt("ArcadeOponent", 4);
    enter();
    // Called directly, because the play button is hidden on a complete ladder and cannot be
    // tapped. "Complete" names no slot, so the opponent stays at the seeded 4.
    arcade().improvedPlayArcadeButton();
    EXPECT_EQ(store->getString("FightNumber"), "Complete");
    EXPECT_EQ(store->getInt("ArcadeOponent"), 4);
}

TEST_F(ArcadeManagerTest, ResetAsksFirstThenWritesExactlyItsKeysAndGoesToTheMenu) {
    // FightThree is left out and FightFour set after the gap, which shows that the reset goes by
    // the keys present and not by where the walk stops.
    seedLadder(3, {{"FightOne", 11.0f}, {"FightTwo", 12.0f}, {"FightFour", 3.0f}});
    store->setFloat("bestscore", 99.5f);
    // The values from here on differ from what the reset writes, so both a missing write and one
    // too many would show.
    store->setInt("ArcadeOponent", 10);
    store->setString("FightNumber", "FightThree");
    store->setInt("ArcadeChosen", 1);
    store->setInt("campaigncomplete", 1);
    store->setInt("FirstCampaignScreen", 1);
    store->setString("ArcadeOrNormal", "Normal");
    enter();

    ASSERT_TRUE(tap("ResetBtn"));
    EXPECT_TRUE(visible("resetPanel"));
    arcade().ResetBtn();  // already open: stays open
    EXPECT_TRUE(visible("resetPanel"));
    // No closes the panel without leaving the screen or clearing a time.
    ASSERT_TRUE(tap("ResetNo"));
    EXPECT_FALSE(visible("resetPanel"));
    EXPECT_TRUE(scenesLoaded().empty());

    ASSERT_TRUE(tap("ResetBtn"));
    // Seeding has already left store lines in the trace; the count marks where the reset's own
    // begin, and the erase below drops the older ones.
    const std::size_t before = traced("store").size();
    ASSERT_TRUE(tap("ResetYES"));
    std::vector<std::string> writes = traced("store");
    writes.erase(writes.begin(), writes.begin() + static_cast<long>(before));
    // Compared one by one, so the order is fixed too: three fight times, then four campaign keys.
    const char* const expected[] = {"\"key\":\"FightOne\",\"type\":\"float\",\"value\":0",
                                    "\"key\":\"FightTwo\",\"type\":\"float\",\"value\":0",
                                    "\"key\":\"FightFour\",\"type\":\"float\",\"value\":0",
                                    "\"key\":\"ArcadeChosen\",\"type\":\"int\",\"value\":0",
                                    "\"key\":\"campaigncomplete\",\"type\":\"int\",\"value\":0",
                                    "\"key\":\"ArcadeOrNormal\",\"type\":\"string\",\"value\":\"Arcade\"",
                                    "\"key\":\"FirstCampaignScreen\",\"type\":\"int\",\"value\":0"};
    // The loop below uses the same index on both lists, so unequal lengths must stop the test
    // first.
    ASSERT_EQ(writes.size(), std::size(expected));
    for (std::size_t i = 0; i < writes.size(); ++i) EXPECT_NE(writes[i].find(expected[i]), std::string::npos) << writes[i];
    EXPECT_FALSE(store->hasKey("FightThree")) << "missing fight keys stay missing";
    // The best score, the chosen fighter and the last opponent and fight outlive a reset.
    EXPECT_FLOAT_EQ(store->getFloat("bestscore"), 99.5f);
    EXPECT_EQ(store->getInt("ArcadeFighterChoose"), 3);
    EXPECT_EQ(store->getInt("ArcadeOponent"), 10);
    EXPECT_EQ(store->getString("FightNumber"), "FightThree");
    frames(1);
    EXPECT_EQ(scenesLoaded().back(), "FirstScene");
}

// Restart takes the same way as the reset button: it asks first and clears nothing by itself.
TEST_F(ArcadeManagerTest, RestartOnACompleteLadderOpensTheResetConfirmation) {
    seedComplete(3);
    store->setInt("campaigncomplete", 1);
    enter();
    ASSERT_TRUE(tap("restartbtn"));
    EXPECT_TRUE(visible("resetPanel"));
}

// Leaving through the panel's button stores 1 in `campaigncomplete`, which keeps the panel closed
// on the next visit. The plain menu button goes to the same scene and leaves that value alone.
TEST_F(ArcadeManagerTest, MenuButtonsLeaveForTheMenuAndThePanelsOneIsRemembered) {
    seedComplete(3);
    enter();
    ASSERT_TRUE(visible("completeCampaignPanel"));
    ASSERT_TRUE(tap("PanelMenuBtn"));
    EXPECT_EQ(store->getInt("campaigncomplete"), 1);
    frames(1);
    EXPECT_EQ(scenesLoaded().back(), "FirstScene");

    // A second visit with the same store, now with the flag set.
    enter();
    EXPECT_FALSE(visible("completeCampaignPanel"));
    ASSERT_TRUE(tap("MenuBtn"));
    frames(1);
    EXPECT_EQ(scenesLoaded().back(), "FirstScene");
    EXPECT_EQ(store->getInt("campaigncomplete"), 1);
}

// Seven significant digits, trailing zeros dropped. 1234.567 needs all seven, and 12345678 has
// eight, so it is rounded and written with an exponent. More digits would show the float's error,
// as 73.37 is stored as about 73.370003.
TEST_F(ArcadeManagerTest, FloatTextIsTheShortGeneralForm) {
    const struct {
        float v;
        const char* text;
    } cases[] = {{12.5f, "12.5"}, {73.37f, "73.37"}, {0.0f, "0"}, {90.0f, "90"}, {1234.567f, "1234.567"},
                 {0.1f, "0.1"}, {12345678.0f, "1.234568e+07"}};
    for (const auto& c : cases) EXPECT_EQ(ArcadeManager::floatText(c.v), c.text);
}

}  // namespace

namespace {

// Drives the screen by keys alone. The press and the release each get a frame, so the same key
// twice in a row counts as two presses.
class ArcadeKeyboardTest : public ArcadeFixture {
protected:
    void key(const char* name) {
        engine::Input::injectKey(name, true);
        frames(1);
        engine::Input::injectKey(name, false);
        frames(1);
    }
};

// One Escape does one thing: the open panel takes the first, and only the second leaves. The final
// check compares the whole list, so a second load of the menu would fail it.
TEST_F(ArcadeKeyboardTest, EscapeClosesTheResetConfirmationFirstThenLeavesForTheMenu) {
    seedLadder(3, {});
    enter();
    ASSERT_TRUE(tap("ResetBtn"));
    key("Escape");
    EXPECT_FALSE(visible("resetPanel"));
    EXPECT_TRUE(scenesLoaded().empty());
    key("Escape");
    EXPECT_EQ(scenesLoaded(), std::vector<std::string>{"FirstScene"});
}

TEST_F(ArcadeKeyboardTest, TheFocusedPlayButtonStartsTheFightFromTheKeyboard) {
    seedLadder(3, {});
    enter();
    // The first key shows the focus; moving it down and right reaches the play button in the corner.
    for (const char* k : {"Down", "Down", "Right", "Right", "Right", "Down"}) key(k);
    key("Return");
    // `seedLadder` does not write this key, so its value proves that the play handler ran.
    EXPECT_EQ(store->getString("FightNumber"), "FightOne");
}

}  // namespace
