/*
 * Defines the fighters' animations as whole key poses and plays them back. buildClips derives
 * poses from one guard stance, and fromKeyPoses splits them into one key track per channel plus
 * timed events. The finished clips live in a single shared list that fighterClips builds on first
 * use and findFighterClip searches by name. A clip can be sampled here into a Pose, or copied by
 * toEngineClip into the engine's format with the same keys, eases and events.
 */
#include "content/fighters/PuppetClip.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "content/fighters/PoseChannels.h"
#include "engine/DetMath.h"

namespace content {

namespace {

// Maps progress u (0..1) within a segment to the blended share. At u 0.25, EaseIn gives 0.0625,
// EaseOut 0.4375 and EaseInOut about 0.156. Step stays at 0, so the old value holds until the next
// key takes over.
float shape(ClipEase e, float u) {
    switch (e) {
        case ClipEase::Linear: return u;
        case ClipEase::Step: return 0.0f;
        case ClipEase::EaseIn: return u * u;
        case ClipEase::EaseOut: return 1.0f - (1.0f - u) * (1.0f - u);
        case ClipEase::EaseInOut: return u * u * (3.0f - 2.0f * u);
    }
    return u;
}

// The ease shapes the stretch from this key to the next one, so ClipChannel::sample never reads
// the ease of the last key.
struct KeyPose {
    float t;
    Pose pose;
    ClipEase ease;
};

/// Builds a clip from full key poses: every channel any pose sets gets a key at every key pose.
PuppetClip fromKeyPoses(std::string_view name, float length, bool loop, const std::vector<KeyPose>& keys,
                        std::vector<ClipEvent> events) {
    // Key poses must be passed in ascending time, because only the events are sorted here.
    PuppetClip c;
    c.name = std::string(name);
    c.length = length;
    c.loop = loop;
    std::map<std::string, ClipChannel> byName;
    // The first pass collects the union of channels. The map keeps them in name order, so the
    // channel order does not depend on how the poses were written.
    for (const auto& k : keys)
        for (const auto& [ch, _] : k.pose.values) byName[ch].channel = ch;
    // A pose that lacks a channel gets its rest value, not the value of a neighbouring key: the
    // jump sets root.up only in its tuck, so it rises from 0 and returns to 0.
    for (auto& [ch, cc] : byName)
        for (const auto& k : keys) cc.keys.push_back({k.t, k.pose.get(ch, restValue(ch)), k.ease});
    for (auto& [_, cc] : byName) c.channels.push_back(std::move(cc));
    // Stable: events at the same moment keep their written order on every standard library.
    std::stable_sort(events.begin(), events.end(), [](const ClipEvent& a, const ClipEvent& b) { return a.t < b.t; });
    c.events = std::move(events);
    return c;
}

namespace ch = channel;

/// The guard stance all other poses start from.
Pose stance() {
    // Sets every channel except root.up and root.tilt. A clip has tracks for those two only when
    // one of its own poses sets them.
    Pose p;
    p.set(ch::kRootForward, 0.1f).set(ch::kGround, 1).set(ch::kTorso, 8).set(ch::kHead, -4);
    p.set(ch::kArmFUpper, 42).set(ch::kArmFLower, 108).set(ch::kArmFHand, 8);
    p.set(ch::kArmBUpper, 22).set(ch::kArmBLower, 124).set(ch::kArmBHand, 8);
    p.set(ch::kLegFUpper, 24).set(ch::kLegFLower, 26).set(ch::kLegFFoot, 0);
    p.set(ch::kLegBUpper, -14).set(ch::kLegBLower, 8).set(ch::kLegBFoot, 0);
    p.set(ch::kCape, 0).set(ch::kAura, 0.5f).set(ch::kFace, 0).set(ch::kWeapon, 0);
    return p;
}

// Takes the base pose by value, so the caller's pose is untouched and unlisted channels keep its
// values.
Pose with(Pose p, std::initializer_list<std::pair<std::string_view, float>> changes) {
    for (const auto& [c, v] : changes) p.set(c, v);
    return p;
}

// Looping clips begin and end on the same pose, so the wrap shows no jump. Among the others, jump
// and die end on a pose of their own, and the rest return to the guard.
std::vector<PuppetClip> buildClips() {
    using E = ClipEase;
    const Pose s = stance();
    std::vector<PuppetClip> clips;

    // Idle: breathing in the guard.
    const Pose in = with(s, {{ch::kTorso, 10}, {ch::kHead, -6}, {ch::kArmFLower, 112}, {ch::kArmBLower, 128},
                             {ch::kLegFLower, 30}, {ch::kLegBLower, 11}, {ch::kCape, 4}, {ch::kAura, 1}});
    // At 0.4 the ease is at its midpoint, so the torso leans 9 degrees, halfway between 8 and 10.
    clips.push_back(fromKeyPoses(clipname::kIdle, 1.6f, true,
                                 {{0, s, E::EaseInOut}, {0.8f, in, E::EaseInOut}, {1.6f, s, E::Linear}}, {}));

    // Walk: legs alternate, the guard bounces a little.
    const Pose w0 = with(s, {{ch::kLegFUpper, 30}, {ch::kLegFLower, 12}, {ch::kLegBUpper, -22}, {ch::kLegBLower, 10},
                             {ch::kTorso, 11}});
    const Pose w1 = with(s, {{ch::kLegFUpper, 2}, {ch::kLegFLower, 10}, {ch::kLegBUpper, 12}, {ch::kLegBLower, 50},
                             {ch::kLegBFoot, 15}, {ch::kTorso, 9}, {ch::kArmFUpper, 46}, {ch::kCape, -6}});
    const Pose w2 = with(s, {{ch::kLegFUpper, -20}, {ch::kLegFLower, 12}, {ch::kLegBUpper, 30}, {ch::kLegBLower, 14},
                             {ch::kTorso, 11}});
    const Pose w3 = with(s, {{ch::kLegFUpper, 12}, {ch::kLegFLower, 50}, {ch::kLegFFoot, 15}, {ch::kLegBUpper, 2},
                             {ch::kLegBLower, 10}, {ch::kTorso, 9}, {ch::kArmBUpper, 26}, {ch::kCape, -6}});
    // Ground stays at 1 from the stance, so the body's rise and fall follows from the leg angles
    // alone and needs no root.up keys.
    clips.push_back(fromKeyPoses(clipname::kWalk, 0.72f, true,
                                 {{0, w0, E::EaseInOut}, {0.18f, w1, E::EaseInOut}, {0.36f, w2, E::EaseInOut},
                                  {0.54f, w3, E::EaseInOut}, {0.72f, w0, E::Linear}},
                                 {}));

    // Jump: crouch, spring, tuck in the air, open up for the landing.
    const Pose crouch = with(s, {{ch::kLegFUpper, 55}, {ch::kLegFLower, 75}, {ch::kLegBUpper, 20},
                                 {ch::kLegBLower, 60}, {ch::kTorso, 22}, {ch::kArmFUpper, 10}, {ch::kArmBUpper, -10}});
    const Pose spring = with(s, {{ch::kLegFUpper, 5}, {ch::kLegFLower, 4}, {ch::kLegBUpper, -8}, {ch::kLegBLower, 4},
                                 {ch::kLegFFoot, 40}, {ch::kLegBFoot, 40}, {ch::kTorso, 4}, {ch::kArmFUpper, 120},
                                 {ch::kArmFLower, 60}, {ch::kArmBUpper, 100}, {ch::kCape, -15}});
    // With ground 0, folding the legs lifts the feet; with 1 it would pull the body down to the
    // floor instead.
    const Pose tuck = with(s, {{ch::kGround, 0}, {ch::kLegFUpper, 95}, {ch::kLegFLower, 120}, {ch::kLegBUpper, 70},
                               {ch::kLegBLower, 115}, {ch::kLegFFoot, 25}, {ch::kLegBFoot, 25}, {ch::kTorso, 18},
                               {ch::kRootUp, 0.25f}, {ch::kCape, -25}});
    const Pose land = with(s, {{ch::kGround, 0}, {ch::kLegFUpper, 30}, {ch::kLegFLower, 25}, {ch::kLegBUpper, -10},
                               {ch::kLegBLower, 20}, {ch::kLegFFoot, 10}, {ch::kLegBFoot, 10}, {ch::kCape, 10}});
    // The spring pose is keyed twice so that ground switches at once. Step holds it at 1 until
    // 0.15, where it becomes 0; a plain blend would pass through partly grounded heights. The last
    // pose keeps ground at 0.
    clips.push_back(fromKeyPoses(clipname::kJump, 0.9f, false,
                                 {{0, s, E::EaseOut}, {0.07f, crouch, E::EaseIn}, {0.14f, with(spring, {{ch::kGround, 1}}), E::Step},
                                  {0.15f, with(spring, {{ch::kGround, 0}}), E::EaseOut}, {0.32f, tuck, E::Linear},
                                  {0.6f, tuck, E::EaseInOut}, {0.85f, land, E::Linear}, {0.9f, land, E::Linear}},
                                 {{0.08f, "PlayAudio", "swing"}}));

    // Fist attack: pull back, lunge and strike fast, hold, recover; the hold ends within the cool-down.
    const Pose fWind = with(s, {{ch::kRootForward, -0.05f}, {ch::kTorso, -2}, {ch::kArmFUpper, 20}, {ch::kArmFLower, 125},
                                {ch::kLegFLower, 34}, {ch::kLegBLower, 16}});
    // The arm ends at 30 - 118 = -88 degrees with a straight elbow, almost level ahead. Head -24
    // offsets most of the torso's lean, leaving the head at 6.
    const Pose fHit = with(s, {{ch::kRootForward, 1.62f}, {ch::kTorso, 30}, {ch::kHead, -24}, {ch::kArmFUpper, 118},
                               {ch::kArmFLower, 0}, {ch::kArmFHand, 0}, {ch::kArmBUpper, -35}, {ch::kArmBLower, 115},
                               {ch::kLegFUpper, 56}, {ch::kLegFLower, 52}, {ch::kLegBUpper, -42}, {ch::kLegBLower, 4},
                               {ch::kLegBFoot, 22}, {ch::kCape, -20}});
    // Torso and arm both drop by 2 degrees, so the arm keeps its -88 while the body settles back.
    const Pose fHold = with(fHit, {{ch::kRootForward, 1.58f}, {ch::kTorso, 28}, {ch::kArmFUpper, 116}});
    // The collider events share their times with the fHit and fHold keys, so moving a key means
    // moving its event. EaseIn makes the lunge accelerate: at 0.11, half the time, only a quarter
    // of the way is done and root.forward is about 0.37.
    clips.push_back(fromKeyPoses(clipname::kFistAttack, 0.46f, false,
                                 {{0, s, E::EaseOut}, {0.08f, fWind, E::EaseIn}, {0.14f, fHit, E::Linear},
                                  {0.24f, fHold, E::EaseInOut}, {0.46f, s, E::Linear}},
                                 {{0.08f, "PlayAudio", "swing"}, {0.14f, "enablefistcollider", ""},
                                  {0.24f, "disablefistcollider", ""}}));

    // Leg kick: chamber the knee, lean back and drive the foot out, hold, recover. The hold ends within the
    // attack cool-down, so kicks pressed back to back each show their whole strike before the next begins.
    const Pose kChamber = with(s, {{ch::kRootForward, 0.3f}, {ch::kRootTilt, -8}, {ch::kLegFUpper, 80},
                                   {ch::kLegFLower, 110}, {ch::kLegFFoot, -20}, {ch::kArmFUpper, 30}, {ch::kLegBUpper, -6}});
    // The tilt of -22 and thigh of 70 put the straight leg at -92 degrees, about level. The foot
    // is set against the pelvis, not the shin, so -68 brings it to -90: toes up, sole towards the
    // opponent.
    const Pose kHit = with(s, {{ch::kRootForward, 1.52f}, {ch::kRootTilt, -22}, {ch::kTorso, -4}, {ch::kHead, 22},
                               {ch::kLegFUpper, 70}, {ch::kLegFLower, 0}, {ch::kLegFFoot, -68}, {ch::kLegBUpper, -52},
                               {ch::kLegBLower, 10}, {ch::kLegBFoot, 22}, {ch::kArmFUpper, 70}, {ch::kArmFLower, 90},
                               {ch::kArmBUpper, -40}, {ch::kArmBLower, 70}, {ch::kCape, -25}});
    const Pose kHold = with(kHit, {{ch::kRootForward, 1.48f}, {ch::kLegFUpper, 68}});
    // The collider goes off 0.02 after the hold key. The slow start of EaseInOut has covered only
    // about 1.5 percent of the recovery by then, so the leg is still practically extended.
    clips.push_back(fromKeyPoses(clipname::kLegKick, 0.52f, false,
                                 {{0, s, E::EaseOut}, {0.1f, kChamber, E::EaseIn}, {0.16f, kHit, E::Linear},
                                  {0.24f, kHold, E::EaseInOut}, {0.52f, s, E::Linear}},
                                 {{0.1f, "PlayAudio", "swing"}, {0.16f, "enablelegcollider", ""},
                                  {0.26f, "disablelegcollider", ""}}));

    // Throw (special): wind the arm up and back, step in and release, follow through.
    const Pose tWind = with(s, {{ch::kRootForward, -0.1f}, {ch::kTorso, -14}, {ch::kHead, 8}, {ch::kArmFUpper, -150},
                                {ch::kArmFLower, 40}, {ch::kArmFHand, 20}, {ch::kArmBUpper, 70}, {ch::kArmBLower, 30},
                                {ch::kLegFUpper, 30}, {ch::kLegFLower, 20}, {ch::kWeapon, -70}, {ch::kCape, 10}});
    // The hand ends at -96 degrees and weapon 95 turns the grip to -1, so the weapon's axis points
    // almost level ahead at the release.
    const Pose tRelease = with(s, {{ch::kRootForward, 1.05f}, {ch::kTorso, 26}, {ch::kHead, -20},
                                   {ch::kArmFUpper, 122}, {ch::kArmFLower, 4}, {ch::kArmFHand, -4}, {ch::kArmBUpper, -40},
                                   {ch::kArmBLower, 60}, {ch::kLegFUpper, 50}, {ch::kLegFLower, 45},
                                   {ch::kLegBUpper, -38}, {ch::kLegBLower, 4}, {ch::kLegBFoot, 20}, {ch::kWeapon, 95},
                                   {ch::kCape, -25}, {ch::kAura, 1}});
    const Pose tFollow = with(tRelease, {{ch::kRootForward, 0.95f}, {ch::kTorso, 34}, {ch::kArmFUpper, 95},
                                         {ch::kArmFLower, 10}, {ch::kWeapon, 110}});
    // AttackWepFunction fires on the release key, when the arm is extended. Events that share a
    // time, such as the three at 0.02, keep the order written here.
    clips.push_back(fromKeyPoses(clipname::kThrow, 0.82f, false,
                                 {{0, s, E::EaseOut}, {0.24f, tWind, E::EaseIn}, {0.34f, tRelease, E::Linear},
                                  {0.46f, tFollow, E::EaseInOut}, {0.82f, s, E::Linear}},
                                 {{0.02f, "enableEzoWep", ""}, {0.02f, "enableNemboWep", ""},
                                  {0.02f, "enableWendalWep", ""}, {0.25f, "PlayAudio", "swing"},
                                  {0.34f, "AttackWepFunction", ""}, {0.74f, "disableEzoWep", ""},
                                  {0.74f, "disableNemboWep", ""}, {0.74f, "disableWendalWep", ""}}));

    // Block: forearms up before the face, knees bent; held while blocking.
    const Pose b0 = with(s, {{ch::kTorso, 4}, {ch::kHead, 12}, {ch::kArmFUpper, 80}, {ch::kArmFLower, 135},
                             {ch::kArmFHand, 0}, {ch::kArmBUpper, 62}, {ch::kArmBLower, 142}, {ch::kLegFLower, 40},
                             {ch::kLegFUpper, 30}, {ch::kLegBLower, 22}, {ch::kRootForward, -0.05f}});
    // Derived from b0 rather than the stance, so the raised forearms stay put while the knees and
    // torso give slightly.
    const Pose b1 = with(b0, {{ch::kTorso, 6}, {ch::kLegFLower, 44}, {ch::kLegBLower, 25}});
    clips.push_back(fromKeyPoses(clipname::kBlock, 0.9f, true,
                                 {{0, b0, E::EaseInOut}, {0.45f, b1, E::EaseInOut}, {0.9f, b0, E::Linear}}, {}));

    // Hit: the head and torso snap back from the blow, then the guard returns.
    const Pose hSnap = with(s, {{ch::kRootForward, -0.22f}, {ch::kTorso, -22}, {ch::kHead, -28}, {ch::kArmFUpper, 15},
                                {ch::kArmFLower, 50}, {ch::kArmBUpper, -10}, {ch::kArmBLower, 40}, {ch::kLegFUpper, 30},
                                {ch::kLegFLower, 12}, {ch::kFace, 1}, {ch::kCape, 20}});
    // The key at 0.36 already has the guard's body but still face 1. Step holds it to 0.4, so the
    // hurt face lasts until the clip ends instead of changing midway through a blend.
    clips.push_back(fromKeyPoses(clipname::kHit, 0.4f, false,
                                 {{0, s, E::EaseOut}, {0.05f, hSnap, E::Linear}, {0.16f, with(hSnap, {{ch::kTorso, -16}}), E::EaseInOut},
                                  {0.36f, with(s, {{ch::kFace, 1}}), E::Step}, {0.4f, s, E::Linear}},
                                 {}));

    // Low kick taken: folds over the struck middle, knees give.
    const Pose lFold = with(s, {{ch::kRootForward, -0.18f}, {ch::kTorso, 34}, {ch::kHead, 10}, {ch::kArmFUpper, 30},
                                {ch::kArmFLower, 80}, {ch::kArmBUpper, 25}, {ch::kArmBLower, 85}, {ch::kLegFUpper, 40},
                                {ch::kLegFLower, 50}, {ch::kLegBUpper, 0}, {ch::kLegBLower, 35}, {ch::kFace, 1}});
    clips.push_back(fromKeyPoses(clipname::kLowKick, 0.46f, false,
                                 {{0, s, E::EaseOut}, {0.06f, lFold, E::Linear}, {0.2f, with(lFold, {{ch::kTorso, 28}}), E::EaseInOut},
                                  {0.42f, with(s, {{ch::kFace, 1}}), E::Step}, {0.46f, s, E::Linear}},
                                 {}));

    // Die: snaps back, knees buckle, falls on the back and stays down.
    const Pose dBuckle = with(s, {{ch::kRootForward, -0.3f}, {ch::kRootTilt, -35}, {ch::kTorso, -10}, {ch::kHead, -20},
                                  {ch::kArmFUpper, 60}, {ch::kArmFLower, 30}, {ch::kArmBUpper, 40}, {ch::kArmBLower, 20},
                                  {ch::kLegFUpper, 50}, {ch::kLegFLower, 70}, {ch::kLegBUpper, 30}, {ch::kLegBLower, 60},
                                  {ch::kFace, 2}, {ch::kCape, 30}});
    // Tilt -88 lays the body back about the pelvis, and ground 1 from the stance then lowers it
    // until its lowest point touches the floor.
    const Pose dDown = with(s, {{ch::kRootForward, -0.9f}, {ch::kRootTilt, -88}, {ch::kTorso, -4}, {ch::kHead, 6},
                                {ch::kArmFUpper, 150}, {ch::kArmFLower, 20}, {ch::kArmBUpper, 120}, {ch::kArmBLower, 30},
                                {ch::kLegFUpper, 14}, {ch::kLegFLower, 20}, {ch::kLegBUpper, 4}, {ch::kLegBLower, 10},
                                {ch::kLegFFoot, 30}, {ch::kLegBFoot, 30}, {ch::kFace, 2}, {ch::kCape, 70}, {ch::kAura, 0}});
    const Pose dBounce = with(dDown, {{ch::kRootTilt, -80}, {ch::kHead, 0}, {ch::kLegFUpper, 24}});
    // The face runs from 0 to 2 in the first 0.06, so rounding shows the hurt face briefly before
    // the dead one. Two equal keys at the end keep the body still, and sampling past the end holds
    // that pose.
    clips.push_back(fromKeyPoses(clipname::kDie, 1.1f, false,
                                 {{0, s, E::EaseOut}, {0.06f, with(hSnap, {{ch::kFace, 2}}), E::EaseInOut},
                                  {0.34f, dBuckle, E::EaseIn}, {0.66f, dDown, E::EaseOut}, {0.8f, dBounce, E::EaseIn},
                                  {0.95f, dDown, E::Linear}, {1.1f, dDown, E::Linear}},
                                 {}));
    return clips;
}

}  // namespace

// Needs keys in ascending time. Times outside the keys give the first or last value, and a channel
// without keys gives 0, even for ground, whose rest value is 1.
float ClipChannel::sample(float t) const {
    if (keys.empty()) return 0.0f;
    if (t <= keys.front().t) return keys.front().value;
    if (t >= keys.back().t) return keys.back().value;
    // Finds the first key later than t. The two early returns ensure that it and its predecessor
    // exist; a t exactly on an inner key starts that key's own segment.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const ClipKey& k) { return x < k.t; });
    const ClipKey& b = *it;
    const ClipKey& a = *(it - 1);
    const float span = b.t - a.t;
    const float u = span > 0 ? (t - a.t) / span : 1.0f;
    return a.value + (b.value - a.value) * shape(a.ease, u);
}

Pose PuppetClip::sample(float t) const {
    // The second fmod brings negative times into range: with length 1.6, -0.4 becomes 1.2, while
    // 2.0 becomes 0.4. A looping clip of length 0 takes the clamp instead, which avoids a division
    // by zero.
    if (loop && length > 0) t = engine::DetMath::fmod(engine::DetMath::fmod(t, length) + length, length);
    else t = std::clamp(t, 0.0f, length);
    Pose p;
    // The pose holds only the clip's own channels; evaluate fills in rest values for the others.
    for (const auto& c : channels) p.values[c.channel] = c.sample(t);
    return p;
}

// Gives the earliest match, since fromKeyPoses sorts the events: "enablefistcollider" in the fist
// clip gives 0.14. Callers must check for -1, which means no such event.
float PuppetClip::eventTime(std::string_view operation) const {
    for (const auto& e : events)
        if (e.operation == operation) return e.t;
    return -1.0f;
}

const std::vector<PuppetClip>& fighterClips() {
    // Built once, on the first call, and never changed afterwards, so pointers from
    // findFighterClip stay valid while the program runs.
    static const std::vector<PuppetClip> clips = buildClips();
    return clips;
}

const PuppetClip* findFighterClip(std::string_view name) {
    for (const auto& c : fighterClips())
        if (c.name == name) return &c;
    return nullptr;
}

engine::AnimClip toEngineClip(const PuppetClip& clip) {
    engine::AnimClip out;
    out.name = clip.name;
    out.length = clip.length;
    out.loop = clip.loop;
    for (const auto& c : clip.channels) {
        engine::AnimCurve curve;
        curve.channel = c.channel;
        for (const auto& k : c.keys) {
            // A new ClipEase value needs a case here and in shape; without one, both treat it as
            // linear.
            engine::Ease e = engine::Ease::Linear;
            switch (k.ease) {
                case ClipEase::Linear: e = engine::Ease::Linear; break;
                case ClipEase::Step: e = engine::Ease::Step; break;
                case ClipEase::EaseIn: e = engine::Ease::EaseIn; break;
                case ClipEase::EaseOut: e = engine::Ease::EaseOut; break;
                case ClipEase::EaseInOut: e = engine::Ease::EaseInOut; break;
            }
            curve.keys.push_back({k.t, k.value, e});
        }
        out.curves.push_back(std::move(curve));
    }
    for (const auto& e : clip.events) out.events.push_back({e.t, e.operation, e.argument});
    return out;
}

}  // namespace content
