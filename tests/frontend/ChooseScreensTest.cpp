// The three choice screens together: every store write and scene change of their buttons by mode, and a
// layout whose every control is a whole touch target on the screen at 16:9 and 21:9.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "frontend/ChoiceScreens.h"
#include "tests/support/ScreenFixture.h"

namespace {

using Strings = std::vector<std::string>;

// Runs the three choice scenes through tables and loops instead of one test per button. Each round
// restarts the engine, seeds the store, opens one scene by name and taps; then either the recorded
// writes and loads are compared with the row, or the rectangles of the live buttons are measured
// against the screen and each other.
class ChooseScreensTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        use(&registerChoiceScenes);
    }
};

TEST_F(ChooseScreensTest, EachButtonWritesExactlyItsKeysAndLoadsItsScene) {
    struct Case {
        const char* scene;
        const char* mode;  // "" leaves "ArcadeOrNormal" missing
        Strings taps;      // one frame after each
        // Compared as a whole list of "Key=value" texts, so an extra write or another order fails
        // too: ArcadeChosen comes before ArcadeFighterChoose.
        Strings writes;
        const char* loads;  // "" for none
    };
    // The mode is matched to the letter: "normal" and "ARCADE" behave like a missing mode, where
    // back still leaves but nothing is stored. On the arena screen the count starts at 0 although
    // 7 is stored, and one step left of 0 wraps round to 22.
    const Case cases[] = {
        // The fighter screen.
        {"ChooseACharacter", "Arcade", {"ActivateFighter3", "nextBtn"}, {"ArcadeChosen=0", "ArcadeFighterChoose=3"}, "IntroScene"},
        {"ChooseACharacter", "Normal", {"ActivateFighter3", "nextBtn"}, {"FighterChoose=3"}, "ChooseOponent"},
        {"ChooseACharacter", "Normal", {"ActivateFighter14", "ActivateFighter0", "nextBtn"}, {"FighterChoose=0"}, "ChooseOponent"},
        {"ChooseACharacter", "Arcade", {"ActivateFighter3", "backBtn"}, {"ArcadeChosen=0"}, "FirstScene"},
        {"ChooseACharacter", "Normal", {"ActivateFighter3", "backBtn"}, {}, "FirstScene"},
        {"ChooseACharacter", "", {"ActivateFighter3", "nextBtn"}, {}, ""},
        {"ChooseACharacter", "", {"backBtn"}, {}, "FirstScene"},
        {"ChooseACharacter", "normal", {"ActivateFighter3", "nextBtn"}, {}, ""},
        {"ChooseACharacter", "ARCADE", {"ActivateFighter3", "backBtn"}, {}, "FirstScene"},
        // The opponent screen (the player's fighter is 1).
        {"ChooseOponent", "Normal", {"ActivateFighter12", "nextBtn"}, {"FighterOponent=12"}, "ChooseBackground"},
        {"ChooseOponent", "Normal", {"ActivateFighter12", "backBtn"}, {}, "ChooseACharacter"},
        {"ChooseOponent", "Normal", {"ActivateFighter1", "nextBtn"}, {}, ""},
        {"ChooseOponent", "Arcade", {"ActivateFighter12", "nextBtn"}, {}, ""},
        {"ChooseOponent", "", {"ActivateFighter12", "nextBtn"}, {}, ""},
        {"ChooseOponent", "", {"backBtn"}, {}, "ChooseACharacter"},
        // The arena screen.
        {"ChooseBackground", "Normal", {"playBtn"}, {"Background=0"}, "GameScene"},
        {"ChooseBackground", "Normal", {"rightbtn", "rightbtn", "playBtn"}, {"Background=2"}, "GameScene"},
        {"ChooseBackground", "Normal", {"leftbtn", "playBtn"}, {"Background=22"}, "GameScene"},
        {"ChooseBackground", "Arcade", {"rightbtn", "playBtn"}, {}, "GameScene"},
        {"ChooseBackground", "", {"playBtn"}, {}, "GameScene"},
        {"ChooseBackground", "Normal", {"rightbtn", "backBtn"}, {}, "ChooseOponent"},
    };
    for (const Case& c : cases) {
        std::string what = std::string(c.scene) + " [" + c.mode + "]";
        for (const std::string& t : c.taps) what += " " + t;
        SCOPED_TRACE(what);
        restart(1280, 720, true);
        if (*c.mode) store->setString("ArcadeOrNormal", c.mode);
        // The seeds differ from the values the rows expect to be written, so an old value cannot
        // pass for a new one. Fighter 1 is also the one that the opponent screen refuses in its
        // Normal row.
        store->setInt("FighterChoose", 1);
        store->setInt("FighterOponent", 2);
        store->setInt("Background", 7);
        open(c.scene);
        frames(1);
        for (const std::string& t : c.taps) {
            // A true result does not mean that the button acted: the row with the refused fighter
            // 1 needs it for a next button that is still dead.
            ASSERT_TRUE(tap(t)) << t;
            // The next button comes alive on the frame after a choice, so without this frame the
            // following tap on it would do nothing.
            frames(1);
        }
        EXPECT_EQ(writesSinceMark(), c.writes);
        EXPECT_EQ(scenesLoaded(), *c.loads ? Strings{c.loads} : Strings{});
    }
}

TEST_F(ChooseScreensTest, EveryControlIsAWholeTouchTargetOnScreenAtBothAspects) {
    // The first and third sizes are both 16:9 and differ in scale; 2520 by 1080 is the 21:9 one.
    for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{2520, 1080}, std::pair{1280, 720}}) {
        for (const char* scene : {"ChooseACharacter", "ChooseOponent", "ChooseBackground"}) {
            SCOPED_TRACE(std::string(scene) + " at " + std::to_string(w) + "x" + std::to_string(h));
            restart(w, h, true);
            store->setString("ArcadeOrNormal", "Normal");
            open(scene);
            frames(1);
            // The result is left unchecked because the same tap is also sent to the arena screen.
            tap("ActivateFighter3");
            frames(1);
            std::vector<engine::UIRect::Rect> rects;
            std::vector<std::string> names;
            engine->world().forEachObject([&](engine::GameObject& o) {
                // Buttons hidden by a parent are left out, but one that is not interactable still
                // counts and must have its full size and place.
                if (!o.activeInHierarchy() || !o.getComponent<engine::Button>()) return;
                rects.push_back(o.getComponent<engine::UIRect>()->screenRect());
                names.push_back(o.name());
            });
            // 17 is the fifteen fighters with next and back; 4 is left, right, play and back. The
            // floor also keeps the loop below from passing on an empty list.
            EXPECT_GE(rects.size(), scene == std::string("ChooseBackground") ? 4u : 17u);
            // The limit is 120 pixels at a height of 1080 and follows the height alone, so it is
            // 80 at 720 and stays 120 on the wide screen.
            const float minSide = 120.0f * static_cast<float>(h) / 1080.0f;
            for (size_t i = 0; i < rects.size(); ++i) {
                const auto& r = rects[i];
                EXPECT_GE(r.w, minSide) << names[i];
                EXPECT_GE(r.h, minSide) << names[i];
                EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= w && r.y + r.h <= h) << names[i] << " leaves the screen";
                // Starting at i + 1 takes each pair once and never sets a button against itself.
                for (size_t j = i + 1; j < rects.size(); ++j) {
                    const auto& q = rects[j];
                    // Two rectangles are apart if one ends before the other begins on either axis.
                    // Shared edges pass: one spanning 0 to 120 and one starting at 120 do not
                    // overlap.
                    const bool apart = r.x + r.w <= q.x || q.x + q.w <= r.x || r.y + r.h <= q.y || q.y + q.h <= r.y;
                    EXPECT_TRUE(apart) << names[i] << " overlaps " << names[j];
                }
            }
        }
    }
}

}  // namespace
