// The menu music object across scene loads: one copy lives on, the sound setting is followed every
// frame, and the screens without menu music end it.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/GameObject.h"

#include "content/sound/SynthCatalogue.h"
#include "content/sound/SynthPrefetch.h"
#include "data/SceneNames.h"
#include "frontend/BackGroundMusic.h"
#include "frontend/MenuScenes.h"
#include "tests/support/SceneFixture.h"

namespace {

// Follows the one BackGroundMusic object from screen to screen, reading its audio source for the
// present state and the recorded clips for how often it was started. A continued tune raises the
// source's time without adding a clip, while a restart adds one and sets the time back. The tests
// tell the two apart by checking both. The last test stands apart from the fixture and compares a
// clip made ahead with the piece itself.
class MenuMusicTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        registerMenuScenes(*engine);
        for (const char* s : {SceneNames::chooseACharacter, SceneNames::arcadeScene, SceneNames::gameScene})
            standIn(s);
    }
    // Null when no menu music is alive, as after the ladder, the match or the introduction has
    // opened.
    engine::AudioSource* source() const {
        BackGroundMusic* m = find<BackGroundMusic>();
        return m ? m->gameObject().getComponent<engine::AudioSource>() : nullptr;
    }
    std::vector<std::string> menuPlays() const { return clipsPlayedBy("BackGroundMusic"); }
};

TEST_F(MenuMusicTest, PlaysOnWithoutARestartAcrossMenuSettingsAndAbout) {
    load(SceneNames::firstScene);
    frames(10);
    ASSERT_NE(source(), nullptr);
    EXPECT_TRUE(source()->isPlaying());
    EXPECT_EQ(menuPlays(), std::vector<std::string>{"menu"});
    // The main menu comes up twice in the list, so the screen that first brought the music is
    // entered again while that music still plays.
    for (const char* screen : {SceneNames::settings, SceneNames::aboutUs, SceneNames::firstScene,
                               SceneNames::chooseACharacter, SceneNames::firstScene}) {
        SCOPED_TRACE(screen);
        // Already about ten frames on the first pass. A restart would leave the source near three
        // frames after the load, so the later comparison would fail.
        const double before = source()->time();
        engine->loadScene(screen);
        frames(3);
        ASSERT_EQ(activeScene(), screen);
        EXPECT_EQ(count<BackGroundMusic>(), 1u) << "the copy built with the screen removes itself";
        ASSERT_NE(source(), nullptr);
        EXPECT_TRUE(source()->isPlaying());
        EXPECT_GT(source()->time(), before) << "the music went on from where it was";
    }
    EXPECT_EQ(menuPlays(), std::vector<std::string>{"menu"});
}

TEST_F(MenuMusicTest, SwitchingSoundOffStopsItWithinAFrameAndOnRestartsItFromTheBeginning) {
    load(SceneNames::firstScene);
    frames(2);
    // The sound switch is on the settings screen, so the music is started in the menu and carried
    // over before the switch is pressed.
    engine->loadScene(SceneNames::settings);
    // Puts the position far past the 1.5 frames allowed after switching on again, so that resuming
    // from the old place cannot pass for a restart.
    frames(30);
    ASSERT_TRUE(source()->isPlaying());
    ASSERT_TRUE(tap("volumebtn"));
    frames(1);
    EXPECT_FALSE(source()->isPlaying());
    // The setting is looked at every frame, so the silence has to last and not only follow the
    // press.
    frames(20);
    EXPECT_FALSE(source()->isPlaying());
    EXPECT_EQ(menuPlays().size(), 1u);

    ASSERT_TRUE(tap("volumebtn"));
    frames(1);
    EXPECT_TRUE(source()->isPlaying());
    EXPECT_LE(source()->time(), 1.5 * kFrame) << "restarted from its beginning";
    EXPECT_EQ(menuPlays(), (std::vector<std::string>{"menu", "menu"}));
    EXPECT_TRUE(source()->loop);
}

TEST_F(MenuMusicTest, StoredSettingDecidesTheStartAndWhetherAStoppedSourceIsRestarted) {
    struct Case {
        std::optional<std::string> sound;
        bool playsAtLoad;
        bool restartsWhenStopped;
    };
    // A missing key lets the music start but does not bring it back once stopped; only the exact
    // "ON" does both. The lower-case "on" counts as neither, so the comparison is case-sensitive.
    for (const Case& c : {Case{std::nullopt, true, false}, Case{"ON", true, true}, Case{"OFF", false, false},
                          Case{"on", false, false}}) {
        SCOPED_TRACE(c.sound.value_or("(missing)"));
        TearDown();
        SetUp();
        if (c.sound) store->setString("SoundOFFON", *c.sound);
        load(SceneNames::firstScene);
        frames(2);
        EXPECT_EQ(source()->isPlaying(), c.playsAtLoad);
        // Stops the source directly and leaves the setting alone, so a restart can only come from
        // the setting being followed.
        source()->stop();
        frames(2);
        EXPECT_EQ(source()->isPlaying(), c.restartsWhenStopped);
    }
}

TEST_F(MenuMusicTest, EndsWhenTheLadderTheMatchOrTheIntroductionOpensAndAFreshCopyStartsAfter) {
    load(SceneNames::firstScene);
    frames(2);
    // The first load accounts for one play and each return to the menu adds one, so the three
    // passes expect 2, 3 and 4.
    size_t plays = 1;
    for (const char* scene : {SceneNames::arcadeScene, SceneNames::gameScene, SceneNames::introScene}) {
        SCOPED_TRACE(scene);
        engine->loadScene(scene);
        frames(2);
        ASSERT_EQ(activeScene(), scene);
        EXPECT_EQ(count<BackGroundMusic>(), 0u);
        engine->loadScene(SceneNames::firstScene);
        frames(2);
        ASSERT_EQ(count<BackGroundMusic>(), 1u);
        EXPECT_TRUE(source()->isPlaying());
        EXPECT_LE(source()->time(), 3 * kFrame) << "a fresh copy starts the music anew";
        EXPECT_EQ(menuPlays().size(), ++plays);
    }
}

// With a window the themes are made ahead on a worker thread; the clip must hold exactly the piece.
TEST(MenuThemePrefetch, AClipMadeAheadHoldsThePiecesSamples) {
    for (const bool headless : {false, true}) {
        SCOPED_TRACE(headless ? "headless" : "window");
        engine::EngineConfig config;
        config.headless = headless;
        engine::Engine running(config);  // not opened: only its mode matters here
        // The first argument names the clip, the second picks the piece, so the clip is called
        // "winTheme" while its length and samples are those of "zaroviaWin".
        const engine::ClipRef clip = content::SynthPrefetch::clip("winTheme", "zaroviaWin");
        EXPECT_EQ(clip->name(), "winTheme");
        EXPECT_DOUBLE_EQ(clip->duration(), content::SynthCatalogue::duration("zaroviaWin"));
        EXPECT_TRUE(clip->pcm().samples == content::SynthCatalogue::make("zaroviaWin").samples);
    }
}

}  // namespace
