// The match controller: start-up order and wiring, the end of the match, the arcade result and the clock.
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/DetMath.h"
#include "engine/GameObject.h"
#include "engine/Render.h"
#include "engine/UI.h"
#include "fighter/CharacterMovement.h"
#include "frontend/TutorialManager.h"
#include "engine/Trace.h"
#include "match/CharacterSounds.h"
#include "match/GameManager.h"
#include "match/HealthManager.h"
#include "tests/support/MatchFixture.h"

namespace {

// Plays matches through the fixture and checks what the match controller makes of the stored
// settings, a knock-out and the passing of time. The store is seeded before the scene is built,
// because start-up picks the fighters, arena and sound from it. Tests then run to the start of the
// fight and set health or the static flags to bring on an end. Outcomes are read from the
// controller's fields, the visible panels, the store and the trace. Loops that compare exact lists
// of clips reopen the trace for each case, so that earlier plays are not counted.
engine::SpriteRef imageSprite(engine::GameObject* o) { return o->getComponent<engine::Image>()->sprite; }

class MatchControllerTest : public MatchFixture {};

TEST_F(MatchControllerTest, StartUpCreatesWiresAndMirrorsBothFightersBeforeTheirOwnSetUp) {
    seedNormal(4, 9);
    store->setInt("Background", 6);
    // These are static and outlive a scene, so they are given the values a finished match could
    // leave behind. Start-up has to clear the first three, or the new fight would begin paused,
    // over and already won.
    GameManager::pause = true;
    GameManager::gameEnd = true;
    GameManager::winner = "ai";
    GameManager::buttonpressed = "menu";
    build();
    frames(1);

    GameManager& g = gm();
    EXPECT_FALSE(GameManager::pause);
    EXPECT_FALSE(GameManager::gameEnd);
    EXPECT_EQ(GameManager::winner, "none");
    EXPECT_EQ(GameManager::buttonpressed, "menu") << "the last end-panel button survives the start-up";
    EXPECT_EQ(g.ArcadeOrNormal, "Normal");
    EXPECT_EQ(g.volumeoffon, "OFF");
    EXPECT_FALSE(g.completefight);

    ASSERT_TRUE(g.player && g.ai);
    EXPECT_EQ(g.player->name(), "VeeBrax(Clone)");
    EXPECT_EQ(g.ai->name(), "IbbErn(Clone)");
    EXPECT_EQ(g.player->parent(), nullptr);
    // An x scale of -1 reads as facing right and 1 as facing left, so the player at -7.6 and the
    // opponent at 7.6 look at each other.
    EXPECT_EQ(g.player->localScale(), (engine::Vec3{-1, 1, 1}));
    EXPECT_EQ(g.ai->localScale(), (engine::Vec3{1, 1, 1}));
    EXPECT_NEAR(g.player->worldPosition().x, -7.6f, 0.05f);
    EXPECT_NEAR(g.ai->worldPosition().x, 7.6f, 0.05f);

    CharacterMovement& p = player();
    CharacterMovement& a = ai();
    EXPECT_EQ(p.AiOrPlayer, "Player");
    EXPECT_EQ(a.AiOrPlayer, "Ai");
    EXPECT_EQ(p.enemy.get(), g.ai.get());
    EXPECT_EQ(a.enemy.get(), g.player.get());
    // The fighters' own set-up ran after the controller's: facing comes from the scale set there.
    EXPECT_TRUE(p.faceright);
    EXPECT_FALSE(a.faceright);
    // The gauges reach the fighters through these static pointers, so they must name the
    // components of this match and not those of an earlier one.
    EXPECT_EQ(HealthManager::Player.get(), &p);
    EXPECT_EQ(HealthManager::Ai.get(), &a);

    EXPECT_EQ(g.background->getComponent<engine::SpriteRenderer>()->sprite, g.backgrounds[6]);
    EXPECT_EQ(imageSprite(g.playerPic.get()), g.sprites[4]);
    EXPECT_EQ(imageSprite(g.aiPic.get()), g.sprites[9]);
    EXPECT_EQ(imageSprite(object("specialattackbtn")), g.specialpics[4]);
    EXPECT_EQ(g.sprites[4]->name(), "VeeBrax") << "portraits carry the roster names";

    for (const char* hidden : {"gameovernormal", "gameoverarcade", "pauseendpanel", "backButton", "pausetext",
                               "arcademenubtn", "loadingtextarcade", "loadingtextnormal", "customAd"})
        EXPECT_FALSE(visible(hidden)) << hidden;
    EXPECT_TRUE(object("arcadenextbtn")->activeSelf()) << "the next-fight button waits, shown, in its hidden panel";
}

TEST_F(MatchControllerTest, ArcadeBackgroundFollowsTheLadderFightAndTheCampaignFighter) {
    struct Case {
        const char* fight;  // nullptr: no key
        int fighter;
        int background;
    };
    // Each fight has one arena for fighter 14 and another for the rest: FightFive gives 19 for 14
    // and 8 for fighter 7. A finished ladder, a missing key and a name in the wrong case all give
    // 0.
    const Case cases[] = {
        {"FightOne", 3, 0},    {"FightOne", 14, 14},  {"FightTwo", 0, 1},    {"FightTwo", 14, 17},
        {"FightThree", 5, 2},  {"FightThree", 14, 20}, {"FightFour", 2, 12}, {"FightFour", 14, 18},
        {"FightFive", 7, 8},   {"FightFive", 14, 19}, {"FightSix", 1, 4},    {"FightSix", 14, 15},
        {"FightSeven", 9, 5},  {"FightSeven", 14, 16}, {"FightEight", 4, 9}, {"FightEight", 14, 21},
        {"FightNine", 6, 13},  {"FightNine", 14, 22}, {"Complete", 14, 0},   {"Complete", 2, 0},
        {"fightfive", 14, 0},  {nullptr, 14, 0},
    };
    seedArcade(0, 1, "FightOne");
    build();
    frames(1);
    // The scene is built once for all cases: the function reads the fight's name from the store at
    // each call, so rewriting the key is enough.
    for (const Case& c : cases) {
        if (c.fight)
            store->setString("FightNumber", c.fight);
        else
            store->setInt("FightNumber", 0);  // stored with another type: reads as missing
        EXPECT_EQ(gm().getFightNumber(c.fighter), c.background) << (c.fight ? c.fight : "(none)") << " " << c.fighter;
    }
}

TEST_F(MatchControllerTest, ArcadeStartUpUsesTheLadderKeysAndTable) {
    seedArcade(14, 2, "FightFive");
    // A decoy under the Normal mode key. Were it read in arcade mode, the player would be fighter
    // 7, UrbVex, instead of fighter 14.
    store->setInt("FighterChoose", 7);
    build();
    frames(1);
    EXPECT_EQ(gm().player->name(), "Zebrun(Clone)");
    EXPECT_EQ(gm().ai->name(), "RoxBel(Clone)");
    EXPECT_EQ(gm().background->getComponent<engine::SpriteRenderer>()->sprite, gm().backgrounds[19]);
}

TEST_F(MatchControllerTest, TheWinnerIsDecidedPlayerFirst) {
    struct Case {
        float player;
        float ai;
        const char* winner;
        bool won;  // the win picture shows
    };
    // The player's health is tested first, and 0 or less counts as down. With -2 against -4 the
    // winner is therefore "ai", although the opponent is further below zero.
    const Case cases[] = {
        {-2.0f, -4.0f, "ai", false},  // both down in the same frame
        {0.0f, -2.0f, "ai", false},   // the player at exactly 0 counts as beaten
        {-1.0f, 60.0f, "ai", false},
        {40.0f, -1.0f, "player", true},
        {40.0f, 0.0f, "player", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.player) + " vs " + std::to_string(c.ai));
        seedNormal(0, 1);
        build();
        untilFightBegins();
        player().health = c.player;
        ai().health = c.ai;
        // Set after both healths, so that the one frame that follows sees the end and its cause
        // together. The winner is worked out in that frame, from the health values alone.
        GameManager::gameEnd = true;
        frames(1);
        EXPECT_EQ(GameManager::winner, c.winner);
        EXPECT_TRUE(gm().completefight) << "sound off: the panel shows at the first update";
        EXPECT_TRUE(visible("gameovernormal"));
        EXPECT_FALSE(visible("gameoverarcade"));
        EXPECT_EQ(imageSprite(object("winOrlosepicNormal")), gm().winOrlose[c.won ? 0 : 1]);
    }
}

TEST_F(MatchControllerTest, AnEndWithNobodyDownWaitsAndShowsNothing) {
    seedNormal(0, 1);
    build();
    untilFightBegins();
    // The flag by itself decides nothing. While both fighters have health left the winner stays
    // "none" and no panel opens, so code that ends a match must also leave one fighter at 0 or
    // below.
    GameManager::gameEnd = true;
    frames(5);
    EXPECT_EQ(GameManager::winner, "none");
    EXPECT_FALSE(gm().completefight);
    EXPECT_FALSE(visible("gameovernormal"));
}

TEST_F(MatchControllerTest, ArcadeResultIsTheTimeOnAWinAndZeroOnALossOverAnEarlierTime) {
    for (bool playerWins : {true, false}) {
        SCOPED_TRACE(playerWins ? "win" : "loss");
        seedArcade(3, 7, "FightTwo");
        // An older result shows that the write replaces what is there: after about 2 seconds of
        // fighting, a win turns 42.5 into the clock's value and a loss turns it into 0.
        store->setFloat("FightTwo", 42.5f);
        build();
        untilFightBegins();
        seconds(2.0f);
        knockOut(playerWins);
        frames(1);
        const float t = gm().t;
        EXPECT_GT(t, 1.9f);
        EXPECT_FLOAT_EQ(store->getFloat("FightTwo"), playerWins ? t : 0.0f);
        EXPECT_FLOAT_EQ(store->getFloat("FightOne"), 0.0f) << "only the current fight's key is written";
        EXPECT_TRUE(visible("gameoverarcade"));
        // The same panel offers different ways on: a win shows the next-fight button, and a loss
        // shows restart and menu in its place.
        EXPECT_EQ(visible("arcadenextbtn"), playerWins);
        EXPECT_EQ(visible("restartCampaignBattle"), !playerWins);
        EXPECT_EQ(visible("arcademenubtn"), !playerWins);
        EXPECT_EQ(imageSprite(object("winOrlosepicArcade")), gm().winOrlose[playerWins ? 0 : 1]);
        // Both passes write to the same trace, so only the last record belongs to this match.
        const auto ends = traced("match");
        ASSERT_FALSE(ends.empty());
        EXPECT_NE(ends.back().find(std::string("\"winner\":\"") + (playerWins ? "player" : "ai") + "\""),
                  std::string::npos);
    }
}

TEST_F(MatchControllerTest, NormalModeStoresNoResult) {
    seedNormal(0, 1);
    build();
    untilFightBegins();
    // Counted once the fight is running, so that the seeding and start-up are left out and only
    // the end of the match could raise the number.
    const size_t writes = traced("store").size();
    knockOut(true);
    frames(3);
    EXPECT_EQ(traced("store").size(), writes);
}

TEST_F(MatchControllerTest, ClockTextHasMinutesAndUnpaddedSecondsWithTwoDecimals) {
    // Seconds carry no leading zero, so 61 reads "1:1.00", and minutes never turn into hours, so
    // 3600 reads "60:0.00".
    const std::pair<float, const char*> cases[] = {
        {75.5f, "1:15.50"}, {5.25f, "0:5.25"}, {600.0f, "10:0.00"}, {0.0f, "0:0.00"},
        {59.5f, "0:59.50"}, {61.0f, "1:1.00"}, {3599.25f, "59:59.25"}, {3600.0f, "60:0.00"},
    };
    for (const auto& [secondsIn, text] : cases) EXPECT_EQ(GameManager::clockText(secondsIn), text) << secondsIn;
}

TEST_F(MatchControllerTest, ClockTextRoundsItsHundredthsAsPrintfDoes) {
    // Every float next to each hundredth and each half hundredth of the first two minutes (where a tie or
    // a near tie decides the last digit), and a sweep between them, against printf's own "%.2f".
    const auto printed = [](float seconds) {
        // The reference takes minutes from the whole seconds and rounds the remainder separately,
        // so a rounded remainder does not carry: 59.999996 prints as "0:60.00". The clock has to
        // match that too.
        char text[48];
        std::snprintf(text, sizeof text, "%d:%.2f", static_cast<int>(seconds) / 60,
                      static_cast<double>(engine::DetMath::fmod(seconds, 60.0f)));
        return std::string(text);
    };
    std::vector<float> values{0.0f, -0.0f, 1e-30f, 59.999996f, 3600.0f, 5999.995f};
    for (int k = 0; k <= 24000; ++k) {
        // Steps of 0.005 from 0 to 120 seconds: even k falls on a hundredth and odd k on a half
        // hundredth, as k = 3 gives 0.015.
        float v = static_cast<float>(k) / 200.0f;
        // Going back three floats and then taking seven covers the value itself with three
        // neighbours on each side. At 0 the steps back stay at 0, so nothing negative is added.
        for (int i = 0; i < 3; ++i) v = std::nextafter(v, 0.0f);
        for (int i = 0; i < 7; ++i, v = std::nextafter(v, 1e9f)) values.push_back(v);
    }
    for (float v = 0.0f; v < 600.0f; v += 0.0007f) values.push_back(v);
    // Counts every mismatch, while the condition below prints only the first five, which keeps a
    // broad failure readable.
    int wrong = 0;
    for (float v : values)
        if (GameManager::clockText(v) != printed(v) && ++wrong <= 5)
            ADD_FAILURE() << v << ": " << GameManager::clockText(v) << " against " << printed(v);
    EXPECT_EQ(wrong, 0);
}

TEST_F(MatchControllerTest, ClockCountsFightingTimeOnlyAndStopsAtTheEnd) {
    seedNormal(0, 1);
    build();
    frames(1);
    EXPECT_TRUE(CharacterSounds::gamestarts) << "sound off and no tutorial: the fight begins in the first frame";
    EXPECT_FLOAT_EQ(gm().t, 0.0f);
    seconds(1.0f);
    tap("pauseplaybtn");
    seconds(3.0f);
    tap("pauseplaybtn");
    seconds(1.0f);
    // One second before the pause and one after it make 2; the three paused seconds add nothing.
    // The tolerance of two and a half frames covers the frames in which the taps take effect.
    EXPECT_NEAR(gm().t, 2.0f, 2.5f * kFrame);
    const std::string shown = object("timer")->getComponent<engine::Text>()->text;
    EXPECT_EQ(shown, GameManager::clockText(gm().t));
    knockOut(true);
    frames(1);
    // Read one frame after the knock-out, when the controller has seen the end; from then on the
    // value must not move.
    const float atEnd = gm().t;
    seconds(1.0f);
    EXPECT_FLOAT_EQ(gm().t, atEnd);
}

TEST_F(MatchControllerTest, OpeningLinesAreExcludedFromTheClock) {
    seedNormal(3, 7, "ON");
    build();
    frames(1);
    EXPECT_FALSE(CharacterSounds::gamestarts);
    untilFightBegins();
    EXPECT_GT(engine->time(), 1.0) << "the voice lines took a while";
    frames(1);
    // More than a second of engine time has gone by here, yet the clock holds at most the frame
    // just run: it starts with the fight, not with the scene.
    EXPECT_LE(gm().t, 1.5f * kFrame);
    seconds(1.0f);
    EXPECT_NEAR(gm().t, 1.0f, 2.5f * kFrame);
}

TEST_F(MatchControllerTest, SpecialButtonFollowsTheChargeWhateverTheMatchState) {
    seedNormal(0, 1);
    build();
    frames(1);
    auto* button = object("specialattackbtn")->getComponent<engine::Button>();
    EXPECT_TRUE(button->interactable) << "fighters start charged";
    player().specialready = false;
    // Pause, and below it the end of the match, are switched on to show that neither matters: the
    // button copies the fighter's charge in each state.
    GameManager::pause = true;
    frames(1);
    EXPECT_FALSE(button->interactable);
    player().specialready = true;
    GameManager::gameEnd = true;
    frames(1);
    EXPECT_TRUE(button->interactable);
}

TEST_F(MatchControllerTest, FightMusicStartsOnceWithTheFightAndTakesTheSpecialVariant) {
    struct Case {
        bool arcade;
        int p, o;
        const char* clip;
    };
    // Fighter 14 on either side changes the piece, whether as the player (14 against 1) or as the
    // opponent (2 against 14).
    const Case cases[] = {
        {false, 0, 1, "background"}, {false, 14, 1, "zaroviaBackground"}, {false, 2, 14, "zaroviaBackground"},
        {true, 5, 6, "background"},  {true, 3, 14, "zaroviaBackground"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.arcade ? "arcade " : "normal ") + std::to_string(c.p) + "/" + std::to_string(c.o));
        // The check below compares the whole list of clips, so a play left over from the previous
        // case would fail it.
        std::remove(tracePath.c_str());
        engine::Trace::open(tracePath);
        if (c.arcade)
            seedArcade(c.p, c.o, "FightThree", "ON");
        else
            seedNormal(c.p, c.o, "ON");
        build();
        frames(1);
        EXPECT_TRUE(clipsPlayedBy("GameManager").empty()) << "no music during the opening";
        untilFightBegins();
        seconds(2.0f);
        // The list has exactly one entry after two more seconds of updates, which shows that the
        // music is started once and not again each frame.
        EXPECT_EQ(clipsPlayedBy("GameManager"), std::vector<std::string>{c.clip});
        EXPECT_TRUE(gm().backgroundmusic);
    }
}

TEST_F(MatchControllerTest, DamagedStoreValuesStillPlayAMatchToItsPanel) {
    struct Case {
        const char* mode;
        int p, o, background;
        const char* fight;
        const char* sound;
        const char* player;  // the fighters created, and whose lines are heard
        const char* ai;
        const char* panel;
    };
    // Fighter numbers outside the roster fall back by side: 99 and -1 both give BaxRun for the
    // player, -3 and 15 both give FenZu for the opponent. The mode is compared exactly, so
    // "arcade" and an empty mode end on the Normal panel.
    const Case cases[] = {
        {"Normal", 99, -3, 400, "FightOne", "ON", "BaxRun", "FenZu", "gameovernormal"},
        {"Normal", 3, 7, -1, "FightOne", "maybe", "NiaRo", "UrbVex", "gameovernormal"},
        {"Arcade", -1, 15, 0, "Fight", "ON", "BaxRun", "FenZu", "gameoverarcade"},
        {"arcade", 3, 7, 0, "FightOne", "ON", "NiaRo", "UrbVex", "gameovernormal"},
        {"", 3, 7, 0, "FightOne", "ON", "NiaRo", "UrbVex", "gameovernormal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("mode '") + c.mode + "' " + std::to_string(c.p) + "/" + std::to_string(c.o));
        std::remove(tracePath.c_str());
        engine::Trace::open(tracePath);
        store->setString("ArcadeOrNormal", c.mode);
        // The same numbers go under the Normal and the arcade keys, so the expected fighters hold
        // whichever mode the damaged value leads to.
        for (const char* key : {"FighterChoose", "ArcadeFighterChoose"}) store->setInt(key, c.p);
        for (const char* key : {"FighterOponent", "ArcadeOponent"}) store->setInt(key, c.o);
        store->setInt("Background", c.background);
        store->setString("FightNumber", c.fight);
        store->setString("SoundOFFON", c.sound);
        store->setInt("tutorial", 1);
        build();
        untilFightBegins();
        ASSERT_TRUE(gm().player && gm().ai);
        EXPECT_EQ(gm().player->name(), std::string(c.player) + "(Clone)");
        EXPECT_EQ(gm().ai->name(), std::string(c.ai) + "(Clone)");
        knockOut(true);
        // With sound on, the closing lines delay the panel, so the test runs until the controller
        // reports the fight complete instead of counting frames.
        ASSERT_TRUE(runUntil([&] { return gm().completefight; })) << "the match never ended";
        EXPECT_TRUE(visible(c.panel));
        if (std::string(c.sound) == "ON") {
            const std::string p = c.player, o = c.ai;
            // The order is part of the check: both opening lines, the player's first, then the
            // winner's line and the loser's. The fallback fighters must also speak with their own
            // voices.
            EXPECT_EQ(clipsPlayedBy("CharacterSounds"),
                      (std::vector<std::string>{p + "_start", o + "_start", p + "_win", o + "_lose"}));
        }
    }
}

}  // namespace

TEST_F(MatchControllerTest, LogLinesQuoteADamagedStoredValueCutAndEscapedOnceARun) {
    struct Case {
        const char* key;
        const char* says;  // the log line that quotes it
        bool arcade;
    };
    const Case cases[] = {
        {"ArcadeOrNormal", "entered with mode", false},
        {"FightNumber", "ended with FightNumber", true},
        {"ControlsLayout", "controls layout", false},
    };
    // Bytes that are not UTF-8 and a line break near the start, and far more than the 200 bytes shown.
    const std::string value = std::string("v1;Ar\xFF\nc") + std::string(900, 'm');
    // The limit of 200 applies to the escaped text. The first 8 bytes take 12 characters once \xFF
    // and \n are written out, which leaves room for 188 of the 900 letters. The count at the end
    // is the raw length, 8 + 900 = 908.
    const std::string shown = std::string("v1;Ar\\xFF\\nc") + std::string(188, 'm') + "...[908 bytes]";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        if (c.arcade)
            seedArcade(3, 7, "FightOne");
        else
            seedNormal(3, 7);
        // Written after the seeding, which sets valid values, so that the damaged one is what the
        // scene reads.
        store->setString(c.key, value);
        testing::internal::CaptureStderr();
        for (int match = 0; match < 2; ++match) {  // autoplay enters the scene again for every match
            build();
            untilFightBegins();
            knockOut(true);
            frames(2);
        }
        const std::string err = testing::internal::GetCapturedStderr();
        std::vector<std::string> lines;
        std::istringstream in(err);
        // The log is split at line breaks, so finding the whole quoted text in one line also shows
        // that the break inside the value was escaped.
        for (std::string line; std::getline(in, line);)
            if (line.find(c.says) != std::string::npos) lines.push_back(line);
        // Two matches ran with the same bad value, and only the first may report it.
        ASSERT_EQ(lines.size(), 1u) << err.substr(0, 3000);
        EXPECT_NE(lines[0].find(shown), std::string::npos) << lines[0];
        EXPECT_EQ(lines[0].find('\xFF'), std::string::npos);
    }
}

TEST_F(MatchControllerTest, AfterTheEndClipTheEndPanelsWaitOverAQuietLoopUnlessSoundIsOff) {
    struct Case {
        const char* sound;
        bool playerWins;
        std::vector<std::string> clips;  // what the controller's source plays, in order
    };
    const Case cases[] = {
        {"ON", true, {"background", "aplause", "results"}},
        {"ON", false, {"background", "lose", "results"}},
        {"OFF", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sound) + (c.playerWins ? " win" : " loss"));
        std::remove(tracePath.c_str());
        engine::Trace::open(tracePath);
        seedNormal(3, 7, c.sound);
        build();
        untilFightBegins();
        knockOut(c.playerWins);
        ASSERT_TRUE(runUntil([&] { return gm().completefight; }));
        const double shown = engine->time();
        // Longer than either end clip, so the quiet loop has begun and any extra play would show
        // in the list.
        seconds(12.0f);  // the end clip, then a long wait on the panel
        EXPECT_EQ(clipsPlayedBy("GameManager"), c.clips);
        if (c.clips.empty()) continue;
        const std::vector<std::string> plays = traced("play");
        const std::string& last = plays.back();
        EXPECT_EQ(field(last, "clip"), "results");
        EXPECT_NE(last.find("\"loop\":true"), std::string::npos) << last;
        // How long the end clip lasts: 3.2 seconds of "aplause" after a win, 2.4 of "lose" after a
        // loss. If the panel came up at 20.0 after a win, the loop may start no earlier than
        // 23.15, the 0.05 being slack.
        const double endClip = c.playerWins ? 3.2 : 2.4;
        EXPECT_GE(std::stod(last.substr(last.find("\"t\":") + 4)), shown + endClip - 0.05)
            << "the loop starts once the end clip is over, not over it";
    }
}
