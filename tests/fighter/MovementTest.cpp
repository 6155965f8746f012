// The fighter body: walking limit, stillness rules, jumping and landing, facing, match gates.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "fighter/JoyStick.h"
#include "match/CharacterSounds.h"
#include "match/GameManager.h"
#include "tests/support/FighterFixture.h"

namespace {

class MovementTest : public FighterFixture {
protected:
    /// Builds the arena with the computer's fighter inert (it neither moves nor decides) and lets both land.
    void buildStill(float playerX, float aiX) {
        TestArenaConfig config;
        config.playerX = playerX;
        config.aiX = aiX;
        build(config);
        ai().AiOrPlayer = "Inert";
        CharacterSounds::gamestarts = true;
        frames(6);
        ASSERT_TRUE(player().OnGround);
    }
    float vx() const { return player().rb->velocity().x; }
    float vy() const { return player().rb->velocity().y; }
};

struct WalkCase {
    const char* what;
    float aiX;        // the player stands at 0; positionCheck sits at the fighter's origin
    float movementX;
    bool walks;
};

const WalkCase kWalks[] = {
    {"exactly 3.7 away still walks in", 3.7f, 1.0f, true},
    {"3.69 away stops", 3.69f, 1.0f, false},
    {"far away walks in", 9.0f, 1.0f, true},
    {"3.69 away may walk away", 3.69f, -1.0f, true},
    {"2 away may walk away", 2.0f, -1.0f, true},
    {"half input walks at half speed", 9.0f, 0.5f, true},
};

}  // namespace

TEST_F(MovementTest, WalkingTowardsTheOtherStopsBelow3Point7) {
    for (const WalkCase& c : kWalks) {
        SCOPED_TRACE(c.what);
        buildStill(0.0f, c.aiX);
        ASSERT_EQ(ai().positionCheck->worldPosition().x - player().positionCheck->worldPosition().x, c.aiX);
        player().movementX = c.movementX;
        player().MovementFunction();
        EXPECT_EQ(vx(), c.walks ? player().speed * c.movementX : 0.0f);
    }
}

TEST_F(MovementTest, TheJoystickWalksThePlayerUntilTheLimit) {
    buildStill(-3.0f, 3.0f);
    JoyStick::instance->inputVector = {0.3f, 0.0f, 0.0f};
    seconds(3.0f);
    const float d = ai().positionCheck->worldPosition().x - player().positionCheck->worldPosition().x;
    EXPECT_LT(d, 3.7f);
    EXPECT_GT(d, 3.7f - player().speed * 0.02f - 1e-4f);  // stopped within one step of the limit
    EXPECT_EQ(vx(), 0.0f);
    EXPECT_EQ(player().anim->getFloat("Walk"), 1.0f);  // any knob displacement is full input
}

TEST_F(MovementTest, CentredJoystickHoldsThePlayerStill) {
    buildStill(-3.0f, 3.0f);
    player().rb->setVelocity({2.0f, 0.0f});
    frames(3);
    EXPECT_EQ(vx(), 0.0f);
}

TEST_F(MovementTest, BlockingHoldsStillAndPreventsJumping) {
    buildStill(-3.0f, 5.0f);
    player().block = true;
    JoyStick::instance->inputVector = {0.0f, 0.0f, 1.0f};
    frames(10);
    EXPECT_FALSE(player().Jump);
    EXPECT_TRUE(player().OnGround);
    EXPECT_EQ(vx(), 0.0f);
    JoyStick::instance->inputVector = {-1.0f, 0.0f, 0.0f};
    frames(3);
    EXPECT_EQ(player().movementX, -1.0f);  // input still follows the joystick
    EXPECT_EQ(vx(), 0.0f);
    EXPECT_EQ(player().anim->getFloat("Walk"), 1.0f);
}

TEST_F(MovementTest, AJumpKeepsItsTakeOffSpeedAndOnePushGivesOneJump) {
    buildStill(-6.0f, 6.0f);
    const float speed = player().speed;
    // Up and a little right: walks and jumps at once.
    JoyStick::instance->inputVector = {0.25f, 0.0f, 0.96f};
    int takeOffs = 0;
    bool wasOnGround = true;
    float peakVy = 0.0f;
    engine->afterPhysicsStep = [&] {
        if (wasOnGround && !player().OnGround) {
            ++takeOffs;
            peakVy = vy();
        }
        wasOnGround = player().OnGround;
    };
    frames(2);
    ASSERT_FALSE(player().OnGround);
    EXPECT_TRUE(player().Jump);
    EXPECT_TRUE(player().anim->getBool("Jump"));
    EXPECT_TRUE(player().anim->getBool("Jumping"));
    EXPECT_NEAR(peakVy, player().JumpForce, player().JumpForce * 0.1f);
    // Let go in the air: the horizontal speed of the take-off carries on.
    JoyStick::instance->inputVector = {-1.0f, 0.0f, 0.0f};
    frames(10);
    EXPECT_FALSE(player().OnGround);
    EXPECT_FLOAT_EQ(vx(), speed);
    // Hold the knob up through landing: it is cleared on landing and does not jump again.
    JoyStick::instance->inputVector = {0.0f, 0.0f, 1.0f};
    seconds(3.0f);
    EXPECT_TRUE(player().OnGround);
    EXPECT_FALSE(player().Jump);
    EXPECT_EQ(JoyStick::instance->inputVector.z, 0.0f);
    EXPECT_EQ(takeOffs, 1);
    // Moving the finger again jumps again.
    JoyStick::instance->inputVector = {0.0f, 0.0f, 1.0f};
    frames(3);
    EXPECT_EQ(takeOffs, 2);
    engine->afterPhysicsStep = nullptr;
}

TEST_F(MovementTest, FacingComesFromTheScale) {
    buildStill(-3.0f, 3.0f);
    EXPECT_TRUE(player().faceright);
    EXPECT_FALSE(ai().faceright);
}

TEST_F(MovementTest, PauseAndEndHoldBothFightersStill) {
    for (bool* flag : {&GameManager::pause, &GameManager::gameEnd}) {
        buildStill(-6.0f, 6.0f);
        JoyStick::instance->inputVector = {1.0f, 0.0f, 0.0f};
        frames(5);
        ASSERT_NE(vx(), 0.0f);
        *flag = true;
        frames(2);
        EXPECT_EQ(vx(), 0.0f);
        EXPECT_EQ(player().movementX, 0.0f);
        EXPECT_EQ(player().anim->getFloat("Walk"), 0.0f);
        *flag = false;
    }
}

TEST_F(MovementTest, TheComputerNeverJumps) {
    TestArenaConfig config;
    build(config);
    CharacterSounds::gamestarts = true;
    JoyStick::instance->inputVector = {0.0f, 0.0f, 1.0f};
    seconds(1.0f);
    EXPECT_FALSE(ai().Jump);
    EXPECT_FALSE(ai().anim->getBool("Jump"));
    EXPECT_TRUE(ai().OnGround);
}
