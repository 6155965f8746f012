// The fighter screen: one display at a time, the next button's life, the description following the choice,
// every visit starting afresh, and the portrait grid walked from the keyboard.
#include <gtest/gtest.h>

#include <vector>

#include "content/ui/ChoiceArt.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/UI.h"
#include "frontend/ChoiceScreens.h"
#include "frontend/ChooseCharacter.h"
#include "ui/MenuNavigation.h"
#include "tests/support/ScreenFixture.h"

namespace {

using V = std::vector<int>;

// Drives the real fighter scene through taps, key presses and frames, then reads the result back
// from the controller, the card's widgets and the recorded writes and scene loads. A tap reaches
// the controller at once, but the next button follows on a later frame, so where frames(1) stands
// between tap and check is part of what is tested. Each test opens the scene itself, which leaves
// it room to seed the store first.
class ChooseCharacterTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        use(&registerChoiceScenes);
    }
    // The mode is stored before the scene opens. Tests that expect writesSinceMark() or
    // scenesLoaded() to be empty after this call rely on neither this write nor the opening itself
    // being counted.
    void openNormal() {
        store->setString("ArcadeOrNormal", "Normal");
        open("ChooseACharacter");
        frames(1);
    }
    // Looked up at each call, so it follows the world when a test opens the scene a second time.
    // front() needs the scene to be open, as an empty result has no first element.
    ChooseCharacter& controller() const { return *engine->world().findAll<ChooseCharacter>().front(); }
    engine::Button& next() const { return *object("nextBtn")->getComponent<engine::Button>(); }
    engine::SpriteRef card() const { return object("choosefigherimage")->getComponent<engine::Image>()->sprite; }
    std::string cardText(const std::string& part) const {
        return object("choosefigherimage" + part)->getComponent<engine::Text>()->text;
    }
    // Press and release get a frame each, so that the same key sent twice in a row counts as two
    // presses; the grid walk sends Right twice.
    void key(const char* name) {
        engine::Input::injectKey(name, true);
        frames(1);
        engine::Input::injectKey(name, false);
        frames(1);
    }
};

TEST_F(ChooseCharacterTest, ExactlyTheChosenFightersDisplayIsShownAndTheCardDescribesIt) {
    openNormal();
    // shownOf lists the indices of the displays that are up, out of objects0 to objects14. With
    // braces, V{4} further down is a list holding the one number 4, not four zeros.
    EXPECT_EQ(shownOf("objects", 15), V{});
    EXPECT_EQ(controller().chosen(), -1);
    EXPECT_EQ(card(), content::ChoiceArt::blankDescription());
    EXPECT_EQ(cardText("Name"), "Choose your fighter");

    ASSERT_TRUE(tap("ActivateFighter4"));
    frames(1);
    EXPECT_EQ(shownOf("objects", 15), V{4});
    EXPECT_EQ(card(), content::ChoiceArt::description(4));
    EXPECT_EQ(cardText("Name"), "VeeBrax");
    EXPECT_EQ(cardText("Weapon"), "Special: " + content::ChoiceArt::weaponName(4));
    // The display is the fighter's own puppet, breathing in its idle pose.
    auto* animator = object("objects4")->getComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->currentState(), "Idle");
    // The pose is kept by value, so the check after 0.4 seconds compares two moments of the
    // animation and not one object with itself.
    const auto before = animator->pose();
    seconds(0.4f);
    EXPECT_NE(animator->pose(), before);

    tap("ActivateFighter4");  // the same again keeps it up
    frames(1);
    EXPECT_EQ(shownOf("objects", 15), V{4});

    tap("ActivateFighter14");
    tap("ActivateFighter0");  // two choices between frames: only the last stays up
    frames(1);
    EXPECT_EQ(shownOf("objects", 15), V{0});
    EXPECT_EQ(controller().chosen(), 0);
    EXPECT_EQ(cardText("Name"), "BaxRun");
}

TEST_F(ChooseCharacterTest, TheDisplaysAreTheControllersOwnChildrenInFighterOrder) {
    openNormal();
    const ChooseCharacter& c = controller();
    // An assertion that stops the test, because the loop below indexes the list up to 14.
    ASSERT_EQ(c.objects.size(), 15u);
    for (size_t i = 0; i < 15; ++i) EXPECT_EQ(c.objects[i].get(), c.gameObject().child(i)) << i;
    EXPECT_EQ(c.fighterDesc.size(), 15u);
}

TEST_F(ChooseCharacterTest, NextComesAliveOnTheFrameAfterTheFirstChoiceAndNotBefore) {
    openNormal();
    // Several idle frames show that time alone does not bring the button alive; a choice is
    // needed.
    frames(5);
    EXPECT_FALSE(next().interactable);
    tap("nextBtn");  // nothing chosen: no effect
    frames(1);
    EXPECT_TRUE(scenesLoaded().empty());

    tap("ActivateFighter7");
    EXPECT_FALSE(next().interactable) << "the choice itself leaves next as it was";
    tap("nextBtn");  // still dead within the same moment
    EXPECT_TRUE(writesSinceMark().empty());
    frames(1);
    EXPECT_TRUE(next().interactable);
    EXPECT_TRUE(scenesLoaded().empty());

    tap("nextBtn");
    frames(1);
    // The button was tapped three times but there is one write: the two early taps were dropped,
    // not kept for later.
    EXPECT_EQ(writesSinceMark(), std::vector<std::string>{"FighterChoose=7"});
    EXPECT_EQ(scenesLoaded(), std::vector<std::string>{"ChooseOponent"});
}

TEST_F(ChooseCharacterTest, EveryVisitStartsWithNothingChosen) {
    // 9 is a valid fighter, so a screen that read the key back would show a display and fail the
    // checks below.
    store->setInt("FighterChoose", 9);  // a choice stored by an earlier visit is not shown again
    openNormal();
    tap("ActivateFighter5");
    frames(1);
    tap("nextBtn");
    frames(1);
    ASSERT_EQ(scenesLoaded(), std::vector<std::string>{"ChooseOponent"});

    open("ChooseACharacter");
    // The button comes alive one frame after a choice, so a second frame gives a choice carried
    // over from the last visit time to show itself.
    frames(2);
    EXPECT_EQ(shownOf("objects", 15), V{});
    EXPECT_EQ(controller().chosen(), -1);
    EXPECT_FALSE(next().interactable);
}

TEST_F(ChooseCharacterTest, TheArrowsWalkThePortraitGridAndEscapeGoesBack) {
    openNormal();
    auto* nav = engine->world().findAll<MenuNavigation>().front();
    key("Right");  // the first press shows the focus on the first fighter
    ASSERT_NE(nav->focused(), nullptr);
    EXPECT_EQ(nav->focused()->name(), "ActivateFighter0");
    key("Right");
    EXPECT_EQ(nav->focused()->name(), "ActivateFighter1");
    // The portraits stand in rows of five, so Down adds 5: 1 to 6, then 6 to 11. Left then takes 1
    // off, giving 10.
    key("Down");
    EXPECT_EQ(nav->focused()->name(), "ActivateFighter6");
    key("Down");
    EXPECT_EQ(nav->focused()->name(), "ActivateFighter11");
    key("Left");
    EXPECT_EQ(nav->focused()->name(), "ActivateFighter10");
    key("Return");
    EXPECT_EQ(controller().chosen(), 10);

    key("Escape");
    EXPECT_EQ(scenesLoaded(), std::vector<std::string>{"FirstScene"});
}

}  // namespace
