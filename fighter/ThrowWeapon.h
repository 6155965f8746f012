#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Template.h"

/// A projectile spawner; nothing in the game places one, but its ThrowWep may be bound to an event.
class ThrowWeapon : public engine::Component {
public:
    /// The first live spawner; nothing reads it.
    inline static engine::Ref<ThrowWeapon> instance;
    /// The projectile template; it carries a Weapon component.
    engine::TemplateRef weapon;

    /// Registers the "ThrowWep" operation (argument: the direction as an integer).
    ThrowWeapon();
    /// Load time: registers unless a live spawner is registered.
    void awake() override;
    /// Creates a projectile at this object's world position, unrotated, and sends it in direction x.
    void ThrowWep(std::int32_t x);
};
