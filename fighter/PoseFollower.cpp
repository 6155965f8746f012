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
    if (look != m_placedLook || poseVersion != m_placedPose) {
        const content::Pose pose = m_animator ? content::Pose::fromMap(m_animator->pose()) : content::Pose{};
        const content::PuppetFrame frame = content::evaluate(*look, pose);
        m_placedLook = look;
        m_placedPose = poseVersion;
        m_fist = frame.fist;
        m_foot = frame.foot;
        m_hand = frame.hand;
        m_grip = frame.grip;
    }
    auto place = [](const engine::Handle& child, engine::Vec2 at) {
        if (!child) return;
        const engine::Vec3 now = child->localPosition();
        if (now.x != at.x || now.y != at.y) child->setLocalPosition({at.x, at.y, now.z});
    };
    place(fist, m_fist);
    place(leg, m_foot);
    place(hand, m_hand);
    if (heldWeapon) {
        place(heldWeapon, m_grip.translation());
        const float turn = m_grip.rotationDeg();
        const engine::Vec3 r = heldWeapon->localRotation();
        if (r.z != turn) heldWeapon->setLocalRotation({r.x, r.y, turn});
    }
}
