#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "arcade/ArcadeManager.h"
#include "arcade/ArcadeScenes.h"
#include "arcade/GameServicesClient.h"
#include "data/SceneNames.h"
#include "engine/World.h"
#include "tests/arcade/FakeServicesClient.h"
#include "tests/support/MatchFixture.h"

/// The ladder screen "ArcadeScene" in a headless engine with its own store, the match and the menu as
/// stand-ins (so a test sees which scene a handler loaded), and a fake services client as the platform's.
class ArcadeFixture : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        registerArcadeScenes(*engine);
        engine->registerScene(SceneNames::gameScene, [](engine::World& w) { w.createObject("StandIn"); });
        auto client = std::make_unique<FakeServicesClient>();
        fake = client.get();
        GameServicesClient::setPlatform(std::move(client));
    }
    void TearDown() override {
        GameServicesClient::setPlatform(nullptr);
        MatchFixture::TearDown();
    }

    /// Stores the campaign fighter, the sound setting and the given fight times.
    void seedLadder(int fighter, std::initializer_list<std::pair<const char*, float>> times,
                    const std::string& sound = "OFF") {
        store->setInt("ArcadeFighterChoose", fighter);
        store->setString("SoundOFFON", sound);
        for (const auto& [key, seconds] : times) store->setFloat(key, seconds);
    }
    /// Nine won fights of `each` seconds.
    void seedComplete(int fighter, float each = 10.0f, const std::string& sound = "OFF") {
        seedLadder(fighter, {}, sound);
        for (const char* key : {"FightOne", "FightTwo", "FightThree", "FightFour", "FightFive", "FightSix",
                                "FightSeven", "FightEight", "FightNine"})
            store->setFloat(key, each);
    }
    /// Builds the ladder screen and runs its first frame (the start steps).
    void enter() {
        engine->loadSceneNow(SceneNames::arcadeScene);
        frames(1);
    }
    ArcadeManager& arcade() const { return *engine->world().findAll<ArcadeManager>().front(); }
    /// What the fake client was asked after the services object's start (initialize .. sign-in).
    std::vector<std::string> reports() const {
        std::vector<std::string> out;
        for (const std::string& c : fake->calls)
            if (c != "initialize" && c != "activate" && c != "isSignedIn" && c != "signIn") out.push_back(c);
        return out;
    }
    std::string imageName(const std::string& object) const {
        auto* image = this->object(object)->getComponent<engine::Image>();
        return image && image->sprite ? image->sprite->name() : "";
    }

    FakeServicesClient* fake = nullptr;
};
