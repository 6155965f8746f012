// The computer's fighter: distance bands, decision timers, both decision tables, difficulty levels.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "data/SettingsStore.h"
#include "match/CharacterSounds.h"
#include "match/GameManager.h"
#include "tests/support/FighterFixture.h"

namespace {

/// Answers every draw from a queue (then `fallback`), counting the draws of 1..6.
struct ScriptedDraws {
    // A draw of any range takes from the front, so a queued value goes to whichever caller draws
    // next, not only to the computer's die.
    std::deque<int> queue;
    int fallback = 4;
    int dice = 0;
    // The source holds a pointer to this object, so the object must stay alive and in place while
    // the source is in use. Installing again changes neither the queue nor the count.
    void install() {
        engine::Random::setSource([this](int lo, int hiExclusive) {
            // The upper bound is exclusive, so 1 and 7 mean a six-sided die. Draws of other ranges
            // still use up the queue but are not counted.
            if (lo == 1 && hiExclusive == 7) ++dice;
            int v = fallback;
            if (!queue.empty()) {
                v = queue.front();
                queue.pop_front();
            }
            return v;
        });
    }
};

class AiTest : public FighterFixture {
protected:
    /// Builds with the stored mode and fight and lets the computer land with the match not begun, so
    /// AiMovement and its steps run only when a test calls them (each call one frame's time).
    void buildFrozen() {
        build();
        // Cleared after the build and before the landing frames, so those frames run no decisions
        // and both timers keep their starting values.
        CharacterSounds::gamestarts = false;
        frames(6);
        ASSERT_TRUE(ai().OnGround);
        ai().enemyCM = &player();  // what the first active frame looks up
        // Installed after the landing, so whatever was drawn while building neither counts nor
        // uses up a scripted value.
        draws.install();
        setDistance(8.0f);
    }
    /// Places the two positionCheck points `d` apart (the player's at world x 0).
    void setDistance(float d) {
        // The two offsets differ in sign. The player's local x must count against world x for this
        // to give 0: a root at -6 with local -6 gives -6 - (-6) = 0. The computer's offset is
        // simply added: a root at 6 with d = 8 takes local 2. A failed assertion leaves only this
        // helper, and the calling test goes on.
        player().positionCheck->setLocalPosition({player().gameObject().worldPosition().x, 0.0f, 0.0f});
        ai().positionCheck->setLocalPosition({d - ai().gameObject().worldPosition().x, 0.0f, 0.0f});
        ASSERT_EQ(player().positionCheck->worldPosition().x, 0.0f);
        ASSERT_EQ(ai().positionCheck->worldPosition().x, d);
    }
    // Plants a known velocity, so a test can tell a step that wrote the velocity from one that
    // left it alone.
    void markVelocity(float x) { ai().rb->setVelocity({x, 0.0f}); }
    float vx() { return ai().rb->velocity().x; }
    void calls(int n) {
        for (int i = 0; i < n; ++i) ai().AiMovement();
    }
    // Lives as long as the test object. Tests that call TearDown and SetUp in a loop keep the same
    // counter, so they compare it with an earlier reading or expect it to stay at 0 throughout.
    ScriptedDraws draws;
};

enum class Outcome { None, Special, Block, Approach, Fist, Leg };

const char* outcomeName(Outcome o) {
    switch (o) {
        case Outcome::None: return "None";
        case Outcome::Special: return "Special";
        case Outcome::Block: return "Block";
        case Outcome::Approach: return "Approach";
        case Outcome::Fist: return "Fist";
        case Outcome::Leg: return "Leg";
    }
    return "?";
}

// The far band has no entry because it only walks and takes no draw.
enum class Band { Mid, Close };

/// One cell row of a decision table: the draw (and the second draw, 0 for none), the state, and the
/// outcome at levels 0, 1 and 2.
struct DecisionCase {
    Band band;
    int r;
    int second;  // the second draw a level-0 decision takes; 0 when none is taken
    bool specialready;
    float health;
    // The count as the table sees it. The table functions do not raise it themselves; AiThrow does
    // so before choosing a table.
    int aitrigger;
    Outcome outcome[3];
    // Checked for Mid rows only; the close timer is expected to be 0 whatever this says.
    bool timerReset;
};

using O = Outcome;
// Rows come in pairs around each threshold. A second draw of 3 succeeds and 4 fails, the approach
// needs aitrigger 5 and not 4, mid health splits between 29 and 30, and close health between 34
// and 35. When changing a threshold, move both rows of its pair.
const DecisionCase kDecisions[] = {
    // Mid range.
    {Band::Mid, 1, 0, true, 100, 0, {O::Special, O::Special, O::Special}, true},
    {Band::Mid, 2, 0, true, 100, 0, {O::Special, O::Special, O::Special}, true},
    {Band::Mid, 3, 0, true, 100, 0, {O::None, O::None, O::Special}, true},
    {Band::Mid, 1, 3, false, 100, 0, {O::Block, O::Block, O::Block}, true},
    {Band::Mid, 2, 4, false, 100, 0, {O::None, O::Block, O::Block}, true},
    {Band::Mid, 3, 1, false, 100, 0, {O::Block, O::Block, O::Block}, true},
    {Band::Mid, 3, 6, false, 100, 0, {O::None, O::Block, O::Block}, true},
    {Band::Mid, 4, 0, true, 100, 0, {O::Block, O::None, O::Block}, true},
    {Band::Mid, 4, 0, false, 100, 0, {O::Block, O::None, O::Block}, true},
    {Band::Mid, 5, 0, true, 100, 7, {O::None, O::None, O::Special}, true},
    {Band::Mid, 5, 0, false, 100, 4, {O::None, O::None, O::None}, true},
    {Band::Mid, 5, 0, false, 100, 5, {O::Approach, O::Approach, O::Approach}, true},
    {Band::Mid, 6, 0, true, 29, 9, {O::None, O::None, O::Block}, false},
    {Band::Mid, 6, 0, true, 30, 4, {O::None, O::None, O::None}, false},
    {Band::Mid, 6, 0, false, 30, 5, {O::Approach, O::Approach, O::Approach}, true},
    // Close range: the timer is reset after every outcome.
    {Band::Close, 1, 0, true, 100, 0, {O::Fist, O::Fist, O::Fist}, true},
    {Band::Close, 2, 0, true, 100, 0, {O::Leg, O::Leg, O::Leg}, true},
    {Band::Close, 3, 3, true, 100, 0, {O::Fist, O::Fist, O::Fist}, true},
    {Band::Close, 3, 4, true, 100, 0, {O::None, O::Fist, O::Fist}, true},
    {Band::Close, 4, 0, true, 100, 0, {O::None, O::Block, O::Block}, true},
    {Band::Close, 5, 0, true, 100, 0, {O::Special, O::Special, O::Special}, true},
    {Band::Close, 5, 0, false, 100, 0, {O::None, O::None, O::Block}, true},
    {Band::Close, 6, 0, true, 34, 0, {O::Block, O::Block, O::Block}, true},
    {Band::Close, 6, 0, true, 35, 0, {O::Leg, O::Leg, O::Leg}, true},
};

}  // namespace

// Calls the table functions directly with a level, bypassing the timers and the choice of level.
// The fighters are built once, so every field a decision reads or writes has to be set again for
// each cell.
TEST_F(AiTest, EveryCellOfBothDecisionTables) {
    buildFrozen();
    CharacterMovement& cm = ai();
    for (const DecisionCase& c : kDecisions) {
        for (int level = 0; level < 3; ++level) {
            const Outcome expected = c.outcome[level];
            SCOPED_TRACE(std::string(c.band == Band::Mid ? "mid" : "close") + " r=" + std::to_string(c.r) +
                         " second=" + std::to_string(c.second) + " ready=" + std::to_string(c.specialready) +
                         " health=" + std::to_string(c.health) + " aitrigger=" + std::to_string(c.aitrigger) +
                         " level=" + std::to_string(level) + " expect " + outcomeName(expected));
            cm.specialready = c.specialready;
            // Both values differ from 0, so the reset after a throw shows.
            cm.startspecialattack = c.specialready ? 10.0f : 3.0f;
            cm.health = c.health;
            cm.aitrigger = c.aitrigger;
            cm.attackwep = cm.block = cm.attackfist = cm.legattack = false;
            // A staggered fighter does not approach, so the flag must be off for the Approach
            // rows.
            cm.wepattack = false;
            // No frame runs between cells to consume the trigger, so one set by an earlier Special
            // cell would otherwise be seen here.
            cm.anim->resetTrigger("Throw");
            // Non-zero, so a reset timer reads 0 and an untouched one still reads 2.5.
            cm.AiStarttime = 2.5f;
            cm.AiStartFistOrLeg = 0.6f;
            markVelocity(1.5f);
            draws.queue = {c.r};
            // Levels 1 and 2 settle the same row on the first draw. For example, mid r=2 with
            // second 4 gives None at level 0 after two draws, but Block at levels 1 and 2 after
            // one.
            const bool takesSecond = c.second != 0 && level == 0;
            if (takesSecond) draws.queue.push_back(c.second);
            draws.queue.push_back(99);  // must stay unused
            const int before = draws.dice;

            if (c.band == Band::Mid)
                cm.aiThrowDifficulty(level);
            else
                cm.aiLegOrFistDifficulty(level);

            EXPECT_EQ(draws.dice - before, takesSecond ? 2 : 1);
            // Only the 99 may remain. An extra draw would leave the queue empty, and a missing one
            // would leave two values.
            EXPECT_EQ(draws.queue.size(), 1u);
            const bool special = expected == Outcome::Special;
            EXPECT_EQ(cm.attackwep, special);
            EXPECT_EQ(cm.anim->isTriggerSet("Throw"), special);
            if (special) {
                EXPECT_FALSE(cm.specialready);
                EXPECT_EQ(cm.startspecialattack, 0.0f);
            }
            EXPECT_EQ(cm.block, expected == Outcome::Block);
            EXPECT_EQ(cm.attackfist, expected == Outcome::Fist);
            EXPECT_EQ(cm.legattack, expected == Outcome::Leg);
            if (expected == Outcome::Approach) {
                // Negative x leads toward the player, who stands to the left of the computer.
                EXPECT_EQ(vx(), -3.0f);
                EXPECT_EQ(ai().rb->velocity().y, 0.0f);
                EXPECT_EQ(cm.aitrigger, 0);
            } else {
                // The table leaves the velocity alone unless it approaches. The stop seen in play
                // comes from AiThrow, before the table is reached.
                EXPECT_EQ(vx(), 1.5f);
                EXPECT_EQ(cm.aitrigger, c.aitrigger);
            }
            if (c.band == Band::Mid)
                EXPECT_EQ(cm.AiStarttime, c.timerReset ? 0.0f : 2.5f);
            else
                EXPECT_EQ(cm.AiStartFistOrLeg, 0.0f);
        }
    }
}

namespace {

// The two bands have separate expected levels because they differ outside Arcade mode: 2 in the
// mid band and 1 at close range.
struct LevelCase {
    const char* mode;   // stored "ArcadeOrNormal"; nullptr: missing
    const char* fight;  // stored "FightNumber"; nullptr: missing
    int mid;            // -1: no decision
    int close;
};

// Names must match exactly, including case: "fightone" selects no level, just like a missing key.
const LevelCase kLevels[] = {
    {"Normal", "FightSeven", 2, 1}, {"Normal", nullptr, 2, 1},      {nullptr, nullptr, 2, 1},
    {"Arcade", "FightOne", 0, 0},   {"Arcade", "FightTwo", 0, 0},   {"Arcade", "FightThree", 0, 0},
    {"Arcade", "FightFour", 1, 1},  {"Arcade", "FightFive", 1, 1},  {"Arcade", "FightSix", 1, 1},
    {"Arcade", "FightSeven", 2, 2}, {"Arcade", "FightEight", 2, 2}, {"Arcade", "FightNine", 2, 2},
    {"Arcade", "Complete", -1, -1}, {"Arcade", nullptr, -1, -1},    {"Arcade", "fightone", -1, -1},
};

}  // namespace

// The level is not readable directly, so it is worked out from which scripted draws lead to a
// throw or a block, using the differences between the table's columns.
TEST_F(AiTest, TheLevelComesFromTheModeAndTheFight) {
    for (const LevelCase& c : kLevels) {
        SCOPED_TRACE(std::string(c.mode ? c.mode : "-") + "/" + (c.fight ? c.fight : "-"));
        // Each row needs a fresh fixture, since the nullptr rows depend on their key not being
        // stored by an earlier row.
        TearDown();
        SetUp();
        if (c.mode) SettingsStore::SetString("ArcadeOrNormal", c.mode);
        if (c.fight) SettingsStore::SetString("FightNumber", c.fight);
        buildFrozen();
        CharacterMovement& cm = ai();

        // Mid: a draw of 3 with the special ready throws only at level 2; a draw of 4 blocks at 0 and 2.
        int mid = -1;
        cm.specialready = true;
        // A timer filled to its period makes the next call decide at once.
        cm.AiStarttime = cm.AiAttackTime;
        draws.queue = {3};
        const int before = draws.dice;
        cm.AiThrow();
        // No die thrown means that no table was chosen, so mid stays at -1.
        if (draws.dice > before) {
            if (cm.attackwep) {
                mid = 2;
            } else {
                // The first decision reset the timer, so it must be filled again. Level 2 is
                // already ruled out, which leaves a block on 4 to mean level 0 and no block to
                // mean level 1.
                cm.AiStarttime = cm.AiAttackTime;
                draws.queue = {4};
                cm.AiThrow();
                mid = cm.block ? 0 : 1;
            }
        }
        EXPECT_EQ(mid, c.mid);

        // Close: a draw of 4 blocks from level 1; a draw of 5 without the special blocks only at level 2.
        int close = -1;
        cm.specialready = false;
        cm.AiStartFistOrLeg = cm.AiAttackFistOrLegTime;
        draws.queue = {4};
        const int beforeClose = draws.dice;
        cm.AiFistOrLegAttack();
        if (draws.dice > beforeClose) {
            // The block flag may still be set from the mid probe, as at level 0. The probes
            // therefore rely on a due close decision clearing it before the table is applied.
            if (!cm.block) {
                close = 0;
            } else {
                cm.AiStartFistOrLeg = cm.AiAttackFistOrLegTime;
                draws.queue = {5};
                cm.AiFistOrLegAttack();
                close = cm.block ? 2 : 1;
            }
        }
        EXPECT_EQ(close, c.close);
    }
}

TEST_F(AiTest, CloseRangeRereadsTheStoredFightMidRangeKeepsTheOneAtSetUp) {
    SettingsStore::SetString("ArcadeOrNormal", "Arcade");
    SettingsStore::SetString("FightNumber", "FightOne");
    buildFrozen();
    // Changed after the set-up, so the stored value and the one the fighter read while being built
    // now disagree.
    SettingsStore::SetString("FightNumber", "FightNine");
    CharacterMovement& cm = ai();
    cm.specialready = false;
    cm.AiStartFistOrLeg = cm.AiAttackFistOrLegTime;
    // Without the special, a 5 blocks at level 2 only, so a block proves that FightNine was used.
    draws.queue = {5};
    cm.AiFistOrLegAttack();
    EXPECT_EQ(cm.fightNumber, "FightNine");
    EXPECT_TRUE(cm.block);  // level 2
    // The close decision has overwritten this field, so it is put back by hand. The store still
    // says FightNine, and a mid decision that read the store would throw on the 3.
    cm.fightNumber = "FightOne";
    cm.specialready = true;
    cm.AiStarttime = cm.AiAttackTime;
    draws.queue = {3};
    cm.AiThrow();
    EXPECT_FALSE(cm.attackwep);  // level 0
}

TEST_F(AiTest, BandsSplitAt15And3Point9) {
    buildFrozen();
    CharacterMovement& cm = ai();
    struct BandCase {
        float d;
        const char* band;
    };
    for (const BandCase& c : {BandCase{15.0f, "far"}, BandCase{40.0f, "far"}, BandCase{14.99f, "mid"},
                              BandCase{3.9f, "mid"}, BandCase{3.89f, "close"}, BandCase{0.5f, "close"}}) {
        SCOPED_TRACE(std::to_string(c.d));
        setDistance(c.d);
        // Set beforehand so that the far band's clearing of it is visible.
        cm.block = true;
        cm.AiStarttime = 0.0f;  // no mid decision due
        cm.AiStartFistOrLeg = 0.0f;
        markVelocity(1.5f);
        cm.AiMovement();
        const std::string band = c.band;
        if (band == "far") {
            EXPECT_FALSE(cm.block);
            EXPECT_EQ(vx(), -cm.speed);
        } else if (band == "mid") {
            EXPECT_TRUE(cm.block);
            EXPECT_EQ(vx(), 1.5f);  // the mid band sets no velocity between decisions
            EXPECT_GT(cm.AiStarttime, 0.0f);
        } else {
            EXPECT_TRUE(cm.block);
            // Close range stops the fighter on every frame, even with no decision due, unlike the
            // mid band.
            EXPECT_EQ(vx(), 0.0f);
            EXPECT_GT(cm.AiStartFistOrLeg, 0.0f);
        }
    }
}

TEST_F(AiTest, DecisionsComeAtOnceThenEveryPeriodOfTimeSpentInTheBand) {
    buildFrozen();
    CharacterMovement& cm = ai();
    draws.fallback = 4;  // mid: block, timer reset (level 2); close: block (level 1)
    setDistance(8.0f);
    cm.AiMovement();
    EXPECT_EQ(draws.dice, 1);  // the timer starts full
    EXPECT_TRUE(cm.block);
    // 124 calls at 60 per second make 2.07 s, and three more make 2.12 s. The period lies between
    // them, with enough room that rounding in the summed frame times does not matter.
    calls(124);  // 2.07 s
    EXPECT_EQ(draws.dice, 1);
    calls(3);  // 2.12 s
    EXPECT_EQ(draws.dice, 2);

    // A second in the mid band, then away at close range: the mid timer keeps its value.
    calls(60);
    const float midTimer = cm.AiStarttime;
    EXPECT_NEAR(midTimer, 1.0f, 0.02f);
    setDistance(3.0f);
    cm.AiMovement();
    EXPECT_EQ(draws.dice, 3);  // close range decides at once too
    calls(30);                 // 0.5 s
    EXPECT_EQ(draws.dice, 3);
    calls(3);  // 0.55 s
    EXPECT_EQ(draws.dice, 4);
    EXPECT_EQ(cm.AiStarttime, midTimer);
    setDistance(8.0f);
    // Read after the move back to mid range, to show that mid frames do not advance the close
    // timer.
    const float closeTimer = cm.AiStartFistOrLeg;
    // With the 60 calls before the close-range visit this makes 124 again, the same wait as the
    // first time.
    calls(64);  // 1.07 s more of mid time: 2.07 s in all
    EXPECT_EQ(draws.dice, 4);
    calls(3);
    EXPECT_EQ(draws.dice, 5);
    EXPECT_EQ(cm.AiStartFistOrLeg, closeTimer);
}

// AiThrow raises the count first and then consults the table. The fifth draw of 5 therefore sees
// aitrigger 5, approaches and sets the count back to 0.
TEST_F(AiTest, MidDecisionsCountUpToTheApproach) {
    buildFrozen();
    CharacterMovement& cm = ai();
    cm.specialready = false;
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        markVelocity(1.5f);
        cm.AiStarttime = cm.AiAttackTime;
        draws.queue = {5};
        cm.AiThrow();
        if (i < 5) {
            EXPECT_EQ(cm.aitrigger, i);
            EXPECT_EQ(vx(), 0.0f);  // every decision stops the fighter
        } else {
            // The stop comes before the table, so the approach speed replaces the 0 written just
            // before it.
            EXPECT_EQ(cm.aitrigger, 0);
            EXPECT_EQ(vx(), -3.0f);
        }
    }
}

TEST_F(AiTest, AStaggeredComputerIsStoppedOnlyByAnEarlyMidDecision) {
    buildFrozen();
    CharacterMovement& cm = ai();
    struct StaggerCase {
        const char* what;
        float d;
        bool decisionDue;
        int aitrigger;
        int draw;
        float velocityAfter;  // the knock-back marker is 2.5
        int aitriggerAfter;
    };
    // AiThrow stops a staggered fighter only while the count is low: 4 rises to 5 and stops it, 5
    // rises to 6 and does not. In that later case the draw of 5 would normally approach, but the
    // stagger prevents it, so both the velocity and the count of 6 remain.
    const StaggerCase cases[] = {
        {"far: no walking", 20.0f, false, 0, 4, 2.5f, 0},
        {"close: not stopped", 2.0f, true, 0, 4, 2.5f, 0},
        {"mid decision with few decisions since the approach stops it", 8.0f, true, 4, 4, 0.0f, 5},
        {"mid decision later does not stop it, nor approach", 8.0f, true, 5, 5, 2.5f, 6},
        {"mid frame without decision", 8.0f, false, 0, 4, 2.5f, 0},
    };
    for (const StaggerCase& c : cases) {
        SCOPED_TRACE(c.what);
        setDistance(c.d);
        cm.wepattack = true;
        cm.specialready = false;
        cm.aitrigger = c.aitrigger;
        cm.AiStarttime = c.decisionDue ? cm.AiAttackTime : 0.0f;
        cm.AiStartFistOrLeg = c.decisionDue ? cm.AiAttackFistOrLegTime : 0.0f;
        // Assigned rather than appended, because cases without a decision leave their value
        // unused.
        draws.queue = {c.draw};
        markVelocity(2.5f);
        cm.AiMovement();
        EXPECT_EQ(vx(), c.velocityAfter);
        EXPECT_EQ(cm.aitrigger, c.aitriggerAfter);  // a staggered approach does not reset the count
    }
}

TEST_F(AiTest, NothingHappensBeforeTheFirstLandingOrAfterTheEnd) {
    buildFrozen();
    CharacterMovement& cm = ai();
    // Close range with a full timer, where a single permitted call would decide at once.
    setDistance(2.0f);
    cm.OnGround = false;
    cm.AiMovement();
    cm.OnGround = true;
    GameManager::gameEnd = true;
    cm.AiMovement();
    EXPECT_EQ(draws.dice, 0);
    // Still the starting value, so the blocked calls neither advanced nor reset the timer.
    EXPECT_EQ(cm.AiStartFistOrLeg, 0.53f);
}

TEST_F(AiTest, WithoutALadderFightTheComputerWalksInAndNeverActs) {
    // The cast gives both list elements the type const char*; a bare nullptr would stop the list's
    // type from being deduced.
    for (const char* fight : {"Complete", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(fight ? fight : "no key");
        TearDown();
        SetUp();
        SettingsStore::SetString("ArcadeOrNormal", "Arcade");
        if (fight) SettingsStore::SetString("FightNumber", fight);
        // Installed before the build, unlike in buildFrozen, because this test runs real frames
        // and expects no die from the very start.
        draws.install();
        TestArenaConfig config;
        config.playerX = -6.0f;
        config.aiX = 12.0f;  // 18 apart: far
        build(config);
        frames(10);
        EXPECT_FLOAT_EQ(ai().rb->velocity().x, -ai().speed);
        EXPECT_FLOAT_EQ(ai().anim->getFloat("Walk"), ai().speed);
        seconds(12.0f);
        const float d = ai().positionCheck->worldPosition().x - player().positionCheck->worldPosition().x;
        EXPECT_LT(d, 15.0f);
        EXPECT_GT(d, 14.0f);  // stopped at the first mid-range frame
        EXPECT_EQ(ai().rb->velocity().x, 0.0f);
        EXPECT_EQ(draws.dice, 0);
        EXPECT_FALSE(ai().block);
        EXPECT_FALSE(ai().attackwep);
        // With no level there is no table to reset the timer, so once it is full each mid frame
        // counts as a decision, stops the fighter and draws nothing.
        EXPECT_GT(ai().aitrigger, 100);  // steps 2 to 5 repeat every mid-range frame
        for (const char* t : {"FistAttack", "LegKick", "Throw"}) EXPECT_EQ(triggerCount("FenZu(Clone)", t), 0) << t;
    }
}
