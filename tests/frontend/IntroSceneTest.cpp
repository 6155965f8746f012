// The campaign introduction: its music by the stored setting and campaign fighter, its picture, and its
// life across the ladder screen.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/UI.h"

#include "data/SceneNames.h"
#include "frontend/IntroScene.h"
#include "frontend/MenuScenes.h"
#include "tests/support/SceneFixture.h"

namespace {

// Loads the introduction through the engine and checks which clip its audio source plays, which
// picture the screen shows and how many IntroScene objects are alive. The stored fighter and sound
// setting are written before the load and the results read some frames later. The ladder, match
// and choice screens are stood in for, so the tests follow the music object across scene changes
// without depending on those screens.
class IntroSceneTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        registerMenuScenes(*engine);
        for (const char* s : {SceneNames::arcadeScene, SceneNames::gameScene, SceneNames::chooseACharacter})
            standIn(s);
    }
    // Looks the object up afresh on each call and gives null once no IntroScene is alive, so check
    // the result before using it after a scene change.
    engine::AudioSource* source() const {
        IntroScene* i = find<IntroScene>();
        return i ? i->gameObject().getComponent<engine::AudioSource>() : nullptr;
    }
};

TEST_F(IntroSceneTest, MusicAndPictureFollowTheCampaignFighterAndTheStoredSetting) {
    struct Case {
        std::optional<int> fighter;
        std::optional<std::string> sound;
        const char* clip;  // null: no music
        int picture;
    };
    // The picture follows the fighter alone, the music both values: fighter 14 keeps picture 1 in
    // every row, but gets "zaroviaSong" only with "ON". A stored value such as "loud" is silent,
    // like "OFF".
    const std::vector<Case> cases = {
        {3, std::nullopt, "menu", 0}, {14, std::nullopt, "menu", 1},  // no setting: the plain theme
        {3, "ON", "menu", 0},         {14, "ON", "zaroviaSong", 1},    {14, "OFF", nullptr, 1},
        {14, "loud", nullptr, 1},     {std::nullopt, "ON", "menu", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fighter.value_or(-1)) + " " + c.sound.value_or("(missing)"));
        // One test body runs all the cases, so the fixture is rebuilt for each; otherwise stored
        // keys and recorded clips would leak into the next case.
        TearDown();
        SetUp();
        if (c.fighter) store->setInt("ArcadeFighterChoose", *c.fighter);
        if (c.sound) store->setString("SoundOFFON", *c.sound);
        load(SceneNames::introScene);
        frames(2);
        const auto clips = clipsPlayedBy("IntroScene");
        if (c.clip)
            EXPECT_EQ(clips, std::vector<std::string>{c.clip});
        else
            EXPECT_TRUE(clips.empty());
        IntroScene* intro = find<IntroScene>();
        ASSERT_NE(intro, nullptr);
        ASSERT_EQ(intro->images.size(), 2u);
        EXPECT_EQ(object("image")->getComponent<engine::Image>()->sprite, intro->images[c.picture]);
    }
}

TEST_F(IntroSceneTest, MusicCarriesOverTheLadderAndEndsAtTheMatchOrTheMenu) {
    store->setInt("ArcadeFighterChoose", 14);
    store->setString("SoundOFFON", "ON");
    // The second pass needs the first to have ended its IntroScene, or the newly loaded one would
    // remove itself as a copy.
    for (const char* end : {SceneNames::gameScene, SceneNames::firstScene}) {
        SCOPED_TRACE(end);
        load(SceneNames::introScene);
        frames(3);
        ASSERT_TRUE(tap("IntroButton"));
        frames(3);
        ASSERT_EQ(activeScene(), SceneNames::arcadeScene);
        ASSERT_NE(source(), nullptr);
        EXPECT_TRUE(source()->isPlaying());
        // Three frames run after the tap, so music restarted on the ladder would stand at about
        // three frames and fail this.
        EXPECT_GT(source()->time(), 4 * kFrame) << "the same music went on";

        // The setting is followed on the ladder too: off stops it, on starts the fighter's theme again.
        store->setString("SoundOFFON", "OFF");
        frames(1);
        EXPECT_FALSE(source()->isPlaying());
        store->setString("SoundOFFON", "ON");
        frames(1);
        EXPECT_TRUE(source()->isPlaying());
        EXPECT_EQ(clipsPlayedBy("IntroScene").back(), "zaroviaSong");

        engine->loadScene(end);
        frames(2);
        EXPECT_EQ(count<IntroScene>(), 0u);
    }
}

// No fighter is stored here, which is why the picture expected at the end is the first one.
TEST_F(IntroSceneTest, ASecondIntroductionWhileTheFirstLivesRemovesItself) {
    load(SceneNames::introScene);
    frames(2);
    engine->loadScene(SceneNames::arcadeScene);
    frames(2);
    engine->loadScene(SceneNames::introScene);
    frames(2);
    EXPECT_EQ(count<IntroScene>(), 1u);
    EXPECT_EQ(clipsPlayedBy("IntroScene").size(), 1u) << "the copy neither plays nor restarts the music";
    // The copy's screen still shows the campaign fighter's picture.
    EXPECT_EQ(object("image")->getComponent<engine::Image>()->sprite, find<IntroScene>()->images[0]);
}

}  // namespace
