// Set-up, frame and physics-step work, walking, jumping and floor contact.
#include "fighter/CharacterMovement.h"

#include <cmath>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "data/SettingsStore.h"
#include "data/StoredKeys.h"
#include "fighter/JoyStick.h"
#include "match/CharacterSounds.h"
#include "match/GameManager.h"

namespace {
// Smallest gap in world x, measured between the two positionCheckX() values, at which the player
// may still walk right.
constexpr float kClosestWalk = 3.7f;
}

CharacterMovement::CharacterMovement() {
    // Each operation captures this instance and is found by its string, so a renamed string no
    // longer matches callers that use the old one.
    registerOperation("enablefistcollider", [this] { enablefistcollider(); });
    registerOperation("disablefistcollider", [this] { disablefistcollider(); });
    registerOperation("enablelegcollider", [this] { enablelegcollider(); });
    registerOperation("disablelegcollider", [this] { disablelegcollider(); });
    // The string parameter selects the PlayAudio overload that looks a clip up by name.
    registerOperation("PlayAudio", [this](const std::string& clip) { PlayAudio(clip); });
    registerOperation("AttackWepFunction", [this] { AttackWepFunction(); });
    registerOperation("enableEzoWep", [this] { enableEzoWep(); });
    registerOperation("disableEzoWep", [this] { disableEzoWep(); });
    registerOperation("enableNemboWep", [this] { enableNemboWep(); });
    registerOperation("disableNemboWep", [this] { disableNemboWep(); });
    registerOperation("enableWendalWep", [this] { enableWendalWep(); });
    registerOperation("disableWendalWep", [this] { disableWendalWep(); });
    registerOperation("resetWepAttack", [this] { resetWepAttack(); });
}

void CharacterMovement::start() {
    block = false;
    aitrigger = 0;
    wepattack = false;
    fistcolider = false;
    specialattack = 10.0f;
    startspecialattack = 10.0f;
    specialready = true;
    fightNumber = "";
    // With no stored sound setting, sound counts as on.
    volumeoffon = SettingsStore::HasKey(StoredKeys::soundOFFON) ? SettingsStore::GetString(StoredKeys::soundOFFON)
                                                                 : StoredKeys::on;
    health = 100.0f;
    // Either pointer may stay null; the small setters and getters at the end test for that, so an
    // incomplete fighter still runs.
    rb = gameObject().getComponent<engine::Rigidbody2D>();
    anim = gameObject().getComponent<engine::Animator>();
    // Template faults: every match would repeat them, so once a run.
    if (!rb)
        engine::debugLogOnce("fighter:nobody:" + gameObject().name(),
                             "fighter " + gameObject().name() + " has no physics body");
    if (!anim)
        engine::debugLogOnce("fighter:noanimator:" + gameObject().name(),
                             "fighter " + gameObject().name() + " has no animator");
    // True for any scale other than (1, 1, 1): a fighter mirrored to (-1, 1, 1) gets true.
    faceright = !(gameObject().localScale() == engine::Vec3{1, 1, 1});
    movementX = 0.0f;
    Jump = false;
    attackwep = false;
    attackfist = false;
    legattack = false;
    fistcollider = fist ? fist->getComponent<engine::BoxCollider2D>() : nullptr;
    legcollider = leg ? leg->getComponent<engine::BoxCollider2D>() : nullptr;
    audioPl = gameObject().getComponent<engine::AudioSource>();
    if (!fistcollider || !legcollider)
        engine::debugLogOnce("fighter:nolimb:" + gameObject().name(),
                             "fighter " + gameObject().name() + " lacks a fist or leg collider");
    // Both limbs start disabled, so they cannot hit until a hit window is opened.
    if (fistcollider) fistcollider->setEnabled(false);
    if (legcollider) legcollider->setEnabled(false);
    normalOrArcade = SettingsStore::GetString(StoredKeys::arcadeOrNormal);
    // Outside arcade mode fightNumber keeps the empty string set above.
    if (normalOrArcade == StoredKeys::arcade) fightNumber = SettingsStore::GetString(StoredKeys::fightNumber);
    if (gameObject().name() == "Nembo(Clone)" && NemboWep) NemboWep->setActive(false);
}

bool CharacterMovement::matchActive() const {
    return !GameManager::gameEnd && !GameManager::pause && CharacterSounds::gamestarts;
}

void CharacterMovement::update() {
    const float dt = engine::Time::deltaTime();
    if (AiOrPlayer == "Player" && matchActive()) {
        JoyStick* joystick = JoyStick::instance.get();
        if (!joystick) engine::debugLogOnce("fighter:nojoystick", "the fight has no joystick; using the keyboard axis");
        // During wepattack the stick is not read, so movementX keeps its last value.
        if (!wepattack) movementX = joystick ? joystick->Horizontal() : engine::Input::getAxis("Horizontal");
        // Jump is only sampled on the floor and outside a block; fixedUpdate() consumes it later,
        // and landing clears it.
        if (OnGround && !block) Jump = joystick ? joystick->Vertical() : false;
        updateanims();
        // The clock stops once it reaches the limit: from 0 with frames of 0.1 it goes 0.1, 0.2,
        // 0.3 and stays there, past 0.25.
        if (StartFistOrLeg < AttackFistOrLegTime) StartFistOrLeg += dt;
        if (block) setVelocity(0.0f, 0.0f);
        if (!enemyCM) lookUpEnemy();
    } else if (AiOrPlayer == "Ai" && matchActive()) {
        // The computer's walk animation follows the body's real speed, since movementX is read
        // from input only for the player.
        setFloat("Walk", OnGround ? std::fabs(velocityX()) : 0.0f);
        AiMovement();
        // Set after AiMovement(), so a block decided there shows in the same frame.
        setBool("Block", block);
        if (!enemyCM) lookUpEnemy();
    }
    // Applies to both kinds of fighter and comes after their branches, so it overrides any
    // velocity they set this frame. The vertical part is zeroed too.
    if (GameManager::gameEnd || GameManager::pause) {
        movementX = 0.0f;
        setFloat("Walk", 0.0f);
        setVelocity(0.0f, 0.0f);
    }
    // Tests the pause alone, so the recharge also runs before the match starts and after it ends.
    if (!GameManager::pause) rechargeSpecial();
    // Flag and clock are passed by reference and the calls sit outside matchActive(), so an open
    // window is still processed when the match stops.
    runHitWindow(fistcolider, fiststarttime, fisttotaltime, fistcollider);
    runHitWindow(legcolider, legstarttime, legtotaltime, legcollider);
}

void CharacterMovement::fixedUpdate() {
    if (AiOrPlayer == "Player") {
        // Walking must come before the attack functions: it stands still while attackfist or
        // legattack is set, and they clear those requests. It must also precede the jump, because
        // its standing case zeroes the vertical speed and would cancel the take-off.
        MovementFunction();
        JumpFunction();
        attackfistfunction();
        attacklegfunction();
    } else if (AiOrPlayer == "Ai") {
        attackfistfunction();
        attacklegfunction();
    }
}

void CharacterMovement::updateanims() {
    // In the air "Walk" is 0 even with the stick held, and the absolute value makes both
    // directions count alike.
    setFloat("Walk", OnGround ? std::fabs(movementX) : 0.0f);
    setBool("Jumping", Jump);
    setBool("Jump", Jump);
    setBool("Block", block);
}

void CharacterMovement::MovementFunction() {
    // Returning here leaves the velocity untouched, so a jump keeps the horizontal speed it took
    // off with.
    if (!OnGround || block || wepattack || attackfist || legattack || AiOrPlayer != "Player" || !enemy) return;
    if (movementX > 0.0f) {
        // Falls back to a direct lookup for steps that run before update() has filled enemyCM.
        CharacterMovement* other = enemyCM ? enemyCM.get() : enemy->getComponent<CharacterMovement>();
        if (!other) {
            engine::debugLogOnce("fighter:enemynocontroller", "the enemy of " + gameObject().name() +
                                                                   " has no fighter controller");
            return;
        }
        // The gap is signed and expects the enemy at greater x. With the player at 1.0, an enemy
        // at 4.5 gives 3.5 and stops the walk, while one at 5.0 gives 4.0 and lets it go on.
        // Vertical speed is kept in both cases.
        if (other->positionCheckX() - positionCheckX() < kClosestWalk)
            setVelocity(0.0f, velocityY());
        else
            setVelocity(speed * movementX, velocityY());
    } else if (movementX < 0.0f) {
        // Walking left has no distance limit.
        setVelocity(speed * movementX, velocityY());
    } else {
        setVelocity(0.0f, 0.0f);
    }
}

void CharacterMovement::JumpFunction() {
    if (OnGround && Jump) {
        setVelocity(velocityX(), JumpForce);
        // Cleared at take-off rather than on leaving the floor, as onCollisionExit2D() is empty.
        // This prevents a second jump in the next step and makes MovementFunction() return early
        // while airborne.
        OnGround = false;
    }
}

void CharacterMovement::onCollisionEnter2D(const engine::Collision2D& collision) {
    if (collision.otherTag != "ground") return;
    Jump = false;
    OnGround = true;
    // The joystick is one shared instance, so the computer's landing must not reset it.
    if (AiOrPlayer == "Player" && !wepattack) {
        if (JoyStick* joystick = JoyStick::instance.get()) joystick->OnGroundReset();
    }
}

void CharacterMovement::onCollisionExit2D(const engine::Collision2D& collision) {}

void CharacterMovement::lookUpEnemy() {
    // Without an enemy enemyCM stays as it is, and update() tries again next frame during an
    // active match.
    if (enemy) enemyCM = enemy->getComponent<CharacterMovement>();
}

float CharacterMovement::positionCheckX() const {
    // Also called on the other fighter by MovementFunction(), so the message below names whichever
    // one lacks the marker.
    if (positionCheck) return positionCheck->worldPosition().x;
    engine::debugLogOnce("fighter:nopositioncheck:" + gameObject().name(),
                         "fighter " + gameObject().name() + " has no positionCheck; using its own position");
    return gameObject().worldPosition().x;
}

void CharacterMovement::setVelocity(float x, float y) {
    // Replaces both components; callers that want to keep one pass velocityX() or velocityY() back
    // in.
    if (rb) rb->setVelocity({x, y});
}

float CharacterMovement::velocityX() const { return rb ? rb->velocity().x : 0.0f; }

float CharacterMovement::velocityY() const { return rb ? rb->velocity().y : 0.0f; }

void CharacterMovement::setTrigger(const char* name) {
    if (anim) anim->setTrigger(name);
}

void CharacterMovement::setFloat(const char* name, float value) {
    if (anim) anim->setFloat(name, value);
}

void CharacterMovement::setBool(const char* name, bool value) {
    if (anim) anim->setBool(name, value);
}
