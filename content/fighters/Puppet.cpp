/*
 * Turns a pose into the placed parts and attach points of a puppet, walking the skeleton from the
 * pelvis outwards. Both public evaluate overloads fill one fixed array of channel values and hand
 * it to evaluateValues, so their kinematics cannot differ. That function places the joints, then
 * measures the lowest point, and only then emits parts, because the grounding lift applies to them
 * all. No state is kept between calls.
 */
#include "content/fighters/Puppet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "content/fighters/PoseChannels.h"
#include "engine/DetMath.h"

namespace content {

namespace {

// Turns a vector counter-clockwise with +y up: rot(90, {0, 1}) is {-1, 0}, so an upright bone tips
// towards the facing side.
Vec2 rot(float deg, Vec2 v) {
    float s, c;
    engine::DetMath::sinCos(engine::degToRad(deg), s, c);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Joint positions before the grounding lift. The angles are absolute in the fighter's frame,
// already summed along the chain, so a part can be drawn from its own angle alone.
struct Limb {
    Vec2 root, mid, end;
    float upperDeg, lowerDeg, tipDeg;
};

// A pose as one value per channel (channel::kAll's order), read once from wherever the pose lives.
constexpr std::size_t kChannelCount = std::size(channel::kAll);
using ChannelValues = std::array<float, kChannelCount>;

// Resolved while compiling: a misspelt name reaches the throw, which a constant expression may not
// do, so the build stops.
consteval std::size_t slot(std::string_view name) {
    for (std::size_t i = 0; i < kChannelCount; ++i)
        if (channel::kAll[i] == name) return i;
    throw "not a pose channel";
}

PuppetFrame evaluateValues(const PuppetLook& look, const ChannelValues& values);

}  // namespace

Vec2 shoulderOffset(const PuppetBuild& b, bool front) {
    return {front ? -0.05f : 0.07f, b.torsoLength - b.shoulderDrop};
}

PuppetFrame evaluate(const PuppetLook& look, const Pose& pose) {
    ChannelValues values;
    for (std::size_t i = 0; i < kChannelCount; ++i) values[i] = pose.get(channel::kAll[i], restValue(channel::kAll[i]));
    return evaluateValues(look, values);
}

PuppetFrame evaluate(const PuppetLook& look, const std::unordered_map<std::string, float>& channels) {
    ChannelValues values;
    // Rest values go in first because the map may lack channels; names that match no channel are
    // ignored.
    for (std::size_t i = 0; i < kChannelCount; ++i) values[i] = restValue(channel::kAll[i]);
    // Each of the pose's channels read where it is, so no key is made per channel (this runs every frame).
    for (const auto& [name, value] : channels)
        for (std::size_t i = 0; i < kChannelCount; ++i)
            if (channel::kAll[i] == name) {
                values[i] = value;
                break;
            }
    return evaluateValues(look, values);
}

namespace {

PuppetFrame evaluateValues(const PuppetLook& look, const ChannelValues& values) {
    namespace ch = channel;
    const PuppetBuild& b = look.build;
    auto v = [&](std::size_t i) { return values[i]; };

    // Angles below are counter-clockwise degrees in the unmirrored frame (facing -x): a forward lean of an
    // upward bone is +, a forward swing of a hanging bone is -.
    const float pelvisDeg = v(slot(ch::kRootTilt));
    Vec2 pelvis{-v(slot(ch::kRootForward)), b.hipHeight() + v(slot(ch::kRootUp))};
    const Vec2 waist = pelvis + rot(pelvisDeg, {0, b.pelvisHeight});
    const float torsoDeg = pelvisDeg + v(slot(ch::kTorso));
    const Vec2 neck = waist + rot(torsoDeg, {0, b.torsoLength});
    const float headDeg = torsoDeg + v(slot(ch::kHead));

    auto arm = [&](bool front, std::size_t up, std::size_t low, std::size_t hand) {
        Limb l;
        l.root = waist + rot(torsoDeg, shoulderOffset(b, front));
        // Minus swings a hanging bone forward. In the guard (torso 8, upper 42, lower 108) the
        // upper arm is at -34 degrees and the forearm at -142.
        l.upperDeg = torsoDeg - v(up);
        l.mid = l.root + rot(l.upperDeg, {0, -b.upperArm});
        l.lowerDeg = l.upperDeg - v(low);
        l.end = l.mid + rot(l.lowerDeg, {0, -b.forearm});
        l.tipDeg = l.lowerDeg - v(hand);
        return l;
    };
    auto leg = [&](bool front, std::size_t up, std::size_t low, std::size_t foot) {
        Limb l;
        l.root = pelvis + rot(pelvisDeg, {front ? -0.05f : 0.05f, 0});
        l.upperDeg = pelvisDeg - v(up);
        l.mid = l.root + rot(l.upperDeg, {0, -b.thigh});
        // Plus, because a knee folds backwards: the guard's 24 and 26 give a thigh at -24 and a
        // shin at 2, almost upright.
        l.lowerDeg = l.upperDeg + v(low);
        l.end = l.mid + rot(l.lowerDeg, {0, -b.shin});
        // The foot's angle skips thigh and shin, so bending the leg does not tilt the sole.
        l.tipDeg = pelvisDeg + v(foot);
        return l;
    };
    Limb armF = arm(true, slot(ch::kArmFUpper), slot(ch::kArmFLower), slot(ch::kArmFHand));
    Limb armB = arm(false, slot(ch::kArmBUpper), slot(ch::kArmBLower), slot(ch::kArmBHand));
    Limb legF = leg(true, slot(ch::kLegFUpper), slot(ch::kLegFLower), slot(ch::kLegFFoot));
    Limb legB = leg(false, slot(ch::kLegBUpper), slot(ch::kLegBLower), slot(ch::kLegBFoot));

    // Grounding: the lowest point of the body (feet, knees, pelvis, torso, head; not the arms) on the floor.
    float lowest = 1e9f;
    auto low = [&](Vec2 p, float r) { lowest = std::min(lowest, p.y - r); };
    for (const Limb* l : {&legF, &legB}) {
        low(l->end + rot(l->tipDeg, {0.08f, -b.ankle}), 0);
        low(l->end + rot(l->tipDeg, {-(b.footLength - 0.08f), -b.ankle}), 0);
        low(l->mid, b.legWidth * 0.8f);
    }
    for (float x : {-b.hipWidth, b.hipWidth}) low(pelvis + rot(pelvisDeg, {x, -0.08f}), 0);
    for (float x : {-b.chestWidth, b.chestWidth * 0.9f})
        for (float y : {0.0f, b.torsoLength * 0.5f, b.torsoLength - 0.1f}) low(waist + rot(torsoDeg, {x, y}), 0);
    const Vec2 headCentre = neck + rot(headDeg, {-0.02f, b.neck + b.headHeight * 0.5f});
    low(headCentre, b.headHeight * 0.48f);
    // With ground 1 the lowest point lands at y 0, which also cancels any root.up; with 0 the
    // pelvis height stands as posed. A value between applies that share: lowest 0.2 and ground 0.5
    // shift the body by -0.1.
    const Vec2 lift{0, -lowest * v(slot(ch::kGround))};

    PuppetFrame f;
    int order = 0;
    // Call order is draw order, so the list comes out sorted; a new part must be added at its
    // depth, not at the end.
    auto add = [&](PartSprite s, Vec2 at, float deg, float scale = 1.0f) {
        f.parts.push_back({s, Affine2::trs(at + lift, deg, {scale, scale}), order++});
    };
    if (look.aura) add(PartSprite::Aura, waist, 0.0f, 0.92f + 0.12f * std::clamp(v(slot(ch::kAura)), 0.0f, 1.0f));
    if (look.cape) add(PartSprite::Cape, neck, torsoDeg + v(slot(ch::kCape)));
    add(PartSprite::UpperArmB, armB.root, armB.upperDeg);
    add(PartSprite::ForearmB, armB.mid, armB.lowerDeg);
    add(PartSprite::HandB, armB.end, armB.tipDeg);
    // Feet under shins under thighs: the rounded thigh end makes a clean knee.
    add(PartSprite::FootB, legB.end, legB.tipDeg);
    add(PartSprite::ShinB, legB.mid, legB.lowerDeg);
    add(PartSprite::ThighB, legB.root, legB.upperDeg);
    add(PartSprite::FootF, legF.end, legF.tipDeg);
    add(PartSprite::ShinF, legF.mid, legF.lowerDeg);
    add(PartSprite::ThighF, legF.root, legF.upperDeg);
    add(PartSprite::Pelvis, pelvis, pelvisDeg);
    add(PartSprite::Torso, waist, torsoDeg);
    // Rounding picks one face while the channel blends, and the clamp keeps the sum within
    // HeadNeutral, HeadHurt and HeadDead, which must stay adjacent in PartSprite.
    const int face = std::clamp(static_cast<int>(std::lround(v(slot(ch::kFace)))), 0, 2);
    add(static_cast<PartSprite>(static_cast<int>(PartSprite::HeadNeutral) + face), neck, headDeg);
    add(PartSprite::UpperArmF, armF.root, armF.upperDeg);
    add(PartSprite::ForearmF, armF.mid, armF.lowerDeg);
    add(PartSprite::HandF, armF.end, armF.tipDeg);

    // Attach points bypass add, so the lift is applied here; without it they would part from the
    // drawn limbs.
    f.fist = armF.end + rot(armF.tipDeg, {0, -b.fist * 0.9f}) + lift;
    f.hand = f.fist;
    f.foot = legF.end + rot(legF.tipDeg, {-(b.footLength - 0.08f) * 0.6f, -b.ankle * 0.5f}) + lift;
    f.grip = Affine2::trs(f.fist, armF.tipDeg + v(slot(ch::kWeapon)), {1, 1});
    f.head = headCentre + lift;
    return f;
}

}  // namespace

}  // namespace content
