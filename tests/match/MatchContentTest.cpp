// The fight scene makes everything it shows before its first frame: nothing is drawn during the match
// (pause, blows, throws, the end panel), and a second load of the scene reuses what the first one made.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio/Sounds.h"
#include "engine/Audio.h"
#include "engine/ContentList.h"
#include "engine/ContentPreparer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Render.h"
#include "engine/UI.h"
#include "fighter/CharacterMovement.h"
#include "match/CharacterSounds.h"
#include "match/GameManager.h"
#include "match/GameScene.h"
#include "tests/support/MatchFixture.h"

namespace {

class MatchContent : public MatchFixture {
protected:
    /// The fixture's headless engine, but preparing content as a window does.
    void preparingEngine(int width = 1280, int height = 720) {
        engine.reset();
        engine::EngineConfig config;
        config.headless = true;
        config.prepareContent = true;
        config.width = width;
        config.height = height;
        engine = std::make_unique<engine::Engine>(config);
        ASSERT_TRUE(engine->init());
        registerMatchScenes(*engine);
    }

    /// Whether every picture the shown objects hold has been made.
    bool everyShownPictureMade() const {
        bool all = true;
        engine->world().forEachObject([&](engine::GameObject& o) {
            if (!o.activeInHierarchy()) return;
            if (auto* image = o.getComponent<engine::Image>(); image && image->sprite && !image->sprite->drawn())
                all = false;
            if (auto* r = o.getComponent<engine::SpriteRenderer>(); r && r->sprite && !r->sprite->drawn()) all = false;
        });
        return all;
    }
};

TEST_F(MatchContent, NothingIsDrawnDuringTheMatchAndTheEndPanel) {
    preparingEngine();
    seedNormal(2, 14);
    build();
    frames(1);
    EXPECT_TRUE(everyShownPictureMade());
    const long long afterLoad = engine::Sprite::generatorRuns();

    untilFightBegins();
    ASSERT_TRUE(tap("pauseplaybtn"));
    frames(2);
    ASSERT_TRUE(tap("pauseplaybtn"));
    // Blows and a throw spawn effects and a projectile from templates.
    for (int i = 0; i < 4; ++i) {
        player().attackfist = true;
        frames(20);
    }
    tap("specialattackbtn");
    frames(60);
    knockOut(true);
    seconds(6.0f);
    ASSERT_TRUE(visible("gameovernormal") || visible("pauseendpanel"));
    ASSERT_TRUE(engine->screenshot(dataDir + "/end.png"));
    EXPECT_TRUE(everyShownPictureMade());
    EXPECT_EQ(engine::Sprite::generatorRuns(), afterLoad) << "a picture was drawn during play";
}

// Drawn every frame as a window draws it, the end panel comes up without making a text picture: its
// labels were made after the load, and the result's words once the result was known, while the closing
// lines played.
TEST_F(MatchContent, TheEndPanelComesUpWithoutMakingItsTexts) {
    struct Case {
        const char* name;
        bool arcade;
        bool playerWins;
        const char* panel;
        const char* words;
    };
    const Case cases[] = {
        {"a Normal match won", false, true, "gameovernormal", "VICTORY"},
        {"an arcade fight won", true, true, "gameoverarcade", "VICTORY"},
        {"an arcade fight lost", true, false, "gameoverarcade", "DEFEAT"},
    };
    preparingEngine(480, 270);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.arcade)
            seedArcade(3, 5, "FightTwo", "ON");
        else
            seedNormal(3, 5, "ON");
        build();
        untilFightBegins();
        frames(60);
        knockOut(c.playerWins);
        const auto shownFrame = [&] {
            const long long before = engine::Text::picturesMade();
            engine->runFrame(kFrame);
            engine->render();
            return engine::Text::picturesMade() - before;
        };
        int waited = 0;
        long long arriving = -1;
        while (waited < 60 * 20) {
            const long long made = shownFrame();
            if (visible(c.panel)) {
                arriving = made;
                break;
            }
            ++waited;
        }
        ASSERT_TRUE(visible(c.panel));
        EXPECT_GT(waited, 1) << "the closing lines play before the panel";
        EXPECT_EQ(arriving, 0);
        EXPECT_EQ(shownFrame(), 0) << "the frame its words show in";
        const auto* words = object(std::string("resultCaption") + (c.arcade ? "Arcade" : "Normal"));
        ASSERT_NE(words, nullptr);
        EXPECT_EQ(words->getComponent<engine::Text>()->text, c.words);
    }
}

TEST_F(MatchContent, ASecondLoadOfTheSceneDrawsNothingAgain) {
    preparingEngine();
    seedNormal(4, 6);
    build();
    frames(2);
    const long long afterFirst = engine::Sprite::generatorRuns();
    engine->loadScene("GameScene");
    frames(3);
    EXPECT_EQ(engine::Sprite::generatorRuns(), afterFirst) << "the same fighters and arena come from the cache";
    EXPECT_TRUE(everyShownPictureMade());
}

// The clips a load makes: the bank's effects, the fighters' swing, both fighters' voice lines and the one
// fight piece this pair plays, not the other (and no voice of a third fighter); with the sound off, none.
TEST_F(MatchContent, TheLoadListsTheEffectsAndOnlyTheFightMusicThatWillPlay) {
    struct Case {
        int player, opponent;
        bool special;
        bool arcade;
        const char* sound;
    };
    for (const Case c : {Case{2, 14, true, false, "ON"}, Case{3, 5, false, false, "ON"}, Case{6, 9, false, true, "ON"},
                         Case{3, 5, false, false, "OFF"}}) {
        SCOPED_TRACE(std::to_string(c.player) + " v " + std::to_string(c.opponent) + (c.arcade ? " arcade" : "") + " sound " + c.sound);
        if (c.arcade)
            seedArcade(c.player, c.opponent, "FightTwo", c.sound);
        else
            seedNormal(c.player, c.opponent, c.sound);
        build();
        frames(1);
        engine::ContentList content;
        engine->world().forEachObject([&](engine::GameObject& o) {
            if (o.activeInHierarchy()) engine::ContentPreparer::collectTree(o, content);
        });
        const Sounds* bank = Sounds::instance.get();
        ASSERT_NE(bank, nullptr);
        auto listed = [&](const engine::ClipRef& clip) {
            for (const auto& c : content.clips())
                if (c == clip) return true;
            return false;
        };
        const bool on = std::string(c.sound) == "ON";
        EXPECT_EQ(listed(bank->punch[1]), on);
        EXPECT_EQ(listed(bank->block), on);
        EXPECT_EQ(listed(bank->aplause), on);
        EXPECT_EQ(listed(bank->zaroviaBackground), on && c.special);
        EXPECT_EQ(listed(bank->background), on && !c.special);
        EXPECT_FALSE(listed(bank->gunshot)) << "no part of the game plays it";
        const CharacterMovement* fighter = find<CharacterMovement>();
        ASSERT_NE(fighter, nullptr);
        EXPECT_EQ(listed(fighter->audioClips.at("swing")), on);
        const CharacterSounds* voices = find<CharacterSounds>();
        ASSERT_NE(voices, nullptr);
        for (const auto* lines : {&voices->charstart, &voices->charwin, &voices->charlose}) {
            EXPECT_EQ(listed(lines->at(c.player)), on);
            EXPECT_EQ(listed(lines->at(c.opponent)), on);
            EXPECT_FALSE(listed(lines->at(0))) << "a fighter not in this fight";
        }
        engine->loadScene("FirstScene");
        frames(1);
    }
}

}  // namespace
