// The health bars and special charge gauges.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/UI.h"
#include "fighter/CharacterMovement.h"
#include "match/GameManager.h"
#include "match/HealthManager.h"
#include "tests/support/MatchFixture.h"

namespace {

// Reads the fill of the health and charge gauges after a known number of frames and compares it
// with the fighters' state. Each test starts from a built match that has already run two frames,
// then writes health, flags or pointers directly and steps on. The gauges follow a little each
// frame, so the frame counts decide the expected values.
class GaugesTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        seedNormal(0, 1);
        build();
        frames(2);
    }
    float fill(const char* gauge) const { return object(gauge)->getComponent<engine::Image>()->fillAmount(); }
};

TEST_F(GaugesTest, StartFullAndTheOpponentBarFillsFromTheRight) {
    for (const char* g : {"playerhlt", "AiHlt", "specialPlayer", "specialAi"}) EXPECT_FLOAT_EQ(fill(g), 1.0f) << g;
    EXPECT_FALSE(object("playerhlt")->getComponent<engine::Image>()->fillFromEnd);
    EXPECT_TRUE(object("AiHlt")->getComponent<engine::Image>()->fillFromEnd);
    EXPECT_EQ(object("AiHlt")->getComponent<engine::Image>()->fillMethod, engine::FillMethod::Horizontal);
}

TEST_F(GaugesTest, ABarDrainsOneHundredthAFrameAndStops) {
    player().health = 98.0f;
    frames(1);
    EXPECT_NEAR(fill("playerhlt"), 0.99f, 1e-4f);
    frames(1);
    EXPECT_NEAR(fill("playerhlt"), 0.98f, 1e-4f);
    frames(10);
    // The steps of 0.01 are added up in floats, so at 0.98 one more step may or may not be taken.
    EXPECT_GE(fill("playerhlt"), 0.97f - 1e-4f) << "rests at most 0.01 below the health fraction";
    EXPECT_LE(fill("playerhlt"), 0.98f + 1e-4f);
    EXPECT_FLOAT_EQ(fill("AiHlt"), 1.0f);
}

TEST_F(GaugesTest, AKnockedOutBarDrainsToEmptyEvenWhilePausedOrOver) {
    ai().health = -6.0f;
    GameManager::pause = true;
    // Fifty steps of 0.01 take the bar from 1 to about 0.5; the next 60 are more than the rest
    // needs, and it stops at 0 despite the negative health.
    frames(50);
    EXPECT_NEAR(fill("AiHlt"), 0.5f, 0.011f);
    GameManager::pause = false;
    GameManager::gameEnd = true;
    frames(60);
    EXPECT_FLOAT_EQ(fill("AiHlt"), 0.0f);
}

TEST_F(GaugesTest, ChargeGaugeEmptiesOnASpecialAndRefillsJustShortOfFull) {
    gm().SpecialAbilityAttackBtn();
    ASSERT_FALSE(player().specialready);
    frames(1);
    EXPECT_LT(fill("specialPlayer"), 0.01f);
    seconds(5.0f);
    EXPECT_NEAR(fill("specialPlayer"), player().specialtimer(), 0.01f);
    EXPECT_NEAR(fill("specialPlayer"), 0.5f, 0.03f);
    seconds(6.0f);
    EXPECT_LT(fill("specialPlayer"), 1.0f);
    EXPECT_GT(fill("specialPlayer"), 0.99f);
}

TEST_F(GaugesTest, NothingMovesWithoutBothFighters) {
    // One missing fighter holds both bars: otherwise five frames would bring the player's to 0.95.
    HealthManager::Ai = nullptr;
    player().health = 50.0f;
    frames(5);
    EXPECT_FLOAT_EQ(fill("playerhlt"), 1.0f);
}

}  // namespace
