// The main menu and the screens it leads to, built headless: where each control leads and what it stores
// first, the one-versus-one notice, the two panels that never open together, and keyboard play.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/UI.h"

#include "arcade/PlayServices.h"
#include "data/SceneNames.h"
#include "frontend/FirstSceneManager.h"
#include "frontend/MenuScenes.h"
#include "frontend/SettingsManager.h"
#include "tests/support/SceneFixture.h"
#include "ui/MenuNavigation.h"

namespace {

// Presses the controls of the main menu and its neighbouring screens by tap, by key or by calling
// the manager, then checks the active scene, what is visible and what the trace recorded. The
// trace keeps events in order, which lets the tests prove that a value was stored before the next
// scene loaded. Scenes outside the menu group are stood in for, so only the way to them is tested.
// Values that steer a control are put in the store before its screen is loaded.
class MenuScreensTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        registerMenuScenes(*engine);
        for (const char* s : {SceneNames::chooseACharacter, SceneNames::arcadeScene, SceneNames::gameScene,
                              SettingsManager::controlsLayoutScene})
            standIn(s);
    }

    // Use only while the main menu is loaded, since the lookup is dereferenced without a check.
    FirstSceneManager& menu() const { return *find<FirstSceneManager>(); }
    bool interactable(const std::string& name) const {
        return object(name)->getComponent<engine::Button>()->interactable;
    }
    // Position of the first trace line holding every part, or -1.
    int lineOf(const std::vector<std::string>& parts) const {
        // All the parts must be found in one and the same line, in any order. The result is a
        // position in the trace, so comparing two results tells which event came first.
        const auto lines = traceLines();
        for (size_t i = 0; i < lines.size(); ++i) {
            bool all = true;
            for (const auto& p : parts) all = all && lines[i].find(p) != std::string::npos;
            if (all) return static_cast<int>(i);
        }
        return -1;
    }
};

TEST_F(MenuScreensTest, EveryControlLoadsItsSceneAfterItsStoredWrites) {
    struct Write {
        const char* key;
        // Strings carry their quotes and numbers do not, so "\"Arcade\"" and "0" are both compared
        // as they stand in the trace.
        const char* traced;  // the value as the trace writes it
    };
    struct Case {
        const char* from;
        // Runs on the fresh store before the screen is loaded.
        std::function<void(engine::Store&)> seed;
        const char* control;
        std::vector<Write> writes;
        const char* to;  // null: stays
    };
    const auto none = [](engine::Store&) {};
    // Arcade leads to the character choice when "ArcadeChosen" is missing or 0, and straight to
    // the ladder when it is 1. One-versus-one opens with a best score of 412.5, but a score of 0
    // or none at all keeps the player on the menu with nothing stored.
    const std::vector<Case> cases = {
        {SceneNames::firstScene,
         none,
         "ArcadeBtn",
         {{"ArcadeOrNormal", "\"Arcade\""}, {"FirstCampaignScreen", "0"}},
         SceneNames::chooseACharacter},
        {SceneNames::firstScene,
         [](engine::Store& s) { s.setInt("ArcadeChosen", 0); },
         "ArcadeBtn",
         {{"ArcadeOrNormal", "\"Arcade\""}, {"FirstCampaignScreen", "0"}},
         SceneNames::chooseACharacter},
        {SceneNames::firstScene,
         [](engine::Store& s) { s.setInt("ArcadeChosen", 1); },
         "ArcadeBtn",
         {{"ArcadeOrNormal", "\"Arcade\""}, {"FirstCampaignScreen", "0"}},
         SceneNames::arcadeScene},
        {SceneNames::firstScene,
         [](engine::Store& s) { s.setFloat("bestscore", 412.5f); },
         "onevsonebutton",
         {{"ArcadeOrNormal", "\"Normal\""}},
         SceneNames::chooseACharacter},
        {SceneNames::firstScene,
         [](engine::Store& s) { s.setFloat("bestscore", 0.0f); },
         "onevsonebutton",
         {},
         nullptr},
        {SceneNames::firstScene, none, "onevsonebutton", {}, nullptr},
        {SceneNames::firstScene, none, "SettingsBtn", {}, SceneNames::settings},
        {SceneNames::firstScene, none, "AboutUsBtn", {}, SceneNames::aboutUs},
        {SceneNames::firstScene, none, "RecordsBtn", {}, nullptr},
        {SceneNames::settings, none, "MenuBtn", {}, SceneNames::firstScene},
        {SceneNames::settings, none, "ControlsBtn", {}, SettingsManager::controlsLayoutScene},
        {SceneNames::aboutUs, none, "BackToMenu", {}, SceneNames::firstScene},
        {SceneNames::introScene,
         none,
         "IntroButton",
         {{"ArcadeChosen", "1"}, {"FirstCampaignScreen", "1"}},
         SceneNames::arcadeScene},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.control);
        // Each case needs an empty store and trace, because the checks below count loads and take
        // the first matching line.
        TearDown();
        SetUp();
        c.seed(*store);
        load(c.from);
        frames(2);
        ASSERT_TRUE(tap(c.control));
        frames(2);
        if (!c.to) {
            EXPECT_EQ(activeScene(), c.from);
            // The one load counted is the test's own, so the press started no other, not even a
            // reload of the same screen.
            EXPECT_EQ(scenesLoaded().size(), 1u);
            continue;
        }
        EXPECT_EQ(activeScene(), c.to);
        // No case leads back to the screen it started from, so the first line with this name is
        // the load caused by the press.
        const int sceneLine = lineOf({"\"ev\":\"scene\"", std::string("\"name\":\"") + c.to + "\""});
        for (const Write& w : c.writes) {
            const int at = lineOf({"\"ev\":\"store\"", std::string("\"key\":\"") + w.key + "\"",
                                   std::string("\"value\":") + w.traced});
            // A write that never happened gives -1, which is below any scene line, so the order
            // check alone would let it pass.
            EXPECT_GE(at, 0) << w.key << " was not stored";
            EXPECT_LT(at, sceneLine) << w.key << " was stored after the load";
        }
    }
}

TEST_F(MenuScreensTest, ClosedOneVersusOneShowsItsNoticeForFiveSecondsThenGivesTheButtonBack) {
    load(SceneNames::firstScene);
    frames(1);
    EXPECT_FALSE(visible("onevsonetext"));
    ASSERT_TRUE(tap("onevsonebutton"));
    frames(1);
    EXPECT_TRUE(visible("onevsonetext"));
    EXPECT_FALSE(interactable("onevsonebutton"));
    // With the frame before it this comes to about 4.82 seconds, just short of the five. The 0.3
    // seconds further down take it to about 5.12, just past the end.
    seconds(4.8f);
    EXPECT_TRUE(visible("onevsonetext"));
    EXPECT_FALSE(interactable("onevsonebutton"));
    // The tap itself still reports success on the disabled button. The notice must end on its
    // first schedule, so a press that restarted the five seconds would fail the checks after it.
    ASSERT_TRUE(tap("onevsonebutton"));  // closed meanwhile: the press does nothing
    seconds(0.3f);
    EXPECT_FALSE(visible("onevsonetext"));
    EXPECT_TRUE(interactable("onevsonebutton"));
    EXPECT_FALSE(menu().noticeShowing());

    // Pressed again, then Arcade: the notice is gone before the next screen loads.
    ASSERT_TRUE(tap("onevsonebutton"));
    frames(1);
    ASSERT_TRUE(visible("onevsonetext"));
    ASSERT_TRUE(tap("ArcadeBtn"));
    // Checked before the next frame is run, while the menu's own objects can still be looked up;
    // the loading text is up and the notice already gone.
    EXPECT_FALSE(visible("onevsonetext"));
    EXPECT_TRUE(visible("loadingText"));
    frames(1);
    EXPECT_EQ(activeScene(), SceneNames::chooseACharacter);
}

TEST_F(MenuScreensTest, MenuLoadsWithItsPanelsClosedAndItsServicesStarted) {
    load(SceneNames::firstScene);
    // Looked at straight after the load, ahead of the frames call, so the panels must not depend
    // on a later frame to close them.
    for (const char* hidden : {"loadingText", "exitpanel", "leaderAchivPanel", "onevsonetext"})
        EXPECT_FALSE(visible(hidden)) << hidden;
    frames(1);
    EXPECT_TRUE(visible("leaderbord"));
    for (const char* shown : {"ArcadeBtn", "onevsonebutton", "SettingsBtn", "AboutUsBtn", "RecordsBtn",
                              "exitBtn", "openLeaderAchivPanel", "japaneseF", "usaF"})
        EXPECT_TRUE(visible(shown)) << shown;
    ASSERT_NE(find<PlayServices>(), nullptr);
    EXPECT_EQ(find<PlayServices>()->gameObject().name(), "PlayServices");
    EXPECT_TRUE(find<PlayServices>()->started());
    // The flags have no behaviour: a press changes nothing.
    ASSERT_TRUE(tap("japaneseF"));
    ASSERT_TRUE(tap("usaF"));
    frames(1);
    EXPECT_EQ(scenesLoaded().size(), 1u);
    // Neither loading the menu nor pressing the flags may write to the store.
    EXPECT_TRUE(traced("store").empty());
}

TEST_F(MenuScreensTest, ExitPanelAndLeaderboardPanelNeverOpenTogether) {
    load(SceneNames::firstScene);
    frames(1);
    ASSERT_TRUE(tap("exitBtn"));
    EXPECT_TRUE(visible("exitpanel"));
    // Called on the manager and not tapped, so the result rests on the method alone, whatever the
    // open panel covers.
    menu().exitBtn();  // pressing exit while the panel is open changes nothing
    EXPECT_TRUE(visible("exitpanel"));
    // Opening either panel has to close the other; this goes from exit to leaderboard, and the
    // next call goes back the other way.
    menu().openLeaderAchivPanel();
    EXPECT_FALSE(visible("exitpanel"));
    EXPECT_TRUE(visible("leaderAchivPanel"));
    menu().exitBtn();
    EXPECT_TRUE(visible("exitpanel"));
    EXPECT_FALSE(visible("leaderAchivPanel"));
    ASSERT_TRUE(tap("NoExitBtn"));
    EXPECT_FALSE(visible("exitpanel"));

    ASSERT_TRUE(tap("openLeaderAchivPanel"));
    EXPECT_TRUE(visible("showleaderboard"));
    EXPECT_TRUE(visible("showAchievements"));
    ASSERT_TRUE(tap("closeLeaderAchivPanel"));
    EXPECT_FALSE(visible("leaderAchivPanel"));

    ASSERT_TRUE(tap("exitBtn"));
    // Opening the question must not quit by itself; only the "yes" button requests it, and the
    // trace holds that request once.
    EXPECT_FALSE(engine->quitRequested());
    ASSERT_TRUE(tap("YesExitBtn"));
    EXPECT_TRUE(engine->quitRequested());
    EXPECT_EQ(traced("quit").size(), 1u);
}

TEST_F(MenuScreensTest, KeyboardMovesTheFocusPressesAndGoesBack) {
    load(SceneNames::firstScene);
    frames(1);
    auto* nav = find<MenuNavigation>();
    ASSERT_NE(nav, nullptr);
    // Nothing was focused before, so the first Down lands on the first button and the second moves
    // one further.
    key("Down");
    ASSERT_NE(nav->focused(), nullptr);
    EXPECT_EQ(nav->focused()->name(), "ArcadeBtn");
    key("Down");
    ASSERT_NE(nav->focused(), nullptr);
    EXPECT_EQ(nav->focused()->name(), "onevsonebutton");
    // Return presses the focused button. No best score is stored, so one-versus-one answers with
    // its notice and the menu stays loaded for the steps below.
    key("Return");
    EXPECT_TRUE(menu().noticeShowing());

    // Escape opens the exit question, closes it with its "no", and opens it again.
    key("Escape");
    EXPECT_TRUE(visible("exitpanel"));
    key("Escape");
    EXPECT_FALSE(visible("exitpanel"));
    // Inside an open panel the focus stays on the panel's own buttons.
    key("Escape");
    key("Down");
    ASSERT_NE(nav->focused(), nullptr);
    // Either button will do: the rule tested is that the focus cannot leave the panel, not which
    // button comes first.
    EXPECT_TRUE(nav->focused()->name() == "YesExitBtn" || nav->focused()->name() == "NoExitBtn")
        << nav->focused()->name();
    key("Escape");

    // Escape on the settings and about screens is their way back; the introduction has none.
    for (const char* screen : {SceneNames::settings, SceneNames::aboutUs}) {
        SCOPED_TRACE(screen);
        load(screen);
        frames(1);
        key("Escape");
        frames(1);
        EXPECT_EQ(activeScene(), SceneNames::firstScene);
    }
    load(SceneNames::introScene);
    frames(1);
    key("Escape");
    frames(1);
    EXPECT_EQ(activeScene(), SceneNames::introScene);
    // No arrow key is sent first, so Return alone must be enough to get on; the ladder is expected
    // after the second press.
    key("Return");
    key("Return");
    frames(1);
    EXPECT_EQ(activeScene(), SceneNames::arcadeScene);
}

}  // namespace
