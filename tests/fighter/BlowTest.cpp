// One real blow end to end: the attack request, the animation's own hit-window events, the fist or foot
// box meeting the other's body through the physics, and the damage.
#include <gtest/gtest.h>

#include <string>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "fighter/PoseFollower.h"
#include "match/CharacterSounds.h"
#include "tests/support/FighterFixture.h"

namespace {

// One row per blow; byPlayer picks the attacker, and the other fighter is the one that must lose
// health.
struct BlowCase {
    const char* what;
    bool leg;
    bool byPlayer;
    // Distance between the two fighters' origins, split evenly about x = 0: 3.7 puts them at -1.85
    // and 1.85.
    float distance;
};

// MovementTest shows that walking in stops below 3.7, so these rows strike from that limit and
// from a little farther out.
const BlowCase kBlows[] = {
    {"player's fist at 3.7", false, true, 3.7f},   {"player's leg at 3.7", true, true, 3.7f},
    {"computer's fist at 3.7", false, false, 3.7f}, {"computer's leg at 3.7", true, false, 3.7f},
    {"player's fist at 3.89", false, true, 3.89f},  {"computer's leg at 3.89", true, false, 3.89f},
};

class BlowTest : public FighterFixture {};

}  // namespace

TEST_F(BlowTest, OneBlowLandsOnceAndCostsTwo) {
    for (const BlowCase& c : kBlows) {
        SCOPED_TRACE(c.what);
        TestArenaConfig config;
        config.playerX = -c.distance * 0.5f;
        config.aiX = c.distance * 0.5f;
        build(config);
        // The fight is not running, so neither side walks or decides; requested attacks still start.
        CharacterSounds::gamestarts = false;
        // Six frames let both fighters land before the blow is requested.
        frames(6);
        // Every draw gives its lower bound, so random choices come out the same on each run.
        engine::Random::setSource([](int lo, int) { return lo; });
        CharacterMovement& attacker = c.byPlayer ? player() : ai();
        CharacterMovement& target = c.byPlayer ? ai() : player();
        ASSERT_NEAR(ai().positionCheck->worldPosition().x - player().positionCheck->worldPosition().x, c.distance,
                    1e-5f);
        // The arena is rebuilt for each case within one test, so hits are counted as a difference
        // from here and not as a total.
        const size_t hitsBefore = traced("hit").size();
        (c.leg ? attacker.legattack : attacker.attackfist) = true;
        seconds(0.05f);
        EXPECT_EQ(attacker.anim->currentState(), c.leg ? "LegKick" : "FistAttack");
        // 0.8 s after the request the whole blow must be over: window opened and closed, damage
        // dealt, attacker back in Idle.
        seconds(0.75f);
        EXPECT_EQ(target.health, 98.0f);
        EXPECT_EQ(attacker.health, 100.0f);
        EXPECT_EQ(traced("hit").size() - hitsBefore, 1u);
        // The names differ by one letter: legcolider and fistcolider are the open-window flags,
        // legcollider and fistcollider the physics boxes. Both must be closed.
        EXPECT_FALSE(c.leg ? attacker.legcolider : attacker.fistcolider);
        EXPECT_FALSE((c.leg ? attacker.legcollider : attacker.fistcollider)->enabled());
        EXPECT_EQ(attacker.anim->currentState(), "Idle");
    }
}

TEST_F(BlowTest, ABlockedBlowCostsNothing) {
    TestArenaConfig config;
    config.playerX = -1.85f;
    config.aiX = 1.85f;
    build(config);
    CharacterSounds::gamestarts = false;
    frames(6);
    ai().block = true;
    player().attackfist = true;
    seconds(0.8f);
    EXPECT_EQ(ai().health, 100.0f);
    EXPECT_TRUE(traced("hit").empty());
    // The block effect lives for 1.5 s, so it is still there 0.8 s after the request.
    EXPECT_NE(world().find("BlockEffect(Clone)"), nullptr);
}

namespace {

struct SpecialCase {
    const char* what;
    int fighter;
    float distance;
    float damage;  // to the computer's fighter
    // True for a projectile that leaves the hand, false for a weapon that stays with the fighter
    // and strikes while it is shown.
    bool thrown;
};

// Thrown weapons start 6.0 apart so that they have to fly; held ones start at 3.7, within reach.
const SpecialCase kSpecials[] = {
    {"a thrown projectile flies across and hits", 0, 6.0f, 8.0f, true},
    {"the special fighter's projectile hits harder", 14, 6.0f, 10.0f, true},
    {"NiaRo's staff hits while shown", 3, 3.7f, 8.0f, false},
    {"WilBro's hammer hits while shown", 8, 3.7f, 8.0f, false},
};

}  // namespace

TEST_F(BlowTest, TheSpecialAnimationReleasesAndTheHitLands) {
    for (const SpecialCase& c : kSpecials) {
        SCOPED_TRACE(c.what);
        TestArenaConfig config;
        config.player = c.fighter;
        config.playerX = -c.distance * 0.5f;
        config.aiX = c.distance * 0.5f;
        build(config);
        CharacterSounds::gamestarts = false;
        frames(6);
        const size_t hitsBefore = traced("hit").size();
        player().startSpecialAttack();
        // Long enough for the animation, the release, the flight and the hit.
        seconds(1.5f);
        EXPECT_EQ(ai().health, 100.0f - c.damage);
        EXPECT_EQ(traced("hit").size() - hitsBefore, 1u);
        // Throwing clears attackwep, while a held weapon leaves it set.
        EXPECT_EQ(player().attackwep, !c.thrown);
        if (!c.thrown) {
            // Only fighters 3 and 8 have unthrown rows, so a two-way choice is enough; another
            // held weapon in the table needs its own branch here.
            const engine::Handle& held = c.fighter == 3 ? player().EzoWep : player().NemboWep;
            ASSERT_TRUE(held);
            EXPECT_FALSE(held->activeSelf());  // hidden again at the end of the animation
        }
        bool projectileLeft = false;
        // A projectile in flight has no parent, so the parent test passes over weapons still
        // attached to a fighter.
        world().forEachObject([&](engine::GameObject& o) {
            if (o.tag() == "Weapon" && !o.parent()) projectileLeft = true;
        });
        EXPECT_FALSE(projectileLeft);
    }
}

TEST_F(BlowTest, AProjectileMeetingTheBodyAndAnOpenFistAtOnceStrikesOnce) {
    build();
    CharacterSounds::gamestarts = false;
    frames(6);
    // Hold the computer's fist box flush with the front of its body, at the height of the throw, its
    // window open: the projectile enters both boxes in the same physics step.
    ai().gameObject().getComponent<PoseFollower>()->setEnabled(false);
    ai().fist->setLocalPosition({-0.45f, player().hand->worldPosition().y, 0.0f});
    // The window closes once its elapsed time reaches this total, normally a tenth of a second;
    // 100 keeps it open for the whole flight.
    ai().fisttotaltime = 100.0f;
    ai().enablefistcollider();
    frames(1);
    // The flag and the direct call release the projectile at once, without playing the special
    // animation.
    player().attackwep = true;
    player().AttackWepFunction();
    seconds(1.5f);
    // One strike of 8 leaves 92; counting both boxes would leave 84.
    EXPECT_EQ(ai().health, 92.0f);
    EXPECT_EQ(traced("hit").size(), 1u);
}
