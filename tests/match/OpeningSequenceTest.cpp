// The voice lines that open and close a match, and the flags they raise.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Trace.h"
#include "engine/UI.h"
#include "fighter/CharacterMovement.h"
#include "match/CharacterSounds.h"
#include "match/GameManager.h"
#include "frontend/TutorialManager.h"
#include "tests/support/MatchFixture.h"

namespace {

using Clips = std::vector<std::string>;

// The fixture adds nothing to MatchFixture; its name just groups the tests of the lines, the
// result and the trace, apart from those of the on-screen cues further down.
class OpeningSequenceTest : public MatchFixture {};

// Plays one whole match per winner, stepping from one gate to the next: first line, second line,
// fight, knock-out, closing lines, end panel. Each stage checks that the next one has not come
// early, so the order of the steps matters as much as the final state.
TEST_F(OpeningSequenceTest, LinesPlayInOrderAndGateTheFightAndTheEndPanel) {
    struct Case {
        bool playerWins;
        // The player's fighter speaks first whoever wins, so the winner changes the suffixes and
        // not the order of the speakers.
        Clips closing;
        const char* endClip;
    };
    const Case cases[] = {
        {true, {"NiaRo_win", "UrbVex_lose"}, "aplause"},
        {false, {"NiaRo_lose", "UrbVex_win"}, "lose"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playerWins ? "player wins" : "opponent wins");
        // The clip lists below are compared whole, so the second case has to start from a fresh
        // trace or it would also count the first case's clips.
        engine::Trace::open(tracePath);
        seedNormal(3, 7, "ON");
        build();
        frames(1);
        EXPECT_EQ(clipsPlayedBy("CharacterSounds"), (Clips{"NiaRo_start"}));
        EXPECT_FALSE(CharacterSounds::gamestarts);
        // Stops in the frame the second clip is recorded, while that line is still playing. That
        // is the moment at which gamestarts must still be false.
        ASSERT_TRUE(runUntil([&] { return clipsPlayedBy("CharacterSounds").size() == 2; }));
        EXPECT_EQ(clipsPlayedBy("CharacterSounds"), (Clips{"NiaRo_start", "UrbVex_start"}));
        EXPECT_FALSE(CharacterSounds::gamestarts) << "the fight waits for the second line";
        untilFightBegins();
        // One entry so far, the start of the match; the entry for the end may not be there before
        // the knock-out.
        EXPECT_EQ(traced("match").size(), 1u);

        seconds(1.0f);
        knockOut(c.playerWins);
        frames(1);
        // The knock-out alone does not complete the fight when sound is on, because the closing
        // lines have to finish first.
        EXPECT_FALSE(gm().completefight);
        ASSERT_TRUE(runUntil([] { return CharacterSounds::showpop; }));
        Clips expected{"NiaRo_start", "UrbVex_start"};
        expected.insert(expected.end(), c.closing.begin(), c.closing.end());
        EXPECT_EQ(clipsPlayedBy("CharacterSounds"), expected);
        EXPECT_FALSE(visible("gameovernormal")) << "not before both closing lines have ended";
        // The panel opens one frame after showpop turns true. Checking on both sides of this
        // single frame ties the panel to the flag.
        frames(1);
        EXPECT_TRUE(visible("gameovernormal"));
        const Clips gmClips = clipsPlayedBy("GameManager");
        ASSERT_EQ(gmClips.size(), 2u);
        EXPECT_EQ(gmClips[0], "background");
        EXPECT_EQ(gmClips[1], c.endClip);
    }
}

// Until the closing lines end, the result is stored again in each frame. The repetition is
// harmless as long as the key and the value stay the same, and that is what this test holds.
TEST_F(OpeningSequenceTest, WhileWaitingForTheLinesTheResultWriteRepeatsWithTheSameValue) {
    seedArcade(3, 7, "FightSix", "ON");
    build();
    untilFightBegins();
    knockOut(false);
    frames(10);
    EXPECT_FALSE(gm().completefight);
    const auto writes = traced("store");
    // This must be an ASSERT: with fewer than ten writes, the unsigned subtraction below would
    // wrap to a huge index and the loop would check nothing.
    ASSERT_GE(writes.size(), 10u);
    for (size_t i = writes.size() - 10; i < writes.size(); ++i)
        EXPECT_NE(writes[i].find("\"key\":\"FightSix\""), std::string::npos);
    // A lost arcade fight is stored as 0, while a won one is stored as the fight's time, as the
    // next test shows.
    EXPECT_FLOAT_EQ(store->getFloat("FightSix"), 0.0f);
}

TEST_F(OpeningSequenceTest, ABlowLandingWhileTheClosingLinesPlayKeepsTheResult) {
    seedArcade(3, 7, "FightSix", "ON");
    build();
    untilFightBegins();
    seconds(1.0f);
    knockOut(true);
    frames(1);
    // Taken one frame after the knock-out and compared with the store once the lines are over, so
    // the stored time must not grow while they play.
    const float t = gm().t;
    EXPECT_EQ(GameManager::winner, "player");
    // Now both fighters are out of health. A winner worked out afresh from the health values could
    // change here, so the first decision has to stand.
    player().health = -4.0f;  // the beaten fighter's projectile was still in the air
    ASSERT_TRUE(runUntil([&] { return gm().completefight; }));
    EXPECT_EQ(GameManager::winner, "player");
    EXPECT_FLOAT_EQ(store->getFloat("FightSix"), t);
    EXPECT_EQ(clipsPlayedBy("CharacterSounds"), (Clips{"NiaRo_start", "UrbVex_start", "NiaRo_win", "UrbVex_lose"}));
    // Picture 0 is the one for a player's win, so the panel agrees with the stored result and with
    // the button checked next.
    EXPECT_EQ(gm().winOrlosepicArcade->getComponent<engine::Image>()->sprite, gm().winOrlose[0]);
    EXPECT_TRUE(visible("arcadenextbtn"));
}

// With sound off there is no clip to wait for, so the fight starts in the first frame and
// completes one frame after the knock-out. showpop stays false throughout, so completion cannot
// depend on it in this mode.
TEST_F(OpeningSequenceTest, SoundOffPlaysNothingAndNeverWaits) {
    seedNormal(3, 7, "OFF");
    build();
    frames(1);
    EXPECT_TRUE(CharacterSounds::gamestarts);
    knockOut(true);
    frames(1);
    EXPECT_TRUE(gm().completefight);
    EXPECT_FALSE(CharacterSounds::showpop);
    // The extra frames give a clip that starts late the chance to show up; the trace is checked
    // for plays by all objects, not just the voices.
    frames(60);
    EXPECT_TRUE(traced("play").empty());
}

TEST_F(OpeningSequenceTest, PauseDoesNotHoldTheLines) {
    seedNormal(3, 7, "ON");
    build();
    frames(1);
    // Pressed while the first line plays. The opening still runs to its end, and the pause must
    // still be set afterwards.
    tap("pauseplaybtn");
    untilFightBegins();
    EXPECT_TRUE(GameManager::pause);
}

TEST_F(OpeningSequenceTest, MatchStartAndEndAreTracedOnce) {
    seedNormal(0, 1, "OFF");
    build();
    frames(3);
    knockOut(true);
    // Several frames pass after the result is known, so an end entry written once per frame would
    // show up as extra lines.
    frames(5);
    const auto lines = traced("match");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"phase\":\"start\""), std::string::npos);
    EXPECT_NE(lines[1].find("\"phase\":\"end\""), std::string::npos);
    EXPECT_NE(lines[1].find("\"winner\":\"player\""), std::string::npos);
    EXPECT_NE(lines[1].find("\"time\":"), std::string::npos);
}

}  // namespace

namespace {

// Gives an empty string when the object or its text component is absent, so a comparison with an
// expected word fails with a readable message instead of a crash.
std::string textOn(engine::GameObject* o) {
    const auto* text = o ? o->getComponent<engine::Text>() : nullptr;
    return text ? text->text : std::string();
}

class OpeningCueTest : public MatchFixture {};

TEST_F(OpeningCueTest, NamesShowWhileTheLinesPlayAndFightShowsInTheFrameTheFightBegins) {
    seedNormal(3, 7, "ON");
    build();
    frames(1);
    ASSERT_FALSE(CharacterSounds::gamestarts);
    EXPECT_TRUE(visible("openingNames"));
    EXPECT_EQ(textOn(object("openingPlayerName")), "NiaRo");
    EXPECT_EQ(textOn(object("openingOpponentName")), "UrbVex");
    EXPECT_EQ(textOn(object("openingVersus")), "VS");
    EXPECT_FALSE(visible("openingFight"));
    // Hidden at the size it first shows at, so its picture is made ahead at that size.
    EXPECT_FLOAT_EQ(object("openingFight")->localScale().x, 1.3f);
    int frame = 0;
    // Steps frame by frame, since the cue has to appear in the very frame the flag turns true. The
    // limit of 600 frames ends the loop if the fight does not begin, and the ASSERT after it
    // reports that.
    while (!CharacterSounds::gamestarts && frame++ < 600) {
        EXPECT_FALSE(visible("openingFight")) << "not before the fight begins";
        frames(1);
    }
    ASSERT_TRUE(CharacterSounds::gamestarts);
    EXPECT_TRUE(visible("openingFight")) << "in the frame the fight begins";
    EXPECT_EQ(textOn(object("openingFight")), "FIGHT!");
    EXPECT_FALSE(visible("openingNames"));
    seconds(1.0f);
    EXPECT_FALSE(visible("openingFight")) << "gone within a second: the fighters are in view";
}

TEST_F(OpeningCueTest, TheOpeningOfTheLongestPairOfLinesLastsAtMost3Point5Seconds) {
    // The two fighters with the longest opening lines, in the order that makes the opening longest.
    seedNormal(0, 1, "ON");
    build();
    frames(1);
    // This first match is built just to read the clip lengths; the timed one is built below with
    // the fighters they point to.
    const CharacterSounds* voices = find<CharacterSounds>();
    ASSERT_NE(voices, nullptr);
    std::vector<std::pair<double, int>> byLength;
    for (int i = 0; i < static_cast<int>(voices->charstart.size()); ++i)
        byLength.emplace_back(voices->charstart[static_cast<size_t>(i)]->duration(), i);
    ASSERT_EQ(byLength.size(), 15u);
    // The length comes first in each pair, so it decides the order, and sorting through reverse
    // iterators puts the longest first. Lengths of 1.2, 1.9 and 1.5 for fighters 0, 1 and 2 would
    // give 1, 2, 0.
    std::sort(byLength.rbegin(), byLength.rend());
    seedNormal(byLength[0].second, byLength[1].second, "ON");
    build();
    // Read after build(), so the limit covers the opening itself and not the setting up of the
    // scene.
    const double opened = engine->time();
    untilFightBegins();
    EXPECT_LE(engine->time() - opened, 3.5) << "fighters " << byLength[0].second << " and " << byLength[1].second;
    EXPECT_TRUE(visible("openingFight"));
}

TEST_F(OpeningCueTest, BehindAPendingTutorialTheNamesWaitForItsEnd) {
    seedArcade(3, 7, "FightOne", "ON");
    // A stored 0 marks the tutorial as not yet done, which puts its first screen in front of the
    // opening.
    store->setInt("tutorial", 0);
    build();
    frames(1);
    ASSERT_TRUE(visible("screen1"));
    EXPECT_FALSE(visible("openingNames"));
    TutorialManager::tutorialCompleted = true;  // as its last screen ends it
    frames(2);
    EXPECT_TRUE(visible("openingNames"));
    EXPECT_EQ(textOn(object("openingPlayerName")), "NiaRo");
    // The end of the tutorial does not start the fight; the opening lines still have to play.
    EXPECT_FALSE(CharacterSounds::gamestarts);
}

// Without lines there is nothing for the names to accompany, so the opening goes straight to the
// fight cue in the first frame.
TEST_F(OpeningCueTest, WithSoundOffTheFightShowsAtOnceWithoutNames) {
    seedNormal(3, 7, "OFF");
    build();
    frames(1);
    EXPECT_TRUE(CharacterSounds::gamestarts);
    EXPECT_TRUE(visible("openingFight"));
    EXPECT_FALSE(visible("openingNames"));
}

}  // namespace
