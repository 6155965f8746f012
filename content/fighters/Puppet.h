#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "content/fighters/Pose.h"
#include "content/fighters/PuppetLook.h"
#include "engine/Affine.h"
#include "engine/Math.h"

namespace content {

using engine::Affine2;
using engine::Vec2;

/// The pre-rasterized pictures of a puppet, one per part (and one per face for the head).
enum class PartSprite : int {
    Aura, Cape,
    UpperArmB, ForearmB, HandB, ThighB, ShinB, FootB,
    ThighF, ShinF, FootF, Pelvis, Torso,
    HeadNeutral, HeadHurt, HeadDead,
    UpperArmF, ForearmF, HandF,
    Count
};

/// One part to draw: which picture, where (world units relative to the fighter's origin, unmirrored,
/// the picture's pivot at the transform's origin) and its draw order (lower first).
struct PartDraw {
    PartSprite sprite;
    Affine2 transform;
    int order = 0;
};

/// A posed puppet: the parts to draw back to front and the attach points the game uses.
/// All in the fighter's own frame: origin between the feet on the floor, +y up, facing -x.
struct PuppetFrame {
    std::vector<PartDraw> parts;  ///< sorted by order
    Vec2 fist;                    ///< centre of the front fist (fist collider)
    Vec2 foot;                    ///< striking point of the front foot (leg collider)
    Vec2 hand;                    ///< projectile spawn: the front hand
    Affine2 grip;                 ///< held weapon: origin at the grip, weapon axis along -x of this frame
    Vec2 head;                    ///< centre of the head (portraits, effects)
};

/// Forward kinematics of one pose for one look (cheap; call every frame).
PuppetFrame evaluate(const PuppetLook& look, const Pose& pose);
/// The same for a pose held as an animator's channels (Pose::fromMap of them, without making the Pose).
PuppetFrame evaluate(const PuppetLook& look, const std::unordered_map<std::string, float>& channels);

/// Position of the front shoulder joint relative to the waist, in the torso's frame.
Vec2 shoulderOffset(const PuppetBuild& b, bool front);

}  // namespace content
