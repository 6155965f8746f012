// Attacks, hit windows, hits and blocks, damage, death, stagger, the special's recharge and sounds.
#include <string>

#include "engine/Animator.h"
#include "engine/ContentList.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Trace.h"
#include "engine/World.h"
#include "audio/GameUtils.h"
#include "audio/Sounds.h"
#include "data/SettingsStore.h"
#include "data/StoredKeys.h"
#include "fighter/CharacterMovement.h"
#include "match/GameManager.h"

namespace {

constexpr float kBlockEffectLife = 1.5f;
constexpr float kFexEffectLife = 0.7f;
constexpr float kProjectileEffectLife = 1.0f;
constexpr float kMeleeEffectLife = 0.5f;
constexpr float kStagger = 0.7f;
constexpr float kKnockBack = 5.0f;
const char* const kSpecialProjectile = "ZebrunWep(Clone)";

// Parts of a fighter rather than thrown copies: a contact never destroys them.
bool isHeldWeapon(const std::string& name) {
    // The match is exact because thrown copies carry a "(Clone)" suffix: "NiaRoWep" counts as
    // held, "NiaRoWep(Clone)" would not.
    return name == "NiaRoWep" || name == "WilBroWep" || name == "UlbricWep";
}

}  // namespace

void CharacterMovement::attackfistfunction() {
    // The flag is a one-shot request: clearing it after the trigger keeps one press or decision
    // from starting the punch again on the next call.
    if (!attackfist) return;
    setTrigger("FistAttack");
    attackfist = false;
}

void CharacterMovement::attacklegfunction() {
    if (!legattack) return;
    setTrigger("LegKick");
    legattack = false;
}

void CharacterMovement::enablefistcollider() { fistcolider = true; }
void CharacterMovement::disablefistcollider() { fistcolider = false; }
void CharacterMovement::enablelegcollider() { legcolider = true; }
void CharacterMovement::disablelegcollider() { legcolider = false; }

// Keeps a limb's collider enabled until the window has lasted total seconds, then closes it. The
// flag and the clock belong to the caller and are changed by reference, so each limb needs its own
// pair. The clock returns to 0 on closing so the next window gets its full length.
void CharacterMovement::runHitWindow(bool& open, float& elapsed, float total, engine::BoxCollider2D* collider) {
    if (!open) return;
    elapsed += engine::Time::deltaTime();
    if (collider) collider->setEnabled(true);
    if (elapsed >= total) {
        if (collider) collider->setEnabled(false);
        open = false;
        elapsed = 0.0f;
    }
}

void CharacterMovement::rechargeSpecial() {
    // The clock stops once the special is ready, and startSpecialAttack sets it back to 0 to begin
    // the next recharge.
    if (specialready) return;
    startspecialattack += engine::Time::deltaTime();
    if (startspecialattack >= specialattack) specialready = true;
}

// Runs on the fighter being touched, so the tag describes what struck it and the damage is taken
// from this object's own health. Other tags are ignored.
void CharacterMovement::onTriggerEnter2D(engine::Collider2D& other) {
    engine::GameObject& toucher = other.gameObject();
    const std::string& tag = toucher.tag();
    if (tag == "Weapon")
        weaponContact(toucher);
    else if (tag == "Fist")
        meleeContact(toucher, false);
    else if (tag == "Leg")
        meleeContact(toucher, true);
}

void CharacterMovement::weaponContact(engine::GameObject& projectile) {
    if (AiOrPlayer != "Ai" && AiOrPlayer != "Player") return;
    // A fighter's own weapon leaves its hand inside or near its own box, so it is recognised by
    // name and ignored.
    if (projectile.name() == wepname) return;
    // A thrown projectile that already struck or was blocked ends with this frame; touching a second box of
    // this fighter (an open fist, a later step of the same frame) must not strike again.
    if (projectile.destroyPending()) return;
    engine::World& world = gameObject().world();
    const bool held = isHeldWeapon(projectile.name());
    // A block costs no health and causes no stagger, but it still uses up a thrown projectile.
    if (block) {
        playBankSound(Sounds::instance ? Sounds::instance->block : nullptr);
        if (!held) world.destroy(projectile);
        showEffect(blockEffect, projectile, kBlockEffectLife);
        return;
    }
    setTrigger("Hit");
    if (!held) world.destroy(projectile);
    const bool special = projectile.name() == kSpecialProjectile;
    if (special)
        showEffect(fexEffect, projectile, kFexEffectLife);
    else
        showEffect(hiteffect.empty() ? nullptr : hiteffect[0], projectile, kProjectileEffectLife);
    playBankSound(Sounds::instance ? Sounds::instance->broke : nullptr);
    const bool isPlayer = AiOrPlayer == "Player";
    if (isPlayer) vibrate();
    // The computer takes 2 more than the player from the same weapon: 10 against 8 for the special
    // projectile, 8 against 6 for the others.
    const float damage = isPlayer ? (special ? 8.0f : 6.0f) : (special ? 10.0f : 8.0f);
    health -= damage;
    engine::Trace::event("hit", {{"receiver", gameObject().name()}, {"tag", "Weapon"}, {"damage", damage},
                                 {"health", health}});
    // The test is strict, so a fighter brought to exactly 0 is still standing. Death returns
    // before the stagger, so a fallen fighter is not pushed back and no reset is scheduled.
    if (health < 0.0f) {
        die();
        return;
    }
    // A kinematic body does not answer to impulses, so the computer's body must be made dynamic
    // before the push below.
    if (!isPlayer && rb) rb->setKinematic(false);
    // Set before the push so that AiMovement leaves the velocity alone while the fighter slides.
    wepattack = true;
    // Cancelling the old speed first makes every knock-back equally strong. With the body mass of
    // 2 set in the fighter template, an impulse of 5 gives 2.5 units per second, or about 1.75
    // units over the 0.7 second stagger.
    setVelocity(0.0f, 0.0f);
    // Away from the other fighter: the player's stands on the left, the computer's on the right.
    if (rb) rb->addImpulse({isPlayer ? -kKnockBack : kKnockBack, 0.0f});
    invoke("resetWepAttack", kStagger);
}

// Lighter than weaponContact: 2 damage whoever is struck, with no stagger or knock-back, so the
// fighter can act again at once.
void CharacterMovement::meleeContact(engine::GameObject& limb, bool isLeg) {
    if (block) {
        playBankSound(Sounds::instance ? Sounds::instance->block : nullptr);
        showEffect(blockEffect, limb, kBlockEffectLife);
        return;
    }
    setTrigger(isLeg ? "LowKick" : "Hit");
    // Slots follow the order in which fighterEffectTemplates fills the list: 0 weapon, 1 fist, 2
    // leg. A shorter list yields no template, which showEffect logs and skips.
    const size_t effect = isLeg ? 2 : 1;
    showEffect(effect < hiteffect.size() ? hiteffect[effect] : nullptr, limb, kMeleeEffectLife);
    const int r = engine::Random::range(0, 3);
    playBankSound(Sounds::instance ? Sounds::instance->punch[static_cast<size_t>(r)] : nullptr);
    if (AiOrPlayer == "Player") vibrate();
    const float damage = 2.0f;
    health -= damage;
    engine::Trace::event("hit", {{"receiver", gameObject().name()}, {"tag", isLeg ? "Leg" : "Fist"},
                                 {"damage", damage}, {"health", health}});
    if (health < 0.0f) die();
}

void CharacterMovement::die() {
    setVelocity(0.0f, 0.0f);
    // The flag is shared by both fighters, so the computer stops deciding whichever of them fell.
    GameManager::gameEnd = true;
    setTrigger("Die");
}

// Ends the stagger. weaponContact schedules it by its name as a string, so the two must be renamed
// together. The fighter's box has no friction, so the slide has to be stopped here explicitly.
void CharacterMovement::resetWepAttack() {
    wepattack = false;
    setVelocity(0.0f, 0.0f);
}

void CharacterMovement::playBankSound(const engine::ClipRef& clip) {
    // Tested before the bank so that a muted fight does not log a missing one. Callers pass a null
    // clip when there is no bank, and the next test returns before it is used.
    if (volumeoffon != StoredKeys::on) return;
    if (!Sounds::instance) {
        engine::debugLogOnce("fighter:nobank", "the fight has no sound bank");
        return;
    }
    GameUtils::playSound(clip, audioPl);
}

void CharacterMovement::showEffect(const engine::TemplateRef& effect, const engine::GameObject& at, float lifetime) {
    if (!effect) {
        engine::debugLogOnce("fighter:noeffect:" + gameObject().name(),
                             "fighter " + gameObject().name() + " lacks an effect template");
        return;
    }
    engine::World& world = gameObject().world();
    engine::GameObject& shown = world.instantiate(*effect, at.worldPosition(), {});
    // The copy belongs to the world, not to this fighter, and this delayed destroy is what removes
    // it.
    world.destroy(shown, lifetime);
}

void CharacterMovement::vibrate() {
    if (SettingsStore::vibrateOn()) engine::Device::vibrate();
}

void CharacterMovement::collectContent(engine::ContentList& out) const {
    // With sound off no clips are listed.
    if (!Sounds::soundOn()) return;
    for (const auto& [name, clip] : audioClips) out.add(clip);
}

void CharacterMovement::PlayAudio(const engine::ClipRef& sound) { GameUtils::playSound(sound, audioPl); }

void CharacterMovement::PlayAudio(const std::string& clipName) {
    engine::ClipRef clip;
    if (auto it = audioClips.find(clipName); it != audioClips.end()) clip = it->second;
    // The fighter's own clips win over the shared bank. A name stored with a null clip counts as
    // not found and falls through to the bank too.
    if (!clip && Sounds::instance) clip = Sounds::instance->clipByName(clipName);
    if (!clip) {
        engine::debugLogOnce("fighter:noclip:" + clipName, "PlayAudio: no clip named '" + clipName + "'");
        return;
    }
    PlayAudio(clip);
}

// A fraction, not a percentage: health 94 gives 0.94. It drops below 0 after a fatal blow, as
// health is not clamped, so -2 gives -0.02.
float CharacterMovement::healthpercent() const { return health / 100.0f; }

// Runs from 0 just after a special to 1 when ready. The last frame's step can carry it slightly
// past 1.
float CharacterMovement::specialtimer() const { return startspecialattack / specialattack; }
