// The one-time promotion panel after the first arcade fight.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Trace.h"
#include "match/CustomAdScript.h"
#include "match/GameManager.h"
#include "tests/support/MatchFixture.h"

namespace {

class PromotionPanelTest : public MatchFixture {
protected:
    // Plays an arcade fight to its end and leaves by the button that goes with the result: next
    // after a win, menu after a loss. A failed ASSERT in here ends just this helper, and the
    // calling test runs on.
    void leaveThroughTheArcadePanel(const std::string& fight, bool playerWins) {
        seedArcade(0, 1, fight);
        build();
        untilFightBegins();
        knockOut(playerWins);
        frames(1);
        ASSERT_TRUE(tap(playerWins ? "arcadenextbtn" : "arcademenubtn"));
    }
    // Looks the panel up afresh at each call, because every build() makes a new scene. It needs a
    // built scene, as neither pointer is checked.
    CustomAdScript& ad() const { return *object("customAd")->getComponent<CustomAdScript>(); }
};

TEST_F(PromotionPanelTest, ShowsOnceWithADelayedCloseThatLeadsToTheLadder) {
    leaveThroughTheArcadePanel("FightOne", false);
    EXPECT_TRUE(visible("customAd"));
    EXPECT_EQ(store->getString("CustomAdPlayed"), "Yes");
    EXPECT_TRUE(ad().isAdShowing);
    EXPECT_FALSE(visible("closeButton"));
    EXPECT_TRUE(visible("loadingtextarcade"));

    ASSERT_TRUE(tap("Redirect"));
    frames(1);
    const auto urls = traced("url");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_NE(urls[0].find(CustomAdScript::kCompanionStoreUrl), std::string::npos);
    EXPECT_TRUE(visible("customAd")) << "the panel stays up";

    // Together with the frame run after the Redirect tap, this stops about 1.5 frames short of
    // five seconds. The three frames that follow end about 1.5 past it, so rounding of the frame
    // times cannot decide the result.
    seconds(5.0f - 2.5f * kFrame);
    EXPECT_FALSE(visible("closeButton"));
    frames(3);
    EXPECT_TRUE(visible("closeButton"));
    EXPECT_TRUE(scenesLoaded().empty());

    ASSERT_TRUE(tap("closeButton"));
    EXPECT_FALSE(visible("customAd"));
    frames(1);
    EXPECT_EQ(scenesLoaded(), std::vector<std::string>{"ArcadeScene"});

    // Back to the same first fight (a retry or a ladder reset): no second showing.
    build();
    untilFightBegins();
    knockOut(true);
    frames(1);
    ASSERT_TRUE(tap("arcadenextbtn"));
    EXPECT_FALSE(visible("customAd"));
    frames(1);
    EXPECT_EQ(scenesLoaded().back(), "ArcadeScene");
}

TEST_F(PromotionPanelTest, NeverAfterALaterFightOrInNormalMode) {
    leaveThroughTheArcadePanel("FightTwo", true);
    EXPECT_FALSE(visible("customAd"));
    EXPECT_FALSE(store->hasKey("CustomAdPlayed"));

    seedNormal(0, 1);
    // The stored fight is the one that would show the panel in Arcade mode, so here the mode alone
    // has to prevent it.
    store->setString("FightNumber", "FightOne");
    build();
    untilFightBegins();
    knockOut(true);
    frames(1);
    // The flag is set by hand and the handler called directly, which takes the arcade exit even
    // though the match is in Normal mode.
    gm().completefight = true;
    gm().arcadeMenuBtn();
    EXPECT_FALSE(visible("customAd"));
    EXPECT_FALSE(store->hasKey("CustomAdPlayed"));
}

TEST_F(PromotionPanelTest, ClosingWithoutAHookHidesAndLoadsNothing) {
    seedNormal(0, 1);
    build();
    frames(1);
    object("customAd")->setActive(true);
    ad().ShowAd();
    EXPECT_FALSE(static_cast<bool>(ad().OnCustomAdClosed)) << "Normal mode installs no hook";
    // Closing has to cope with an empty hook: the panel is hidden and its flag cleared, and no
    // scene follows.
    ad().CloseAd();
    EXPECT_FALSE(visible("customAd"));
    EXPECT_FALSE(ad().isAdShowing);
    frames(2);
    EXPECT_TRUE(scenesLoaded().empty());
}

TEST_F(PromotionPanelTest, TheCloseHookFollowsTheLastEndPanelButton) {
    const std::pair<const char*, const char*> cases[] = {
        {"menu", "FirstScene"}, {"restart", "GameScene"}, {"arcade", "ArcadeScene"}, {"other", nullptr}};
    for (const auto& [pressed, scene] : cases) {
        SCOPED_TRACE(pressed);
        // A fresh trace for each button, since scenesLoaded() is compared as a whole list.
        engine::Trace::open(tracePath);
        seedArcade(0, 1, "FightOne");
        build();
        frames(1);
        ASSERT_TRUE(static_cast<bool>(ad().OnCustomAdClosed)) << "Arcade mode installs the hook";
        // Set after the hook has been installed, so the hook must read the button when it is
        // called. A value it does not know, such as "other", loads no scene.
        GameManager::buttonpressed = pressed;
        ad().OnCustomAdClosed();
        frames(1);
        if (scene)
            EXPECT_EQ(scenesLoaded(), std::vector<std::string>{scene});
        else
            EXPECT_TRUE(scenesLoaded().empty());
    }
}

}  // namespace
