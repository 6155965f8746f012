// The arena's side walls, measured from the main camera at two aspect ratios.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "fighter/CharacterMovement.h"
#include "match/Borders.h"
#include "tests/support/MatchFixture.h"

namespace {

// Builds a fight at a chosen window size and checks the side walls against the picture the main
// camera shows, then has a fighter walk into one. The expected edge is worked out from the aspect
// ratio alone, so both tests compare the scene with plain arithmetic. The walls are read only
// after one frame has run.
class BordersTest : public MatchFixture {};

TEST_F(BordersTest, WallsStandJustOutsideTheViewAtEveryAspectRatio) {
    struct Case {
        int width, height;
        float halfWidth;  // world units, the camera showing 10 units of height
    };
    // Half the width is 10 times the aspect ratio over 2: about 8.89 units at 16:9 and 11.67 at
    // 21:9.
    const Case cases[] = {{1280, 720, 10.0f * 16 / 9 / 2}, {2520, 1080, 10.0f * 21 / 9 / 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        restartEngine(c.width, c.height);
        seedNormal(0, 1);
        build();
        frames(1);
        Borders* borders = engine->world().findAll<Borders>().front();
        EXPECT_NEAR(borders->screenSize.x, c.halfWidth, 1e-3f);
        EXPECT_NEAR(borders->screenSize.y, 5.0f, 1e-3f);
        engine::GameObject* right = borders->rightCollider.get();
        engine::GameObject* left = borders->leftCollider.get();
        ASSERT_TRUE(right && left);
        EXPECT_EQ(right->name(), "RightCollider");
        EXPECT_EQ(left->name(), "LeftCollider");
        EXPECT_EQ(right->parent(), &borders->gameObject());
        // A wall scaled to 4 units reaches 2 either side of its centre, so at 16:9 a centre at
        // 10.89 puts its inner face on the edge at 8.89.
        EXPECT_NEAR(right->worldPosition().x, c.halfWidth + 2.0f, 1e-3f);
        EXPECT_NEAR(left->worldPosition().x, -c.halfWidth - 2.0f, 1e-3f);
        EXPECT_NEAR(right->worldPosition().y, 0.0f, 1e-4f);
        EXPECT_EQ(right->localScale(), (engine::Vec3{4.0f, 10.0f, 4.0f}));
        EXPECT_FALSE(right->getComponent<engine::BoxCollider2D>()->isTrigger);
        EXPECT_EQ(borders->topCollider.get(), nullptr);
        EXPECT_EQ(borders->bottomCollider.get(), nullptr);
    }
}

TEST_F(BordersTest, AFighterWalkingAwayStopsAtTheEdgeOfThePicture) {
    seedNormal(0, 1);
    build();
    frames(1);
    engine::Input::injectKey("A", true);
    seconds(5.0f);
    engine::Input::injectKey("A", false);
    const float x = player().gameObject().worldPosition().x;
    // The left edge is at about -8.89, so the fighter must end between -8.99 and -7.89.
    EXPECT_GT(x, -10.0f * 16 / 9 / 2 - 0.1f);
    EXPECT_LT(x, -10.0f * 16 / 9 / 2 + 1.0f) << "it reached the wall";
}

}  // namespace
