// The opponent screen: the player's own fighter carries the marker and cannot be chosen; a damaged or
// missing stored fighter still leaves a working screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/UI.h"
#include "frontend/ChoiceScreens.h"
#include "frontend/ChooseOponent.h"
#include "tests/support/ScreenFixture.h"

namespace {

using V = std::vector<int>;

// Seeds the stored fighter and mode, opens the opponent scene, and compares the markers, the
// displays and the controller's chosen() after taps. The store has to be filled before the scene
// opens, because the marker is expected to be in place after the first frame.
class ChooseOponentTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        use(&registerChoiceScenes);
    }
    // An empty mode writes nothing, so the key stays absent, which is a different case from a
    // stored empty text.
    void openWith(const std::string& mode) {
        if (!mode.empty()) store->setString("ArcadeOrNormal", mode);
        open("ChooseOponent");
        frames(1);
    }
    ChooseOponent& controller() const { return *engine->world().findAll<ChooseOponent>().front(); }
    // Collects all marked indices instead of stopping at the first, so a second marker shows up as
    // a longer list.
    std::vector<int> marked() const {
        std::vector<int> on;
        for (int i = 0; i < 15; ++i)
            if (visible("ActivateFighter" + std::to_string(i) + "Marker")) on.push_back(i);
        return on;
    }
    bool nextAlive() const { return object("nextBtn")->getComponent<engine::Button>()->interactable; }
};

TEST_F(ChooseOponentTest, ThePlayersFighterIsMarkedAndPressingItChangesNothing) {
    store->setInt("FighterChoose", 6);
    openWith("Normal");
    EXPECT_EQ(marked(), V{6});
    // The marker is the button's first child.
    EXPECT_EQ(controller().buttons[6]->child(0), object("ActivateFighter6Marker"));

    tap("ActivateFighter6");
    frames(1);
    EXPECT_EQ(controller().chosen(), -1);
    EXPECT_EQ(shownOf("objects", 15), V{});
    EXPECT_FALSE(nextAlive());

    tap("ActivateFighter2");
    frames(1);
    tap("ActivateFighter6");  // not even a choice already made changes
    frames(1);
    EXPECT_EQ(controller().chosen(), 2);
    EXPECT_EQ(shownOf("objects", 15), V{2});
    EXPECT_TRUE(nextAlive());

    // No frame runs between tap and check: chosen() has to change within the tap itself.
    for (int i = 0; i < 15; ++i) {
        if (i == 6) continue;
        tap("ActivateFighter" + std::to_string(i));
        EXPECT_EQ(controller().chosen(), i) << "every other fighter can be chosen";
    }
}

TEST_F(ChooseOponentTest, WhichFighterIsRefusedFollowsTheStoredChoiceAndTheMode) {
    struct Case {
        const char* what;
        const char* mode;  // "" leaves the key missing
        // False leaves FighterChoose absent, and the choice beside it is then unused.
        bool seedChoice;
        int choice;
        V marked;
        int refused;  // -1: none
    };
    const Case cases[] = {
        {"missing FighterChoose reads as fighter 0", "Normal", false, 0, V{0}, 0},
        {"the last fighter", "Normal", true, 14, V{14}, 14},
        {"a stored index outside the roster marks none", "Normal", true, 40, V{}, -1},
        {"a negative stored index marks none", "Normal", true, -3, V{}, -1},
        {"outside Normal mode nothing is marked and fighter 0 is refused", "Arcade", true, 5, V{}, 0},
        {"with no mode stored", "", true, 5, V{}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one test, so each needs a fresh start: the last one expects no mode,
        // while the case before it stored "Arcade".
        restart(1280, 720, true);
        if (c.seedChoice) store->setInt("FighterChoose", c.choice);
        openWith(c.mode);
        EXPECT_EQ(marked(), c.marked);
        // Both ends and a middle fighter are tried, plus the refused one. A repeat such as {0, 5,
        // 14, 0} does no harm, and -1 is skipped.
        for (int i : {0, 5, 14, c.refused}) {
            if (i < 0) continue;
            tap("ActivateFighter" + std::to_string(i));
            frames(1);
            // Not compared with -1, because an earlier choice stays in force: with 14 refused, the
            // tap on 5 before it leaves chosen() at 5.
            if (i == c.refused) EXPECT_NE(controller().chosen(), i) << i;
            else EXPECT_EQ(controller().chosen(), i) << i;
        }
        EXPECT_LE(shownOf("objects", 15).size(), 1u);
    }
}

}  // namespace
