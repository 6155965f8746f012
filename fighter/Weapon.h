#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class Rigidbody2D;
}

/// The projectile of a ThrowWeapon spawner.
class Weapon : public engine::Component {
public:
    /// The first live projectile; nothing reads it.
    inline static engine::Ref<Weapon> instance;
    /// The projectile's own body, taken when it is created so direction() works in the same frame.
    engine::Rigidbody2D* rb = nullptr;

    /// Load time: registers unless a live projectile is registered; takes the body.
    void awake() override;
    /// Velocity (6 * x, 0), the product as an integer, then one torque of 180 (spin).
    void direction(std::int32_t x);
};
