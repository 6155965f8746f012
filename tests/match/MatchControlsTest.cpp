// The on-screen controls' handlers and their guards, pause with the leave-match confirmation, and the
// end-panel buttons.
#include <gtest/gtest.h>

#include <functional>

#include "engine/Animator.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Trace.h"
#include "engine/UI.h"
#include "fighter/CharacterMovement.h"
#include "match/CharacterSounds.h"
#include "match/GameManager.h"
#include "tests/support/MatchFixture.h"

namespace {

// Works the match's controls through taps, keys and direct calls to the controller's handlers, and
// checks what each does or refuses in a given state. Most tests begin with a running fight, force
// a state through the static flags or the player's fields, and then act. Handlers change the
// fighter's fields at once, while key presses and scene loads need a frame to take effect. The
// teardown lifts the device cover, which does not belong to the scene and would otherwise reach
// the next test if a check stopped this one early.
class MatchControlsTest : public MatchFixture {
protected:
    void fightRunning() {
        seedNormal(0, 1);
        build();
        untilFightBegins();
        frames(2);
    }
    engine::Rigidbody2D& body() { return *player().gameObject().getComponent<engine::Rigidbody2D>(); }
    void TearDown() override {
        engine::Device::setCovered(false);
        MatchFixture::TearDown();
    }
};

TEST_F(MatchControlsTest, AttackIsRefusedWithoutRestartingTheCoolDown) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        float coolDown;  // StartFistOrLeg before the press
    };
    // Each arrangement runs after its own fight is built, so body() and player() find the new
    // fighter. The cool-down is 1.0 wherever another reason should refuse the attack, and 0.1
    // where the cool-down itself is the reason.
    const Case refused[] = {
        {"moving sideways", [this] { body().setVelocity({0.5f, 0.0f}); }, 1.0f},
        {"blocking", [this] { player().block = true; }, 1.0f},
        {"cooling down", [] {}, 0.1f},
        {"paused", [] { GameManager::pause = true; }, 1.0f},
        {"opening", [] { CharacterSounds::gamestarts = false; }, 1.0f},
        {"match over", [] { GameManager::gameEnd = true; }, 1.0f},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        fightRunning();
        player().StartFistOrLeg = c.coolDown;
        c.arrange();
        gm().FistAttackBtn();
        EXPECT_FALSE(player().attackfist);
        EXPECT_FALSE(player().legattack);
        // The timer counts up from the last attack. If a refused press set it back to 0, pressing
        // quickly would keep putting off the next attack.
        EXPECT_FLOAT_EQ(player().StartFistOrLeg, c.coolDown);
        GameManager::pause = false;
        GameManager::gameEnd = false;
    }
}

TEST_F(MatchControlsTest, AttackDrawsFistForFourOfSevenAndLegForTheRest) {
    fightRunning();
    for (int r = 0; r <= 6; ++r) {
        SCOPED_TRACE(r);
        // Replaces the random draw with r and checks the range asked for, 0 up to but not
        // including 7. A draw of 3 still gives a fist, and 4 is the first to give a leg.
        engine::Random::setSource([r](int lo, int hi) {
            EXPECT_EQ(lo, 0);
            EXPECT_EQ(hi, 7);
            return r;
        });
        player().attackfist = player().legattack = false;
        // The previous round left the cool-down at 0, which would refuse this press, so it is
        // filled again before each draw.
        player().StartFistOrLeg = player().AttackFistOrLegTime;
        body().setVelocity({0.0f, 0.0f});
        gm().FistAttackBtn();
        EXPECT_EQ(player().attackfist, r < 4);
        EXPECT_EQ(player().legattack, r >= 4);
        EXPECT_FLOAT_EQ(player().StartFistOrLeg, 0.0f);
    }
}

TEST_F(MatchControlsTest, TappingTheAttackButtonStartsAnAttackAnimation) {
    fightRunning();
    // A draw of 0 always picks the fist, so the trigger to look for in the trace is known.
    engine::Random::setSource([](int, int) { return 0; });
    ASSERT_TRUE(tap("FistAttackBtn"));
    frames(3);
    bool fired = false;
    for (const std::string& line : traced("trigger"))
        if (line.find("\"name\":\"FistAttack\"") != std::string::npos) fired = true;
    EXPECT_TRUE(fired);
}

TEST_F(MatchControlsTest, SpecialNeedsChargeAndARunningFight) {
    fightRunning();
    player().specialready = false;
    // A partly filled charge: a refused press must leave it at 4 and not start it again from 0.
    player().startspecialattack = 4.0f;
    gm().SpecialAbilityAttackBtn();
    EXPECT_FALSE(player().attackwep);
    EXPECT_FLOAT_EQ(player().startspecialattack, 4.0f);

    player().specialready = true;
    player().startspecialattack = 10.0f;
    CharacterSounds::gamestarts = false;
    gm().SpecialAbilityAttackBtn();
    EXPECT_FALSE(player().attackwep) << "refused during the opening";
    EXPECT_TRUE(player().specialready) << "and the charge is kept";
    CharacterSounds::gamestarts = true;

    GameManager::pause = true;
    gm().SpecialAbilityAttackBtn();
    EXPECT_FALSE(player().attackwep);
    GameManager::pause = false;

    // With nothing in the way the same call spends the charge, restarts its timer and sets the
    // throw trigger, all before another frame runs.
    gm().SpecialAbilityAttackBtn();
    EXPECT_TRUE(player().attackwep);
    EXPECT_FALSE(player().specialready);
    EXPECT_FLOAT_EQ(player().startspecialattack, 0.0f);
    EXPECT_TRUE(player().anim->isTriggerSet("Throw"));
}

TEST_F(MatchControlsTest, BlockWorksWhilePausedButNotOnceTheMatchIsOver) {
    fightRunning();
    GameManager::pause = true;
    // Block lasts as long as the button is held, so it needs a separate press and release where
    // other controls take a tap.
    ASSERT_TRUE(press("BlockOn"));
    EXPECT_TRUE(player().block) << "block ignores pause";
    release("BlockOn");
    EXPECT_FALSE(player().block);

    GameManager::pause = false;
    body().setVelocity({-1.0f, 0.0f});
    gm().BlockOn();
    EXPECT_FALSE(player().block) << "not while moving";

    body().setVelocity({0.0f, 0.0f});
    gm().BlockOn();
    EXPECT_TRUE(player().block);
    GameManager::gameEnd = true;
    // Letting go is ignored as well once the match is over, so a fighter caught blocking stays
    // that way. The flag is then cleared by hand to test the press alone.
    gm().BlockOff();
    EXPECT_TRUE(player().block) << "frozen once the match is over";
    player().block = false;
    gm().BlockOn();
    EXPECT_FALSE(player().block);
}

TEST_F(MatchControlsTest, BlockDuringTheOpeningWhenStandingStill) {
    seedNormal(3, 7, "ON");
    build();
    frames(2);
    // The voice lines are still playing here. An attack would be refused at this point, but block
    // has no such guard.
    ASSERT_FALSE(CharacterSounds::gamestarts);
    gm().BlockOn();
    EXPECT_TRUE(player().block);
}

TEST_F(MatchControlsTest, PauseThenLeaveThenPauseAgainStaysPausedUntilAnswered) {
    fightRunning();
    ASSERT_TRUE(tap("pauseplaybtn"));
    EXPECT_TRUE(GameManager::pause);
    EXPECT_TRUE(visible("backButton"));
    EXPECT_TRUE(visible("pausetext"));
    EXPECT_EQ(object("pauseplaybtn")->getComponent<engine::Image>()->sprite, gm().playpause[0]);
    frames(1);

    ASSERT_TRUE(tap("backButton"));
    EXPECT_TRUE(visible("pauseendpanel"));
    frames(1);
    // Called directly, so that the refusal comes from the handler itself and not from what the
    // panel lets through.
    gm().pauseplayBtn();
    EXPECT_TRUE(GameManager::pause) << "the confirmation must be answered first";
    EXPECT_TRUE(visible("pauseendpanel"));

    ASSERT_TRUE(tap("PauseEndNo"));
    EXPECT_FALSE(visible("pauseendpanel"));
    EXPECT_TRUE(GameManager::pause);
    frames(1);

    ASSERT_TRUE(tap("pauseplaybtn"));
    EXPECT_FALSE(GameManager::pause);
    EXPECT_FALSE(visible("backButton"));
    EXPECT_FALSE(visible("pausetext"));
    EXPECT_EQ(object("pauseplaybtn")->getComponent<engine::Image>()->sprite, gm().playpause[1]);
}

TEST_F(MatchControlsTest, AnInterruptionPausesTheFightWithItsPanelAndNoFightTimePassesWhileCovered) {
    struct Case {
        const char* what;
        std::function<void()> interrupt, end;
    };
    // A cover lasts until it is lifted, so it needs an end step; an interruption is a single event
    // with nothing to undo.
    const Case cases[] = {
        {"the phone turned upright (the turn hint covers the game)", [] { engine::Device::setCovered(true); },
         [] { engine::Device::setCovered(false); }},
        {"the page hidden or the window minimised", [] { engine::Device::noteInterruption(); }, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fightRunning();
        seconds(1.0f);
        const float before = gm().t;
        ASSERT_GT(before, 0.5f);
        c.interrupt();
        seconds(5.0f);
        EXPECT_TRUE(GameManager::pause);
        EXPECT_TRUE(visible("pausetext"));
        EXPECT_TRUE(visible("backButton"));
        // Five seconds passed, and the clock may gain at most a thirtieth of one, enough for the
        // frame or so in which the pause takes hold.
        EXPECT_NEAR(gm().t, before, 1.0f / 30.0f) << "the clock ran while the fight was interrupted";
        // Still covered, the pause button cannot resume it behind the hint.
        if (engine::Device::covered()) {
            gm().pauseplayBtn();
            frames(1);
            EXPECT_TRUE(GameManager::pause);
        }
        // Back: the fight waits for the player's own resume.
        c.end();
        seconds(1.0f);
        EXPECT_TRUE(GameManager::pause);
        // If the fight had already resumed, the tap below would pause it and the remaining checks
        // would report the wrong thing.
        if (!GameManager::pause) continue;
        ASSERT_TRUE(tap("pauseplaybtn"));
        EXPECT_FALSE(GameManager::pause);
        seconds(1.0f);
        EXPECT_GT(gm().t, before + 0.5f);
    }
}

TEST_F(MatchControlsTest, LeavingAnArcadeFightThroughTheConfirmationStoresNothing) {
    seedArcade(0, 1, "FightThree");
    // A lost fight writes 0 over this time, so finding 12.5 afterwards shows that leaving does not
    // count as a loss.
    store->setFloat("FightThree", 12.5f);
    build();
    untilFightBegins();
    tap("pauseplaybtn");
    frames(1);
    tap("backButton");
    frames(1);
    ASSERT_TRUE(tap("PauseEndYes"));
    frames(1);
    EXPECT_EQ(scenesLoaded(), std::vector<std::string>{"FirstScene"});
    EXPECT_FLOAT_EQ(store->getFloat("FightThree"), 12.5f);
}

TEST_F(MatchControlsTest, EndPanelHandlersActOnlyOnceThePanelShows) {
    fightRunning();
    // A marker no handler writes, so any change to it would show that one of the three calls got
    // through.
    GameManager::buttonpressed = "none yet";
    gm().RestartBtn();
    gm().MenuBtn();
    gm().arcadeMenuBtn();
    frames(2);
    EXPECT_EQ(GameManager::buttonpressed, "none yet");
    EXPECT_TRUE(scenesLoaded().empty());
    EXPECT_FALSE(visible("loadingtextnormal"));
    EXPECT_FALSE(visible("loadingtextarcade"));
}

TEST_F(MatchControlsTest, RestartAndMenuFromTheNormalPanel) {
    struct Case {
        const char* button;
        const char* pressed;
        const char* scene;
    };
    for (const Case c : {Case{"RestartBtn", "restart", "GameScene"}, Case{"MenuBtn", "menu", "FirstScene"}}) {
        SCOPED_TRACE(c.button);
        std::remove(tracePath.c_str());
        engine::Trace::open(tracePath);
        fightRunning();
        knockOut(false);
        frames(1);
        ASSERT_TRUE(tap(c.button));
        EXPECT_EQ(GameManager::buttonpressed, c.pressed);
        // Checked before the next frame, because that frame loads the new scene and replaces these
        // objects.
        EXPECT_TRUE(visible("loadingtextnormal"));
        frames(1);
        EXPECT_EQ(scenesLoaded().back(), c.scene);
    }
}

TEST_F(MatchControlsTest, RestartAfterAnArcadeLossReplaysTheSameFight) {
    seedArcade(2, 5, "FightFour");
    build();
    untilFightBegins();
    knockOut(false);
    frames(1);
    ASSERT_TRUE(tap("restartCampaignBattle"));
    EXPECT_TRUE(visible("loadingtextarcade"));
    EXPECT_EQ(GameManager::buttonpressed, "restart");
    // The load happens in the first frame; the second runs the new scene, whose controller is then
    // asked for its opponent.
    frames(2);
    EXPECT_EQ(scenesLoaded(), std::vector<std::string>{"GameScene"});
    EXPECT_EQ(store->getString("FightNumber"), "FightFour");
    EXPECT_EQ(gm().ai->name(), "ZorEn(Clone)");
}

TEST_F(MatchControlsTest, ArcadeNextGoesToTheLadderWhenNoPromotionIsDue) {
    seedArcade(2, 5, "FightFour");
    build();
    untilFightBegins();
    knockOut(true);
    frames(1);
    ASSERT_TRUE(tap("arcadenextbtn"));
    EXPECT_EQ(GameManager::buttonpressed, "arcade");
    EXPECT_TRUE(visible("loadingtextarcade"));
    EXPECT_FALSE(visible("customAd"));
    frames(1);
    EXPECT_EQ(scenesLoaded(), std::vector<std::string>{"ArcadeScene"});
}

TEST_F(MatchControlsTest, KeyboardDrivesTheSameHandlers) {
    fightRunning();
    // A draw of 5 lies in the leg range, 4 to 6, so J has to lead to a kick.
    engine::Random::setSource([](int, int) { return 5; });
    engine::Input::injectKey("J", true);
    frames(1);
    engine::Input::injectKey("J", false);
    // Taken before the frame's physics step, which may already have started the kick.
    EXPECT_TRUE(player().legattack || player().anim->currentState() == "LegKick");
    frames(30);

    // A held key shows on its on-screen button as a held touch does, and only while held.
    const auto looksPressed = [this](const char* name) {
        return object(name)->getComponent<engine::Button>()->lookScale() < 1.0f;
    };
    engine::Input::injectKey("L", true);
    frames(1);
    EXPECT_TRUE(player().block);
    EXPECT_TRUE(looksPressed("BlockOn"));
    EXPECT_FALSE(looksPressed("FistAttackBtn"));
    frames(5);
    EXPECT_TRUE(looksPressed("BlockOn"));
    engine::Input::injectKey("L", false);
    frames(1);
    EXPECT_FALSE(player().block);
    EXPECT_FALSE(looksPressed("BlockOn"));

    engine::Input::injectKey("Escape", true);
    frames(1);
    engine::Input::injectKey("Escape", false);
    EXPECT_TRUE(GameManager::pause);
    // Escape paused the fight and P resumes it, so either key works the same switch. K comes last
    // because a special is refused while paused.
    engine::Input::injectKey("P", true);
    frames(1);
    engine::Input::injectKey("P", false);
    frames(1);
    EXPECT_FALSE(GameManager::pause);

    engine::Input::injectKey("K", true);
    frames(1);
    engine::Input::injectKey("K", false);
    EXPECT_FALSE(player().specialready);
}

TEST_F(MatchControlsTest, TheKeyboardLeavesThroughThePauseButtonsOnlyWhilePaused) {
    fightRunning();
    // One frame down and one frame up, so that the same key twice in a row counts as two presses.
    const auto key = [this](const char* name) {
        engine::Input::injectKey(name, true);
        frames(1);
        engine::Input::injectKey(name, false);
        frames(1);
    };
    // In the fight Enter is no menu key: twice would focus, then click, the pause button.
    key("Return");
    key("Return");
    EXPECT_FALSE(GameManager::pause);

    key("Escape");
    ASSERT_TRUE(GameManager::pause);
    key("Down");    // shows the focus on the leave button
    key("Return");  // asks to leave
    ASSERT_TRUE(visible("pauseendpanel"));
    // The first Return only shows the focus on "no" and the second presses it, so closing the
    // panel takes both. The fight stays paused until Escape.
    key("Return");  // the panel's own focus, on its "no"
    key("Return");
    EXPECT_FALSE(visible("pauseendpanel"));
    EXPECT_TRUE(GameManager::pause);
    key("Escape");
    EXPECT_FALSE(GameManager::pause);
}

}  // namespace
