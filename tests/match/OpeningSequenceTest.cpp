// The voice lines that open and close a match, and the flags they raise.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Trace.h"
#include "engine/UI.h"
#include "fighter/CharacterMovement.h"
#include "match/CharacterSounds.h"
#include "match/GameManager.h"
#include "tests/support/MatchFixture.h"

namespace {

using Clips = std::vector<std::string>;

class OpeningSequenceTest : public MatchFixture {};

TEST_F(OpeningSequenceTest, LinesPlayInOrderAndGateTheFightAndTheEndPanel) {
    struct Case {
        bool playerWins;
        Clips closing;
        const char* endClip;
    };
    const Case cases[] = {
        {true, {"NiaRo_win", "UrbVex_lose"}, "aplause"},
        {false, {"NiaRo_lose", "UrbVex_win"}, "lose"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playerWins ? "player wins" : "opponent wins");
        engine::Trace::open(tracePath);
        seedNormal(3, 7, "ON");
        build();
        frames(1);
        EXPECT_EQ(clipsPlayedBy("CharacterSounds"), (Clips{"NiaRo_start"}));
        EXPECT_FALSE(CharacterSounds::gamestarts);
        ASSERT_TRUE(runUntil([&] { return clipsPlayedBy("CharacterSounds").size() == 2; }));
        EXPECT_EQ(clipsPlayedBy("CharacterSounds"), (Clips{"NiaRo_start", "UrbVex_start"}));
        EXPECT_FALSE(CharacterSounds::gamestarts) << "the fight waits for the second line";
        untilFightBegins();
        EXPECT_EQ(traced("match").size(), 1u);

        seconds(1.0f);
        knockOut(c.playerWins);
        frames(1);
        EXPECT_FALSE(gm().completefight);
        ASSERT_TRUE(runUntil([] { return CharacterSounds::showpop; }));
        Clips expected{"NiaRo_start", "UrbVex_start"};
        expected.insert(expected.end(), c.closing.begin(), c.closing.end());
        EXPECT_EQ(clipsPlayedBy("CharacterSounds"), expected);
        EXPECT_FALSE(visible("gameovernormal")) << "not before both closing lines have ended";
        frames(1);
        EXPECT_TRUE(visible("gameovernormal"));
        const Clips gmClips = clipsPlayedBy("GameManager");
        ASSERT_EQ(gmClips.size(), 2u);
        EXPECT_EQ(gmClips[0], "background");
        EXPECT_EQ(gmClips[1], c.endClip);
    }
}

TEST_F(OpeningSequenceTest, WhileWaitingForTheLinesTheResultWriteRepeatsWithTheSameValue) {
    seedArcade(3, 7, "FightSix", "ON");
    build();
    untilFightBegins();
    knockOut(false);
    frames(10);
    EXPECT_FALSE(gm().completefight);
    const auto writes = traced("store");
    ASSERT_GE(writes.size(), 10u);
    for (size_t i = writes.size() - 10; i < writes.size(); ++i)
        EXPECT_NE(writes[i].find("\"key\":\"FightSix\""), std::string::npos);
    EXPECT_FLOAT_EQ(store->getFloat("FightSix"), 0.0f);
}

TEST_F(OpeningSequenceTest, ABlowLandingWhileTheClosingLinesPlayKeepsTheResult) {
    seedArcade(3, 7, "FightSix", "ON");
    build();
    untilFightBegins();
    seconds(1.0f);
    knockOut(true);
    frames(1);
    const float t = gm().t;
    EXPECT_EQ(GameManager::winner, "player");
    player().health = -4.0f;  // the beaten fighter's projectile was still in the air
    ASSERT_TRUE(runUntil([&] { return gm().completefight; }));
    EXPECT_EQ(GameManager::winner, "player");
    EXPECT_FLOAT_EQ(store->getFloat("FightSix"), t);
    EXPECT_EQ(clipsPlayedBy("CharacterSounds"), (Clips{"NiaRo_start", "UrbVex_start", "NiaRo_win", "UrbVex_lose"}));
    EXPECT_EQ(gm().winOrlosepicArcade->getComponent<engine::Image>()->sprite, gm().winOrlose[0]);
    EXPECT_TRUE(visible("arcadenextbtn"));
}

TEST_F(OpeningSequenceTest, SoundOffPlaysNothingAndNeverWaits) {
    seedNormal(3, 7, "OFF");
    build();
    frames(1);
    EXPECT_TRUE(CharacterSounds::gamestarts);
    knockOut(true);
    frames(1);
    EXPECT_TRUE(gm().completefight);
    EXPECT_FALSE(CharacterSounds::showpop);
    frames(60);
    EXPECT_TRUE(traced("play").empty());
}

TEST_F(OpeningSequenceTest, PauseDoesNotHoldTheLines) {
    seedNormal(3, 7, "ON");
    build();
    frames(1);
    tap("pauseplaybtn");
    untilFightBegins();
    EXPECT_TRUE(GameManager::pause);
}

TEST_F(OpeningSequenceTest, MatchStartAndEndAreTracedOnce) {
    seedNormal(0, 1, "OFF");
    build();
    frames(3);
    knockOut(true);
    frames(5);
    const auto lines = traced("match");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"phase\":\"start\""), std::string::npos);
    EXPECT_NE(lines[1].find("\"phase\":\"end\""), std::string::npos);
    EXPECT_NE(lines[1].find("\"winner\":\"player\""), std::string::npos);
    EXPECT_NE(lines[1].find("\"time\":"), std::string::npos);
}

}  // namespace
