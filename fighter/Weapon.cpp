/*
 * Takes its body in awake, which direction relies on to set a horizontal velocity and a spin.
 */
#include "fighter/Weapon.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Physics.h"

void Weapon::awake() {
    if (!instance) instance = this;
    rb = gameObject().getComponent<engine::Rigidbody2D>();
}

void Weapon::direction(std::int32_t x) {
    if (!rb) {
        engine::debugLogOnce("Weapon:nobody:" + gameObject().name(), "projectile " + gameObject().name() + " has no body");
        return;
    }
    // Integer product with the wrap-around of 32-bit arithmetic, then made a float.
    const auto product = static_cast<std::int32_t>(static_cast<std::uint32_t>(x) * 6u);
    // For x = -1 the unsigned product wraps and converts back to -6, giving a velocity of 6 to the
    // left.
    rb->setVelocity({static_cast<float>(product), 0.0f});
    rb->addTorque(180.0f);
}
