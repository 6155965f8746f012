// The on-screen joystick: drag to input vector, clamp, direction and jump thresholds, release and landing.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/UI.h"
#include "fighter/JoyStick.h"
#include "tests/support/FighterFixture.h"

namespace {

// Drives the joystick through the engine's pointer events, so the conversion from screen to base
// is tested along with the stick itself. Positions are given in half-sizes of the base, which
// keeps the cases independent of layout and screen size.
class JoyStickTest : public FighterFixture {
protected:
    void SetUp() override {
        FighterFixture::SetUp();
        build();
        frames(1);
        // The tests reach the stick through this static handle, so without it none of them could
        // run.
        ASSERT_TRUE(JoyStick::instance);
    }
    JoyStick& stick() { return *JoyStick::instance; }
    engine::UIRect& baseRect() { return *arena.joystick->getComponent<engine::UIRect>(); }
    engine::UIRect& knobRect() { return *arena.joystick->child(0)->getComponent<engine::UIRect>(); }
    /// Screen point at (fx, fy) of the base's half-size from its centre (y up).
    engine::Vec2 at(float fx, float fy) {
        // Screen y grows downwards while fy grows upwards, hence the minus. With a base at (100,
        // 100) of size 200 by 200, (0.5, 0.5) gives x = 100 + 100 + 50 = 250 and y = 100 + 100 -
        // 50 = 150.
        const engine::UIRect::Rect r = baseRect().screenRect();
        return {r.x + r.w * 0.5f + fx * r.w * 0.5f, r.y + r.h * 0.5f - fy * r.h * 0.5f};
    }
    /// Presses at the centre and drags the same finger to (fx, fy).
    void dragTo(float fx, float fy) {
        // The finger stays down afterwards; a test that goes on to another drag must release it
        // first.
        const engine::Vec2 c = at(0, 0);
        engine->pointerDown(1, c.x, c.y);
        const engine::Vec2 p = at(fx, fy);
        engine->pointerMove(1, p.x, p.y);
    }
};

struct DragCase {
    const char* what;
    float fx, fy;          // finger, in half-sizes of the base
    // The vertical part of the drag is stored in z; y stays 0.
    float x, z;            // expected input vector
    float horizontal;      // expected Horizontal()
    bool vertical;         // expected Vertical()
};

// Horizontal() gives only the direction, so 0.02 already counts as 1. Vertical() needs z above
// 0.95 after the clamp: (0.25, 0.96) has length 0.992 and keeps its 0.96, while (0.35, 0.95) has
// length 1.012 and is scaled to z = 0.938, too low to jump.
const DragCase kDrags[] = {
    {"centre", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, false},
    {"a hair right walks at full speed", 0.02f, 0.0f, 0.02f, 0.0f, 1.0f, false},
    {"half left walks at full speed", -0.5f, 0.0f, -0.5f, 0.0f, -1.0f, false},
    {"almost straight up jumps", 0.0f, 0.96f, 0.0f, 0.96f, 0.0f, true},
    {"up but not past 0.95", 0.0f, 0.94f, 0.0f, 0.94f, 0.0f, false},
    {"up and a little right jumps and walks", 0.25f, 0.96f, 0.25f, 0.96f, 1.0f, true},
    {"up and too far right is clamped below the jump", 0.35f, 0.95f, 0.35f / std::hypot(0.35f, 0.95f),
     0.95f / std::hypot(0.35f, 0.95f), 1.0f, false},
    {"far corner is clamped to length 1", 2.0f, 2.0f, std::sqrt(0.5f), std::sqrt(0.5f), 1.0f, false},
    {"far down-left is clamped to length 1", -3.0f, -4.0f, -0.6f, -0.8f, -1.0f, false},
};

}  // namespace

TEST_F(JoyStickTest, DragsGiveTheVectorTheKnobAndTheAnswers) {
    for (const DragCase& c : kDrags) {
        SCOPED_TRACE(c.what);
        dragTo(c.fx, c.fy);
        const engine::Vec3 v = stick().inputVector;
        EXPECT_NEAR(v.x, c.x, 2e-3f);
        EXPECT_EQ(v.y, 0.0f);
        EXPECT_NEAR(v.z, c.z, 2e-3f);
        // The clamp may leave a length a rounding error above 1.
        EXPECT_LE(v.length(), 1.0f + 1e-6f);
        EXPECT_EQ(stick().Horizontal(), c.horizontal);
        EXPECT_EQ(stick().Vertical(), c.vertical);
        const engine::Vec2 size = baseRect().rectSize();
        // The knob follows the clamped vector, not the finger, so at full length it stops half a
        // base size from the centre.
        EXPECT_NEAR(knobRect().anchoredPosition.x, v.x * size.x * 0.5f, 1e-3f);
        EXPECT_NEAR(knobRect().anchoredPosition.y, v.z * size.y * 0.5f, 1e-3f);

        const engine::Vec2 p = at(c.fx, c.fy);
        // Releasing empties the vector and centres the knob, wherever the finger is. It also
        // resets the stick for the next case.
        engine->pointerUp(1, p.x, p.y);
        EXPECT_EQ(stick().inputVector, (engine::Vec3{0, 0, 0}));
        EXPECT_EQ(knobRect().anchoredPosition, (engine::Vec2{0, 0}));
    }
}

TEST_F(JoyStickTest, LandingClearsOnlyTheVerticalPart) {
    dragTo(0.25f, 0.96f);
    ASSERT_TRUE(stick().Vertical());
    // Read from the stick and not taken as 0.25, because the conversion from screen coordinates
    // rounds and the comparison below is exact.
    const float x = stick().inputVector.x;
    // The finger is still down here: the landing clears the jump while the walk goes on.
    stick().OnGroundReset();
    EXPECT_FALSE(stick().Vertical());
    EXPECT_EQ(stick().inputVector.z, 0.0f);
    EXPECT_EQ(stick().inputVector.x, x);
    EXPECT_EQ(stick().Horizontal(), 1.0f);
    const engine::Vec2 size = baseRect().rectSize();
    EXPECT_NEAR(knobRect().anchoredPosition.x, x * size.x * 0.5f, 1e-3f);
    EXPECT_EQ(knobRect().anchoredPosition.y, 0.0f);
    // Moving the finger again brings the vertical part back.
    const engine::Vec2 p = at(0.25f, 0.97f);
    engine->pointerMove(1, p.x, p.y);
    EXPECT_TRUE(stick().Vertical());
}

// The keyboard is used only while the vector has no horizontal part. With D held and the knob
// slightly left, the result is -1, not 1 or a sum.
TEST_F(JoyStickTest, WithoutHorizontalPartTheKeyboardAxisWalks) {
    EXPECT_EQ(stick().Horizontal(), 0.0f);
    engine::Input::injectKey("D", true);
    EXPECT_EQ(stick().Horizontal(), 1.0f);
    dragTo(-0.1f, 0.0f);
    EXPECT_EQ(stick().Horizontal(), -1.0f);  // the knob wins over the axis
    // Releases the injected key so that it does not stay pressed for later tests.
    engine::Input::injectKey("D", false);
}

TEST_F(JoyStickTest, APositionThatCannotBeConvertedLeavesTheInputAlone) {
    // A joystick outside any canvas has nothing to convert through.
    engine::GameObject& loose = world().createObject("LooseStick");
    loose.addComponent<engine::UIRect>();
    auto& other = loose.addComponent<JoyStick>();
    other.inputVector = {0.5f, 0.0f, 0.5f};
    // Called directly, since this loose stick is not the one the engine's pointer events are aimed
    // at. The old vector must stay as it was, not drop to zero.
    other.onDrag(engine::PointerEvent{3, {10.0f, 10.0f}, nullptr});
    EXPECT_EQ(other.inputVector, (engine::Vec3{0.5f, 0.0f, 0.5f}));
}

// The first stick keeps the handle for as long as it lives. Once it is destroyed the handle turns
// empty, and the second, though still alive, does not take over.
TEST_F(JoyStickTest, ASecondLiveJoystickDoesNotReplaceTheFirst) {
    JoyStick* first = JoyStick::instance.get();
    engine::GameObject& second = world().createObject("SecondStick");
    second.addComponent<JoyStick>();
    frames(1);
    EXPECT_EQ(JoyStick::instance.get(), first);
    world().destroy(*arena.joystick);
    frames(1);
    EXPECT_FALSE(JoyStick::instance);  // an ended joystick counts as empty
}

TEST_F(JoyStickTest, AReloadedArenaRegistersItsNewJoystick) {
    // SetUp has already built one arena, so this second build replaces a registered joystick. The
    // handle must follow to the new one, which works only if the old stick no longer counts as
    // live.
    build();
    ASSERT_TRUE(JoyStick::instance);
    EXPECT_EQ(JoyStick::instance.get(), arena.joystick->getComponent<JoyStick>());
}
