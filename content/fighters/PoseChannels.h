#pragma once

#include <string_view>

namespace content::channel {

// Channels of a puppet pose. Angles are degrees and positive towards the fighter's facing: a positive
// arm or thigh swings forward, a positive torso or head leans forward, a positive elbow or knee bends,
// a positive foot points its toes. Lengths are world units along the facing (forward) and up.
inline constexpr std::string_view kRootForward = "root.forward";  ///< pelvis moved forward
inline constexpr std::string_view kRootUp = "root.up";            ///< pelvis moved up
inline constexpr std::string_view kRootTilt = "root.tilt";        ///< whole body turned about the pelvis
inline constexpr std::string_view kGround = "ground";             ///< 1: lowest point of the body on the floor
inline constexpr std::string_view kTorso = "torso";
inline constexpr std::string_view kHead = "head";
inline constexpr std::string_view kArmFUpper = "armF.upper";
inline constexpr std::string_view kArmFLower = "armF.lower";
inline constexpr std::string_view kArmFHand = "armF.hand";
inline constexpr std::string_view kArmBUpper = "armB.upper";
inline constexpr std::string_view kArmBLower = "armB.lower";
inline constexpr std::string_view kArmBHand = "armB.hand";
inline constexpr std::string_view kLegFUpper = "legF.upper";
inline constexpr std::string_view kLegFLower = "legF.lower";
inline constexpr std::string_view kLegFFoot = "legF.foot";  ///< relative to the pelvis: 0 flat when upright
inline constexpr std::string_view kLegBUpper = "legB.upper";
inline constexpr std::string_view kLegBLower = "legB.lower";
inline constexpr std::string_view kLegBFoot = "legB.foot";
inline constexpr std::string_view kCape = "cape";      ///< extra swing of the cape, degrees
inline constexpr std::string_view kAura = "aura";      ///< glow size 0..1 (special fighter only)
inline constexpr std::string_view kFace = "face";      ///< 0 neutral, 1 hurt, 2 dead (rounded)
inline constexpr std::string_view kWeapon = "weapon";  ///< held weapon turn at the grip, degrees

/// Every channel, in a fixed order.
inline constexpr std::string_view kAll[] = {
    kRootForward, kRootUp, kRootTilt, kGround, kTorso, kHead, kArmFUpper, kArmFLower, kArmFHand,
    kArmBUpper, kArmBLower, kArmBHand, kLegFUpper, kLegFLower, kLegFFoot, kLegBUpper, kLegBLower, kLegBFoot,
    kCape, kAura, kFace, kWeapon};

}  // namespace content::channel
