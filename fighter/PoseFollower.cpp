/*
 * Evaluates the puppet for the animator's current pose and writes the attach points to the
 * fighter's child objects. start, update and fixedUpdate all go through follow, which caches the
 * frame by look and pose version, so repeated calls in one pose skip the evaluation. placedFrame
 * lends that cached frame to a drawing of the same pose.
 */
#include "fighter/PoseFollower.h"

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "content/fighters/Pose.h"
#include "content/fighters/Puppet.h"

void PoseFollower::start() {
    m_animator = gameObject().getComponent<engine::Animator>();
    follow();
}

void PoseFollower::update() { follow(); }

void PoseFollower::fixedUpdate() { follow(); }

void PoseFollower::follow() {
    if (!look) return;
    const unsigned long long poseVersion = m_animator ? m_animator->poseVersion() : 0;
    // The cached look starts as null, so the first call with a look evaluates even at pose version
    // 0.
    if (look != m_placedLook || poseVersion != m_placedPose) {
        m_frame = m_animator ? content::evaluate(*look, m_animator->pose()) : content::evaluate(*look, content::Pose{});
        m_placedLook = look;
        m_placedPose = poseVersion;
    }
    // Writes a position just when x or y differs, and keeps the child's own z.
    auto place = [](const engine::Handle& child, engine::Vec2 at) {
        if (!child) return;
        const engine::Vec3 now = child->localPosition();
        if (now.x != at.x || now.y != at.y) child->setLocalPosition({at.x, at.y, now.z});
    };
    place(fist, m_frame.fist);
    place(leg, m_frame.foot);
    place(hand, m_frame.hand);
    if (heldWeapon) {
        place(heldWeapon, m_frame.grip.translation());
        const float turn = m_frame.grip.rotationDeg();
        const engine::Vec3 r = heldWeapon->localRotation();
        if (r.z != turn) heldWeapon->setLocalRotation({r.x, r.y, turn});
    }
}

const content::PuppetFrame* PoseFollower::placedFrame(const content::PuppetLook* look,
                                                      unsigned long long poseVersion) const {
    // The pointer leads to the member frame, whose contents change at the next evaluation.
    return look && look == m_placedLook && poseVersion == m_placedPose ? &m_frame : nullptr;
}
