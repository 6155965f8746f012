#pragma once

#include "content/fighters/Puppet.h"
#include "engine/Affine.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace content {
struct PuppetLook;
}
namespace engine {
class Animator;
}

/// Moves a fighter's fist, leg, hand and held-weapon children to the attach points of the puppet's
/// current pose, so the hit boxes and the throw point follow the animation. Runs in every frame and in
/// every physics step (before the step syncs the colliders).
class PoseFollower : public engine::Component {
public:
    /// The fighter's look (bone lengths); must outlive the component (the looks are static).
    const content::PuppetLook* look = nullptr;
    engine::Handle fist;
    engine::Handle leg;
    engine::Handle hand;
    /// Held weapons: placed at the grip, turned with it.
    engine::Handle heldWeapon;

    /// Takes the animator of its own object and places the children at the rest pose.
    void start() override;
    /// Places the children from the animator's current pose.
    void update() override;
    /// Same as update(): the physics step sees the pose's attach points.
    void fixedUpdate() override;

    /// Places the children now.
    void follow();
    /// The frame of the pose placed last, when it is `look`'s in pose `poseVersion` of its animator (0:
    /// none), else null: a drawing of the same pose takes it instead of working it out again.
    const content::PuppetFrame* placedFrame(const content::PuppetLook* look, unsigned long long poseVersion) const;

private:
    engine::Animator* m_animator = nullptr;
    // The attach points of the last pose placed: a physics step and the frame's update see the same pose.
    const content::PuppetLook* m_placedLook = nullptr;
    unsigned long long m_placedPose = 0;
    content::PuppetFrame m_frame;
};
