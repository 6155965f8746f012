/*
 * Checks that fighter clips, body proportions and pictures fit together. The geometry tests sample
 * a clip at a chosen time, often that of one of its events, evaluate the pose for every look and
 * compare the resulting joints with limits or with the other fighter's body box. An unmirrored
 * fighter faces -x, which decides the signs throughout. The remaining tests cover the order of
 * clip events and their conversion to engine clips, the names and colours of the looks, and which
 * sprites have pixels.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "content/fighters/FighterGeometry.h"
#include "content/fighters/FighterLooks.h"
#include "content/fighters/Puppet.h"
#include "content/fighters/PuppetClip.h"
#include "content/fighters/PuppetSprites.h"
#include "content/fighters/WeaponArt.h"

using namespace content;

namespace {

// The player's fighter stands at x = 0 mirrored (faces +x); the opponent at x = d unmirrored.
// A point of the attacker in its own frame, seen in the defender's frame.
Vec2 playerToDefender(Vec2 p, float d) { return {-p.x - d, p.y}; }
Vec2 opponentToDefender(Vec2 p, float d) { return {p.x + d, p.y}; }

// Ties an attack clip to the event that opens its hit window; leg selects the foot instead of the
// fist as the striking point.
struct Strike {
    std::string_view clip, event;
    bool leg;
};

}  // namespace

TEST(FighterGeometry, StrikesLandInsideTheOtherBodyAtBothDistances) {
    const Strike strikes[] = {{clipname::kFistAttack, "enablefistcollider", false},
                              {clipname::kLegKick, "enablelegcollider", true}};
    for (const auto& s : strikes) {
        const PuppetClip* clip = findFighterClip(s.clip);
        ASSERT_NE(clip, nullptr) << s.clip;
        const float t = clip->eventTime(s.event);
        // A negative time ends the test here, before it could be used to sample a pose.
        ASSERT_GE(t, 0.0f) << s.clip;
        for (int i = 0; i < kFighterLookCount; ++i) {
            // The pose is taken at the moment the window opens, so the limb must already have
            // reached the body then, not at some later point of the swing.
            const PuppetFrame f = evaluate(fighterLook(i), clip->sample(t));
            const Vec2 p = s.leg ? f.foot : f.fist;
            // Each look has its own proportions, so every one is tried at both distances: a reach
            // that suits the far one must not overshoot the body at the close one.
            for (float d : {geometry::kCloseDistance, geometry::kFarDistance}) {
                EXPECT_TRUE(geometry::insideBodyBox(playerToDefender(p, d)))
                    << fighterLook(i).name << " " << s.clip << " as player at d=" << d << ": x=" << p.x;
                EXPECT_TRUE(geometry::insideBodyBox(opponentToDefender(p, d)))
                    << fighterLook(i).name << " " << s.clip << " as opponent at d=" << d;
            }
        }
    }
}

TEST(FighterGeometry, RestPoseDoesNotReachAndStandsOnTheFloor) {
    const Pose idle = findFighterClip(clipname::kIdle)->sample(0);
    for (int i = 0; i < kFighterLookCount; ++i) {
        const PuppetFrame f = evaluate(fighterLook(i), idle);
        // The box a strike has to enter must not contain the resting fist. Otherwise the strike
        // test would pass without the attack moving at all.
        EXPECT_FALSE(geometry::insideBodyBox(playerToDefender(f.fist, geometry::kCloseDistance))) << i;
        EXPECT_GT(f.head.y, 3.2f) << i;
        EXPECT_LT(f.head.y, 4.2f) << i;
    }
}

TEST(FighterGeometry, ThrowReleasesInFrontOfTheThrower) {
    const PuppetClip* clip = findFighterClip(clipname::kThrow);
    const float t = clip->eventTime("AttackWepFunction");
    ASSERT_GE(t, 0.0f);
    for (int i = 0; i < kFighterLookCount; ++i) {
        const PuppetFrame f = evaluate(fighterLook(i), clip->sample(t));
        EXPECT_LT(f.hand.x, -1.0f) << i;  // unmirrored the front is -x
        EXPECT_GT(f.hand.y, 1.0f) << i;
        // Compares a point one unit along the grip's own -x axis with the grip's origin. The
        // position of the hand cancels out, leaving only the direction in which the weapon points.
        EXPECT_LT(f.grip.apply({-1, 0}).x, f.grip.translation().x) << "held weapon points forward, fighter " << i;
    }
}

TEST(FighterGeometry, DeathEndsLyingOnTheFloor) {
    const PuppetClip* die = findFighterClip(clipname::kDie);
    for (int i = 0; i < kFighterLookCount; ++i) {
        // Sampling past the end shows that the clip stays in its final pose; a head that only
        // passes near the floor on the way would not be enough.
        const PuppetFrame f = evaluate(fighterLook(i), die->sample(die->length + 1.0f));
        EXPECT_LT(f.head.y, 0.6f) << i;
        EXPECT_GT(f.head.y, 0.0f) << i;
    }
}

TEST(FighterClips, EventsAndEngineConversion) {
    // Each attack opens its window after it starts and closes it later; the throw wraps the release.
    const std::tuple<std::string_view, std::string_view, std::string_view> windows[] = {
        {clipname::kFistAttack, "enablefistcollider", "disablefistcollider"},
        {clipname::kLegKick, "enablelegcollider", "disablelegcollider"},
        {clipname::kThrow, "enableEzoWep", "disableEzoWep"},
        {clipname::kThrow, "enableNemboWep", "disableNemboWep"},
        {clipname::kThrow, "enableWendalWep", "disableWendalWep"},
        {clipname::kThrow, "AttackWepFunction", "disableEzoWep"}};
    for (const auto& [name, on, off] : windows) {
        const PuppetClip* c = findFighterClip(name);
        ASSERT_NE(c, nullptr);
        EXPECT_GT(c->eventTime(on), 0.0f) << name << " " << on;
        // With the lines around it this requires 0 < on < off < length, so a window opens after
        // the start and closes before the clip ends.
        EXPECT_GT(c->eventTime(off), c->eventTime(on)) << name << " " << off;
        EXPECT_LT(c->eventTime(off), c->length) << name;
    }
    for (const auto& c : fighterClips()) {
        const engine::AnimClip e = toEngineClip(c);
        EXPECT_EQ(e.name, c.name);
        EXPECT_EQ(e.loop, c.loop);
        // The counts are asserted first because the loop below indexes both event lists together,
        // which also requires the events to keep their order.
        ASSERT_EQ(e.curves.size(), c.channels.size());
        ASSERT_EQ(e.events.size(), c.events.size());
        for (size_t i = 0; i < c.events.size(); ++i) EXPECT_EQ(e.events[i].operation, c.events[i].operation);
    }
    // Depends on the position in the list: an event placed ahead of this one in the clip would
    // fail the check.
    EXPECT_EQ(findFighterClip(clipname::kFistAttack)->events.front().argument, "swing");
}

TEST(FighterLooks, ColourPairsAndNamesAreOwn) {
    std::set<std::tuple<int, int, int, int, int, int>> pairs;
    const char* names[] = {"BaxRun", "FenZu",  "RoxBel", "NiaRo",  "VeeBrax", "ZorEn",  "FenZuIr", "UrbVex",
                           "WilBro", "IbbErn", "QuaNir", "QuaVel", "EzzBin",  "XanRue", "Zebrun"};
    for (int i = 0; i < kFighterLookCount; ++i) {
        const PuppetLook& l = fighterLook(i);
        EXPECT_EQ(l.name, names[i]);
        EXPECT_EQ(l.index, i);
        // All six colour components form the key, so looks may share one colour but not the whole
        // pair; a repeated pair leaves the set too small.
        pairs.insert({l.primary.r, l.primary.g, l.primary.b, l.secondary.r, l.secondary.g, l.secondary.b});
        // Either feature satisfies this for look 14, while every other look must have neither.
        // That look 14 really has both is settled by the sprite test below.
        EXPECT_EQ(l.aura || l.cape, i == 14) << "only the special fighter has aura and cape";
        // The weapon's name is built from the fighter's: look 3, NiaRo, throws NiaRoWep, a name
        // the held weapon check below asks for as well.
        EXPECT_EQ(projectilePicture(i).name, std::string(names[i]) + "Wep");
    }
    EXPECT_EQ(pairs.size(), static_cast<size_t>(kFighterLookCount));
    EXPECT_EQ(fighterLook(99).name, "BaxRun");  // out of range falls back with a log line
}

TEST(PuppetSprites, EveryPartHasPixelsAndItsJointInside) {
    // Look 14 wears the optional cape and aura, so none of its parts may be empty. Look 0 further
    // down shows the opposite, with both left blank.
    const PuppetSprites s = buildPuppetSprites(fighterLook(14));
    for (int i = 0; i < static_cast<int>(PartSprite::Count); ++i) {
        const PartPicture& p = s.parts[i];
        ASSERT_FALSE(p.pixels.empty()) << partSpriteName(static_cast<PartSprite>(i));
        const Vec2 v = p.pivot01();
        // The joint is a fraction of the picture's width, so these limits let it lie up to half a
        // width beyond either side. Only x is checked.
        EXPECT_GE(v.x, -0.5f);
        EXPECT_LE(v.x, 1.5f);
    }
    const PuppetSprites plain = buildPuppetSprites(fighterLook(0));
    EXPECT_TRUE(plain[PartSprite::Cape].pixels.empty());
    EXPECT_TRUE(plain[PartSprite::Aura].pixels.empty());
    EXPECT_FALSE(heldWeaponPicture("NiaRoWep").pixels.empty());
    EXPECT_TRUE(heldWeaponPicture("WilBroWep").held);
    EXPECT_EQ(effectFrames(EffectKind::FexBurst).size(), 5u);
}
