/*
 * Creates a projectile at this object's position and passes it a direction, either by a direct
 * call or through the named operation with a text argument.
 */
#include "fighter/ThrowWeapon.h"

#include <cstdlib>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "fighter/Weapon.h"

ThrowWeapon::ThrowWeapon() {
    registerOperation("ThrowWep", [this](const std::string& argument) {
        // strtol gives 0 for text that does not start with a number, so such an argument means
        // direction 0.
        ThrowWep(static_cast<std::int32_t>(std::strtol(argument.c_str(), nullptr, 10)));
    });
}

void ThrowWeapon::awake() {
    if (!instance) instance = this;
}

void ThrowWeapon::ThrowWep(std::int32_t x) {
    if (!weapon) {
        engine::debugLogOnce("ThrowWeapon:noweapon", "a ThrowWeapon spawner has no projectile template");
        return;
    }
    // The copy stays in the world even without a Weapon component; it then gets no velocity from
    // here.
    engine::GameObject& copy = gameObject().world().instantiate(*weapon, gameObject().worldPosition(), {});
    if (auto* projectile = copy.getComponent<Weapon>())
        projectile->direction(x);
    else
        engine::debugLogOnce("ThrowWeapon:noweaponcomponent", "projectile " + copy.name() + " has no Weapon component");
}
