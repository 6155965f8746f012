#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Template.h"

namespace engine {
class Animator;
class BoxCollider2D;
class Collider2D;
class Rigidbody2D;
}  // namespace engine

/// The controller of one fighter, shared by the player's ("Player") and the computer's ("Ai") fighter:
/// walking, jumping, animation parameters, melee hit windows, hits, blocks, death, the special attack and
/// the computer's decisions. Other controllers talk to it only through its public fields.
///
/// Frame work is in update() (timers count frame time only), physics work in fixedUpdate(); hits arrive
/// through onTriggerEnter2D after the physics step. Any AiOrPlayer other than "Player"/"Ai" leaves it inert.
class CharacterMovement : public engine::Component {
public:
    engine::Rigidbody2D* rb = nullptr;
    engine::Animator* anim = nullptr;
    float movementX = 0.0f;
    bool fistcolider = false;
    bool legcolider = false;
    float speed = 0.0f;
    bool Jump = false;
    float JumpForce = 0.0f;
    bool OnGround = false;
    bool faceright = false;
    bool attackwep = false;
    engine::Handle hand;
    engine::TemplateRef weapon;
    std::string AiOrPlayer;
    std::vector<engine::TemplateRef> hiteffect;
    bool attackfist = false;
    engine::Handle fist;
    engine::BoxCollider2D* fistcollider = nullptr;
    engine::Handle leg;
    engine::BoxCollider2D* legcollider = nullptr;
    bool legattack = false;
    std::string wepname;
    engine::Handle positionCheck;
    engine::Handle enemy;
    engine::Ref<CharacterMovement> enemyCM;
    float AiStarttime = 2.1f;
    float AiAttackTime = 2.1f;
    float AiStartFistOrLeg = 0.53f;
    float AiAttackFistOrLegTime = 0.53f;
    engine::AudioSource* audioPl = nullptr;
    float health = 100.0f;
    std::string volumeoffon;
    float specialattack = 10.0f;
    float startspecialattack = 10.0f;
    bool specialready = true;
    bool block = false;
    engine::TemplateRef blockEffect;
    engine::TemplateRef brennHitEffect;
    engine::TemplateRef rillaHitEffect;
    engine::TemplateRef fexEffect;
    engine::TemplateRef vindrelEffect;
    std::int32_t aitrigger = 0;
    bool wepattack = false;
    float fiststarttime = 0.0f;
    float fisttotaltime = 0.1f;
    float legstarttime = 0.0f;
    float legtotaltime = 0.1f;
    std::string normalOrArcade;
    std::string fightNumber;
    float StartFistOrLeg = 0.25f;
    float AttackFistOrLegTime = 0.25f;
    engine::Handle EzoWep;
    engine::Handle NemboWep;
    engine::Handle WendalWep;

    /// Clips the animations may name in PlayAudio, before the sound bank's fields are searched.
    std::map<std::string, engine::ClipRef> audioClips;

    /// Registers the animation-event operations by name.
    CharacterMovement();

    /// First activation: resets the match state, takes the body, animator, colliders and audio source,
    /// reads the stored settings. The match controller has set AiOrPlayer and enemy by then.
    void start() override;
    /// Per frame: input or decisions, animation parameters, recharge, hit windows.
    void update() override;
    /// Per physics step: walking, jumping (player) and starting requested attacks.
    void fixedUpdate() override;
    /// The clips the animations name (`audioClips`), so the first swing plays a clip made before the fight.
    void collectContent(engine::ContentList& out) const override;
    /// A floor contact lands the fighter.
    void onCollisionEnter2D(const engine::Collision2D& collision) override;
    /// Does nothing.
    void onCollisionExit2D(const engine::Collision2D& collision) override;
    /// A fist, leg or projectile of the other side touched this fighter: block or hit.
    void onTriggerEnter2D(engine::Collider2D& other) override;

    // --- body ---
    /// Sets "Walk", "Jumping", "Jump" and "Block" from the player's state.
    void updateanims();
    /// Player's walking by `movementX`, limited to 3.7 units from the other fighter when walking towards it.
    void MovementFunction();
    /// Player's take-off when `Jump` is set on the floor.
    void JumpFunction();
    /// The fighter's own physics body.
    engine::Rigidbody2D* getRigidBody() const { return rb; }

    // --- combat ---
    /// Fires "FistAttack" when `attackfist` is requested, and clears the request.
    void attackfistfunction();
    /// Fires "LegKick" when `legattack` is requested, and clears the request.
    void attacklegfunction();
    /// Animation event: opens the fist hit window (the collider follows in the frame work).
    void enablefistcollider();
    /// Animation event: stops the fist window's clock; the collider stays as it is.
    void disablefistcollider();
    /// Animation event: opens the leg hit window.
    void enablelegcollider();
    /// Animation event: stops the leg window's clock.
    void disablelegcollider();
    /// Ends a stagger: stops the body.
    void resetWepAttack();
    /// Animation event: plays `sound` on the fighter's source, whatever the sound setting.
    void PlayAudio(const engine::ClipRef& sound);
    /// Animation event by clip name: `audioClips` first, then the sound bank's field of that name.
    void PlayAudio(const std::string& clipName);
    /// health / 100.
    float healthpercent() const;
    /// startspecialattack / specialattack.
    float specialtimer() const;

    // --- special ---
    /// Starts a special attack (the caller has checked `specialready`): attackwep, "Throw" or
    /// "RubenoSpeak", and the recharge starts from empty.
    void startSpecialAttack();
    /// Animation event at the release frame: throws the projectile and plays the special sound.
    void AttackWepFunction();
    /// Animation event: shows EzoWep, for "NiaRo(Clone)" only.
    void enableEzoWep();
    /// Animation event: hides EzoWep, for "NiaRo(Clone)" only.
    void disableEzoWep();
    /// Animation event: shows NemboWep, for "WilBro(Clone)" only.
    void enableNemboWep();
    /// Animation event: hides NemboWep, for "WilBro(Clone)" only.
    void disableNemboWep();
    /// Animation event: shows WendalWep, for "Wendal(Clone)", "Felvarin(Clone)" or "Felvarin" only.
    void enableWendalWep();
    /// Animation event: hides WendalWep, for the same names.
    void disableWendalWep();

    // --- computer ---
    /// The computer's frame work: walk in from far, decide at mid and close range.
    void AiMovement();
    /// Mid-range step: a decision every AiAttackTime seconds spent in that band.
    void AiThrow();
    /// Close-range step: a decision every AiAttackFistOrLegTime seconds spent in that band.
    void AiFistOrLegAttack();
    /// One mid-range decision at level 0, 1 or 2.
    void aiThrowDifficulty(std::int32_t difficulty);
    /// One close-range decision at level 0, 1 or 2.
    void aiLegOrFistDifficulty(std::int32_t difficulty);

private:
    bool matchActive() const;
    void lookUpEnemy();
    float positionCheckX() const;
    void setVelocity(float x, float y);
    float velocityX() const;
    float velocityY() const;
    void setTrigger(const char* name);
    void setFloat(const char* name, float value);
    void setBool(const char* name, bool value);
    void runHitWindow(bool& open, float& elapsed, float total, engine::BoxCollider2D* collider);
    void rechargeSpecial();
    void playBankSound(const engine::ClipRef& clip);
    void showEffect(const engine::TemplateRef& effect, const engine::GameObject& at, float lifetime);
    void vibrate();
    void weaponContact(engine::GameObject& projectile);
    void meleeContact(engine::GameObject& limb, bool isLeg);
    void die();
    void approach();
    void setHeldWeapon(const engine::Handle& weaponObject, bool active, std::initializer_list<const char*> owners);
    static int levelForFight(const std::string& fight);
};
