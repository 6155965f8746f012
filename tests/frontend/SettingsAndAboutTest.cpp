// The settings switches (the stored string is the state; a press stores before the picture changes), the
// language value, and the about screen's store page.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/UI.h"

#include "data/SceneNames.h"
#include "frontend/LanguageSettings.h"
#include "frontend/MenuScenes.h"
#include "frontend/SettingsManager.h"
#include "tests/support/SceneFixture.h"

namespace {

// Presses the buttons of the settings and about screens and compares three things: the stored
// string, the picture on the button and the events in the trace. A button's picture is read by
// matching its sprite with the two that SettingsManager holds, so the settings screen must be
// loaded for that. Values stored before a load show how the screen takes up existing settings,
// including ones it does not know.
class SettingsAndAboutTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        registerMenuScenes(*engine);
    }
    // "on", "off" or the sprite's own name for anything else.
    std::string picture(const std::string& button) const {
        const auto& sprite = object(button)->getComponent<engine::Image>()->sprite;
        SettingsManager* s = find<SettingsManager>();
        if (sprite == s->sprites[0]) return "on";
        if (sprite == s->sprites[1]) return "off";
        return sprite ? sprite->name() : "none";
    }
};

TEST_F(SettingsAndAboutTest, EachSwitchStoresItsNewStateAndShowsIt) {
    for (const auto& [button, key] : std::vector<std::pair<std::string, std::string>>{
             {"volumebtn", "SoundOFFON"}, {"vibratebtn", "VibrateOFFON"}}) {
        SCOPED_TRACE(button);
        TearDown();
        SetUp();
        load(SceneNames::settings);
        frames(1);
        EXPECT_EQ(picture("volumebtn"), "on");  // a fresh install: both on
        EXPECT_EQ(picture("vibratebtn"), "on");
        ASSERT_TRUE(tap(button));
        // No frame is run after the tap, so both the stored value and the picture must change
        // within the press itself.
        EXPECT_EQ(store->getString(key), "OFF");
        EXPECT_EQ(picture(button), "off");
        ASSERT_TRUE(tap(button));
        EXPECT_EQ(store->getString(key), "ON");
        EXPECT_EQ(picture(button), "on");
        // The third press takes the switch from on to off again, so the reload has to show
        // something other than the fresh state.
        ASSERT_TRUE(tap(button));

        // Coming back shows what is stored.
        load(SceneNames::settings);
        frames(1);
        EXPECT_EQ(picture(button), "off");
        // The other switch must still be on, which shows that the two keys are kept apart.
        EXPECT_EQ(picture(button == "volumebtn" ? "vibratebtn" : "volumebtn"), "on");
    }
}

TEST_F(SettingsAndAboutTest, AStoredValueOtherThanOnOrOffMakesItsSwitchInert) {
    store->setString("SoundOFFON", "Loud");
    store->setString("VibrateOFFON", "OFF");
    load(SceneNames::settings);
    frames(1);
    EXPECT_EQ(picture("volumebtn"), "on") << "the picture stays as the screen has it";
    EXPECT_EQ(picture("vibratebtn"), "off");
    // Counted after the test's own writes and the load, so any increase could only come from the
    // press.
    const size_t writes = traced("store").size();
    ASSERT_TRUE(tap("volumebtn"));
    frames(1);
    EXPECT_EQ(store->getString("SoundOFFON"), "Loud");
    EXPECT_EQ(picture("volumebtn"), "on");
    EXPECT_EQ(traced("store").size(), writes);
}

TEST_F(SettingsAndAboutTest, OpeningSettingsCreatesTheLanguageValueAndLogsIt) {
    load(SceneNames::settings);
    frames(1);
    EXPECT_TRUE(store->hasKey("lang"));
    EXPECT_EQ(store->getInt("lang"), 0);
    // Exactly one line is logged, holding the new value 0 as text.
    ASSERT_EQ(traced("log").size(), 1u);
    EXPECT_EQ(field(traced("log")[0], "text"), "0");

    store->setInt("lang", 2);  // kept as it is when present
    // The check creates the value only when the key is missing, so the stored 2 is returned and
    // not set back to 0.
    EXPECT_EQ(LanguageSettings::langCheck(), 2);
    EXPECT_EQ(store->getInt("lang"), 2);
}

TEST_F(SettingsAndAboutTest, RateOpensTheGamesStorePageAndStaysOnTheScreen) {
    load(SceneNames::aboutUs);
    frames(1);
    ASSERT_TRUE(tap("rateButton"));
    frames(2);
    ASSERT_EQ(traced("url").size(), 1u);
    EXPECT_EQ(field(traced("url")[0], "url"), "market://details?id=org.zanfray.game");
    EXPECT_EQ(activeScene(), SceneNames::aboutUs);
}

}  // namespace
