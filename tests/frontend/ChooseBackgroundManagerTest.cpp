// The arena screen: arrows that wrap both ways, the previews of the two stored fighters, every visit
// starting at arena 0, and "Background" stored from the mode held at the press.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/ui/MatchArt.h"
#include "engine/UI.h"
#include "frontend/ChoiceScreens.h"
#include "frontend/ChooseBackgroundManager.h"
#include "tests/support/ScreenFixture.h"

namespace {

using V = std::vector<int>;
using content::MatchArt;

// Works the arena screen through its buttons and compares three things: the controller's selected
// index, the picture and name on display, and the writes that reach the store. A newly opened
// screen needs one frame for its start-up, so the tests run a frame after opening before they
// press anything. The arrows change only the selection; the play button is what stores it, and
// only when the mode in the store is Normal at that moment.
class ChooseBackgroundManagerTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        use(&registerChoiceScenes);
        // With Normal as the default, the play button writes the arena unless a test stores
        // another mode.
        store->setString("ArcadeOrNormal", "Normal");
    }
    // Needs an open arena screen, as front() on an empty result is undefined. It looks the
    // controller up on each call, so no reference outlives a reopened screen.
    ChooseBackgroundManager& controller() const { return *engine->world().findAll<ChooseBackgroundManager>().front(); }
    engine::SpriteRef shown() const { return object("backgroundImage")->getComponent<engine::Image>()->sprite; }
    std::string shownName() const { return object("backgroundImageName")->getComponent<engine::Text>()->text; }
    // All taps land before the one frame that follows, so the selection has to move once per tap
    // and not once per frame. A failed tap ends only this helper, not the test that called it.
    void press(const char* control, int times) {
        for (int i = 0; i < times; ++i) ASSERT_TRUE(tap(control));
        frames(1);
    }
};

TEST_F(ChooseBackgroundManagerTest, TheArrowsWrapBothWaysAndThePreviewFollows) {
    open("ChooseBackground");
    frames(1);
    EXPECT_EQ(controller().selected(), 0);
    EXPECT_EQ(shown(), MatchArt::background(0));
    EXPECT_EQ(shownName(), MatchArt::backgroundName(0));

    struct Step {
        const char* control;
        int times;
        int expected;
    };
    // Each step starts where the previous one ended. With 23 arenas, one left from 0 gives 22, 22
    // rights from 0 reach the last arena without wrapping, and 23 lefts make a full circle back to
    // 0; then five rights and two lefts end at 3.
    const Step steps[] = {{"leftbtn", 1, 22}, {"rightbtn", 1, 0}, {"rightbtn", 22, 22}, {"rightbtn", 1, 0},
                          {"leftbtn", 23, 0}, {"rightbtn", 5, 5}, {"leftbtn", 2, 3}};
    for (const Step& s : steps) {
        press(s.control, s.times);
        EXPECT_EQ(controller().selected(), s.expected) << s.control << " x" << s.times;
        EXPECT_EQ(shown(), MatchArt::background(s.expected));
        EXPECT_EQ(shownName(), MatchArt::backgroundName(s.expected));
    }
    // The same pictures in the same order as the match's list.
    ASSERT_EQ(controller().backgrounds.size(), 23u);
    for (int i = 0; i < 23; ++i) EXPECT_EQ(controller().backgrounds[static_cast<size_t>(i)], MatchArt::background(i));
}

TEST_F(ChooseBackgroundManagerTest, WithASingleArenaBothArrowsKeepShowingIt) {
    open("ChooseBackground");
    controller().backgrounds.resize(1);  // before the first frame's start-up
    frames(1);
    // The wrap must follow the list's current length: with one entry, a step either way from 0
    // lands on 0 again.
    for (const char* control : {"leftbtn", "rightbtn", "leftbtn"}) {
        press(control, 1);
        EXPECT_EQ(controller().selected(), 0) << control;
        EXPECT_EQ(shown(), MatchArt::background(0));
    }
    press("playBtn", 1);
    // The whole list is compared, so any additional write would fail the test too.
    EXPECT_EQ(writesSinceMark(), std::vector<std::string>{"Background=0"});
}

TEST_F(ChooseBackgroundManagerTest, ThePreviewsAreTheTwoStoredFighters) {
    struct Case {
        const char* what;
        bool seed;
        int player, opponent;
        V players, opponents;
    };
    // Bad values and missing keys differ: 31 shows fighter 0 on the player's side and -2 shows
    // fighter 1 on the opponent's, while a missing key shows fighter 0 on either side.
    const Case cases[] = {
        {"the chosen pair", true, 5, 9, V{5}, V{9}},
        {"the roster's ends", true, 14, 0, V{14}, V{0}},
        {"missing keys read as fighter 0", false, 0, 0, V{0}, V{0}},
        {"outside the roster: the match's own stand-ins", true, 31, -2, V{0}, V{1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts afresh, which is why the mode is stored again; the row without seeding
        // relies on the fighter keys of earlier rows being gone.
        restart(1280, 720, true);
        store->setString("ArcadeOrNormal", "Normal");
        if (c.seed) {
            store->setInt("FighterChoose", c.player);
            store->setInt("FighterOponent", c.opponent);
        }
        open("ChooseBackground");
        EXPECT_EQ(shownOf("player", 15), V{}) << "hidden until the screen starts";
        frames(1);
        // The result lists every visible preview among the 15, so a second one left showing would
        // fail as well.
        EXPECT_EQ(shownOf("player", 15), c.players);
        EXPECT_EQ(shownOf("ai", 15), c.opponents);
    }
}

TEST_F(ChooseBackgroundManagerTest, EveryVisitStartsAtArenaZeroWhateverWasStored) {
    store->setInt("Background", 17);
    open("ChooseBackground");
    frames(1);
    EXPECT_EQ(controller().selected(), 0);
    press("rightbtn", 4);
    press("backBtn", 1);
    EXPECT_TRUE(writesSinceMark().empty()) << "going back stores no arena";

    // The first visit ended on arena 4 and the store still holds 17, so a start at 0 rules out
    // both as the source.
    open("ChooseBackground");
    frames(1);
    EXPECT_EQ(controller().selected(), 0);
    EXPECT_EQ(shown(), MatchArt::background(0));
    EXPECT_FALSE(visible("loadingText"));
    press("playBtn", 1);
    EXPECT_EQ(writesSinceMark(), std::vector<std::string>{"Background=0"});
}

TEST_F(ChooseBackgroundManagerTest, PlayReadsTheModeFromTheStoreAtThePressAndShowsTheNotice) {
    store->setString("ArcadeOrNormal", "Arcade");
    store->setInt("Background", 11);
    open("ChooseBackground");
    frames(1);
    press("rightbtn", 3);
    // A plain tap instead of press(), because press() runs a frame afterwards, in which the match
    // could already replace the screen and its notice.
    ASSERT_TRUE(tap("playBtn"));
    EXPECT_TRUE(visible("loadingText")) << "the notice shows until the match replaces the screen";
    EXPECT_TRUE(writesSinceMark().empty()) << "\"Background\" is untouched outside Normal mode";
    // The selection stood at 3 when play was pressed, so a stray write would have replaced the 11.
    EXPECT_EQ(store->getInt("Background"), 11);

    // The mode changed after the screen started: the press reads it afresh.
    restart(1280, 720, true);
    store->setString("ArcadeOrNormal", "Arcade");
    open("ChooseBackground");
    frames(1);
    press("rightbtn", 3);
    store->setString("ArcadeOrNormal", "Normal");
    // Marking after the test's own change of mode keeps that write out of the list, leaving just
    // what the press stores.
    mark();
    press("playBtn", 1);
    EXPECT_EQ(writesSinceMark(), std::vector<std::string>{"Background=3"});
    EXPECT_EQ(scenesLoaded(), std::vector<std::string>{"GameScene"});
}

}  // namespace
