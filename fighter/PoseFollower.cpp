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
    const content::Pose pose = m_animator ? content::Pose::fromMap(m_animator->pose()) : content::Pose{};
    const content::PuppetFrame frame = content::evaluate(*look, pose);
    auto place = [](const engine::Handle& child, engine::Vec2 at) {
        if (!child) return;
        const engine::Vec3 now = child->localPosition();
        if (now.x != at.x || now.y != at.y) child->setLocalPosition({at.x, at.y, now.z});
    };
    place(fist, frame.fist);
    place(leg, frame.foot);
    place(hand, frame.hand);
    if (heldWeapon) {
        place(heldWeapon, frame.grip.translation());
        const float turn = frame.grip.rotationDeg();
        const engine::Vec3 r = heldWeapon->localRotation();
        if (r.z != turn) heldWeapon->setLocalRotation({r.x, r.y, turn});
    }
}
