// Starting a special attack, releasing the projectile, and the held weapons.
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/World.h"
#include "audio/GameUtils.h"
#include "audio/Sounds.h"
#include "data/StoredKeys.h"
#include "fighter/CharacterMovement.h"

namespace {
constexpr float kThrowSpeed = 7.0f;
constexpr float kThrowSpin = 180.0f;
constexpr float kProjectileLife = 10.0f;
}  // namespace

// Starts the animation and spends the charge, but launches nothing. The projectile appears when
// AttackWepFunction runs and finds attackwep set.
void CharacterMovement::startSpecialAttack() {
    attackwep = true;
    const std::string& name = gameObject().name();
    setTrigger(name == "Rubeno(Clone)" || name == "Rubeno" ? "RubenoSpeak" : "Throw");
    startspecialattack = 0.0f;
    specialready = false;
}

void CharacterMovement::AttackWepFunction() {
    const std::string& name = gameObject().name();
    // These two strike with a held weapon and their templates carry no projectile, so there is
    // nothing to release.
    if (name == "NiaRo(Clone)" || name == "WilBro(Clone)") return;
    // Unscaled fighters look left, so a scale of (1, 1, 1) means left and anything else, such as
    // (-1, 1, 1), means right.
    faceright = !(gameObject().localScale() == engine::Vec3{1, 1, 1});
    if (attackwep) {
        if (!weapon || !hand) {
            engine::debugLogOnce("fighter:noweapon:" + name, "fighter " + name + " has no weapon or hand to throw from");
        } else {
            engine::World& world = gameObject().world();
            engine::GameObject& copy = world.instantiate(*weapon, hand->worldPosition(), {});
            auto* body = copy.getComponent<engine::Rigidbody2D>();
            if (body) body->setVelocity({faceright ? kThrowSpeed : -kThrowSpeed, 0.0f});
            // Other projectiles spin in flight. This one keeps a fixed heading instead: 0 degrees
            // about the vertical faces right and 180 faces left, matching the way the template
            // mirrors its art.
            if (name != "Zebrun(Clone)") {
                if (body) body->addTorque(kThrowSpin);
            } else {
                engine::Vec3 rotation = gameObject().localRotation();
                rotation.y = faceright ? 0.0f : 180.0f;
                copy.setLocalRotation(rotation);
            }
            // Removes a projectile that hits nothing. At 7 units per second it has covered about
            // 70 units by then.
            world.destroy(copy, kProjectileLife);
            // Cleared only after a copy was made, so a repeated call does not throw twice for one
            // special.
            attackwep = false;
        }
    }
    if (volumeoffon != StoredKeys::on || !Sounds::instance) return;
    if (AiOrPlayer == "Player")
        GameUtils::playSound(Sounds::instance->specialme, audioPl);
    else if (AiOrPlayer == "Ai")
        GameUtils::playSound(Sounds::instance->specialai, audioPl);
}

// Switches the weapon only if this fighter's name is among the owners; for others, or with an
// empty handle, it does nothing. The enable and disable calls can therefore be made on any
// fighter. Each pair must list the same owners, or a weapon could be shown and never hidden.
void CharacterMovement::setHeldWeapon(const engine::Handle& weaponObject, bool active,
                                      std::initializer_list<const char*> owners) {
    if (!weaponObject) return;
    const std::string& name = gameObject().name();
    for (const char* owner : owners) {
        if (name == owner) {
            // An active held weapon also has a live trigger box, so showing it is what lets it
            // strike.
            weaponObject->setActive(active);
            return;
        }
    }
}

void CharacterMovement::enableEzoWep() { setHeldWeapon(EzoWep, true, {"NiaRo(Clone)"}); }
void CharacterMovement::disableEzoWep() { setHeldWeapon(EzoWep, false, {"NiaRo(Clone)"}); }
void CharacterMovement::enableNemboWep() { setHeldWeapon(NemboWep, true, {"WilBro(Clone)"}); }
void CharacterMovement::disableNemboWep() { setHeldWeapon(NemboWep, false, {"WilBro(Clone)"}); }
void CharacterMovement::enableWendalWep() {
    setHeldWeapon(WendalWep, true, {"Wendal(Clone)", "Felvarin(Clone)", "Felvarin"});
}
void CharacterMovement::disableWendalWep() {
    setHeldWeapon(WendalWep, false, {"Wendal(Clone)", "Felvarin(Clone)", "Felvarin"});
}
