// Hits, blocks and damage through the contact handler; hit windows; death; stagger; recharge; PlayAudio.
#include <gtest/gtest.h>

#include <string>

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "audio/Sounds.h"
#include "data/SettingsStore.h"
#include "match/CharacterSounds.h"
#include "match/GameManager.h"
#include "tests/support/FighterFixture.h"

namespace {

// These tests mostly call onTriggerEnter2D directly with a made-up toucher, so each contact
// happens at a known moment and does not depend on animation or box positions. BlowTest covers the
// path through the physics.
class CombatTest : public FighterFixture {
protected:
    /// The arena with the fight not begun, so neither fighter moves or decides; hits still land.
    void buildQuiet(const TestArenaConfig& config = {}) {
        build(config);
        CharacterSounds::gamestarts = false;
        frames(6);
        engine::Random::setSource([](int lo, int) { return lo; });
    }
    CharacterMovement& receiver(bool isPlayer) { return isPlayer ? player() : ai(); }
    // Inactive objects count too, so false means the object is really gone and not just hidden.
    bool exists(const std::string& name) { return world().findIncludingInactive(name) != nullptr; }
};

// Away stands for both results of an unblocked weapon hit: the wepattack stagger flag and the push
// away from the other fighter.
enum class Knock { None, Away };

// One contact and everything it must cause on the receiver. The toucher's name matters as well as
// its tag, since it decides which weapon damage and effect apply.
struct HitCase {
    const char* what;
    const char* name;  // the touching object's name
    const char* tag;
    bool toPlayer;
    bool blocking;
    // Zero also means that no "hit" event may be traced.
    float damage;
    const char* trigger;  // nullptr: none
    const char* effect;   // "<template>(Clone)" expected, nullptr: none
    const char* clip;     // sound bank clip expected on the receiver's source, nullptr: none
    bool vibrates;
    Knock knock;
    bool toucherDestroyed;
};

// Weapons cost the computer 2 more than the player: 10 against 8 for the special projectile, 8
// against 6 for the others. Fists and legs cost 2 on either side. Only an unblocked hit on the
// player vibrates. Names ending in "(Clone)" are thrown projectiles, destroyed by the contact even
// when blocked; held weapons survive it.
const HitCase kHits[] = {
    {"special projectile on the computer", "ZebrunWep(Clone)", "Weapon", false, false, 10, "Hit", "FexEffect(Clone)",
     "broke", false, Knock::Away, true},
    {"other projectile on the computer", "BaxRunWep(Clone)", "Weapon", false, false, 8, "Hit",
     "WeaponHitEffect(Clone)", "broke", false, Knock::Away, true},
    {"special projectile on the player", "ZebrunWep(Clone)", "Weapon", true, false, 8, "Hit", "FexEffect(Clone)",
     "broke", true, Knock::Away, true},
    {"other projectile on the player", "FenZuWep(Clone)", "Weapon", true, false, 6, "Hit", "WeaponHitEffect(Clone)",
     "broke", true, Knock::Away, true},
    {"held weapon on the computer", "NiaRoWep", "Weapon", false, false, 8, "Hit", "WeaponHitEffect(Clone)", "broke",
     false, Knock::Away, false},
    {"held weapon on the player", "WilBroWep", "Weapon", true, false, 6, "Hit", "WeaponHitEffect(Clone)", "broke",
     true, Knock::Away, false},
    {"fist on the computer", "fist", "Fist", false, false, 2, "Hit", "FistHitEffect(Clone)", "punch0", false,
     Knock::None, false},
    {"fist on the player", "fist", "Fist", true, false, 2, "Hit", "FistHitEffect(Clone)", "punch0", true,
     Knock::None, false},
    {"leg on the computer", "leg", "Leg", false, false, 2, "LowKick", "LegHitEffect(Clone)", "punch0", false,
     Knock::None, false},
    {"leg on the player", "leg", "Leg", true, false, 2, "LowKick", "LegHitEffect(Clone)", "punch0", true,
     Knock::None, false},
    {"blocked projectile", "XanRueWep(Clone)", "Weapon", false, true, 0, nullptr, "BlockEffect(Clone)", "block",
     false, Knock::None, true},
    {"blocked held weapon", "UlbricWep", "Weapon", true, true, 0, nullptr, "BlockEffect(Clone)", "block", false,
     Knock::None, false},
    {"blocked fist", "fist", "Fist", true, true, 0, nullptr, "BlockEffect(Clone)", "block", false, Knock::None, false},
    {"blocked leg", "leg", "Leg", false, true, 0, nullptr, "BlockEffect(Clone)", "block", false, Knock::None, false},
    {"floor", "Floor2", "ground", true, false, 0, nullptr, nullptr, nullptr, false, Knock::None, false},
    {"untagged", "Thing", "Untagged", false, false, 0, nullptr, nullptr, nullptr, false, Knock::None, false},
};

}  // namespace

TEST_F(CombatTest, EveryContactFollowsTheDamageTable) {
    for (const HitCase& c : kHits) {
        SCOPED_TRACE(c.what);
        // A new arena for each row, so health, triggers and effects never carry over from the row
        // before.
        buildQuiet();
        CharacterMovement& cm = receiver(c.toPlayer);
        cm.block = c.blocking;
        engine::Collider2D& toucher = fakeToucher(c.name, c.tag);
        const size_t vibrationsBefore = traced("vibrate").size();
        const size_t hitsBefore = traced("hit").size();

        // Health, triggers, sound and stagger must change within this call, so they are checked
        // before any frame runs. Destruction, effects and velocity are checked after the frames
        // below.
        cm.onTriggerEnter2D(toucher);

        EXPECT_EQ(cm.health, 100.0f - c.damage);
        // All three triggers are checked, so a wrong extra one fails as well. The null test comes
        // first because comparing a std::string with a null pointer is undefined.
        for (const char* t : {"Hit", "LowKick", "Die"})
            EXPECT_EQ(cm.anim->isTriggerSet(t), c.trigger && std::string(t) == c.trigger) << t;
        EXPECT_EQ(traced("vibrate").size() - vibrationsBefore, c.vibrates ? 1u : 0u);
        EXPECT_EQ(traced("hit").size() - hitsBefore, c.damage > 0 ? 1u : 0u);
        if (c.clip) {
            ASSERT_TRUE(cm.audioPl->clip);
            EXPECT_EQ(cm.audioPl->clip->name(), c.clip);
            EXPECT_TRUE(cm.audioPl->isPlaying());
        } else {
            EXPECT_FALSE(cm.audioPl->isPlaying());
        }
        EXPECT_EQ(cm.wepattack, c.knock == Knock::Away);

        // Destroying the toucher takes effect only when a frame runs.
        frames(1);
        EXPECT_EQ(exists(c.name), !c.toucherDestroyed);
        for (const char* e : {"FexEffect(Clone)", "WeaponHitEffect(Clone)", "FistHitEffect(Clone)",
                              "LegHitEffect(Clone)", "BlockEffect(Clone)"})
            EXPECT_EQ(exists(e), c.effect && std::string(e) == c.effect) << e;
        // A frame is 1/60 s, shorter than the 0.02 s physics step, so a single frame may contain
        // no step. Two frames make 0.033 s, enough for the impulse to show up in the velocity.
        frames(1);
        if (c.knock == Knock::Away) {
            // An impulse of 5 away from the other fighter: a change of velocity of 5 / mass.
            const float expected = (c.toPlayer ? -5.0f : 5.0f) / cm.rb->mass;
            EXPECT_FLOAT_EQ(cm.rb->velocity().x, expected);
        } else {
            // Exactly zero: with the fight not begun nothing else moves the fighter, so any speed
            // would come from an unwanted push.
            EXPECT_EQ(cm.rb->velocity().x, 0.0f);
        }
    }
}

// Each effect is looked for 0.05 s before and 0.05 s after its lifetime; FexEffect, with 0.7 s,
// must exist at 0.65 s and be gone at 0.75 s.
TEST_F(CombatTest, EffectsEndAfterTheirLifetime) {
    struct Life {
        const char* name;
        const char* tag;
        bool blocking;
        const char* effect;
        float life;
    };
    // The fist appears twice because blocking swaps its effect for BlockEffect, which lives three
    // times as long.
    const Life lives[] = {{"ZebrunWep(Clone)", "Weapon", false, "FexEffect(Clone)", 0.7f},
                          {"BaxRunWep(Clone)", "Weapon", false, "WeaponHitEffect(Clone)", 1.0f},
                          {"fist", "Fist", false, "FistHitEffect(Clone)", 0.5f},
                          {"leg", "Leg", false, "LegHitEffect(Clone)", 0.5f},
                          {"fist", "Fist", true, "BlockEffect(Clone)", 1.5f}};
    for (const Life& l : lives) {
        SCOPED_TRACE(l.effect);
        buildQuiet();
        ai().block = l.blocking;
        ai().onTriggerEnter2D(fakeToucher(l.name, l.tag));
        seconds(l.life - 0.05f);
        EXPECT_TRUE(exists(l.effect));
        seconds(0.1f);
        EXPECT_FALSE(exists(l.effect));
    }
}

// The event is searched as text, field by field, so the order of its fields does not matter. The
// health it carries is the value after the damage, 98 and not 100.
TEST_F(CombatTest, TheHitEventCarriesReceiverTagDamageAndHealth) {
    buildQuiet();
    ai().onTriggerEnter2D(fakeToucher("leg", "Leg"));
    const auto hits = traced("hit");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NE(hits[0].find("\"receiver\":\"FenZu(Clone)\""), std::string::npos) << hits[0];
    EXPECT_NE(hits[0].find("\"tag\":\"Leg\""), std::string::npos) << hits[0];
    EXPECT_NE(hits[0].find("\"damage\":2"), std::string::npos) << hits[0];
    EXPECT_NE(hits[0].find("\"health\":98"), std::string::npos) << hits[0];
}

TEST_F(CombatTest, OwnAndSameNamedProjectilesAndInertFightersIgnoreProjectiles) {
    buildQuiet();
    // wepname holds the name of the fighter's own projectile as it appears in the world, and the
    // handler compares the toucher's name with it. This checks the default fighter first, since
    // the next contact relies on the match.
    ASSERT_EQ(player().wepname, "BaxRunWep(Clone)");
    player().onTriggerEnter2D(fakeToucher("BaxRunWep(Clone)", "Weapon"));
    EXPECT_EQ(player().health, 100.0f);
    // The computer throws copies of the same template under another fighter's name: same name, no harm.
    ai().wepname = "BaxRunWep(Clone)";
    ai().onTriggerEnter2D(fakeToucher("BaxRunWep(Clone)", "Weapon"));
    EXPECT_EQ(ai().health, 100.0f);
    frames(1);
    EXPECT_TRUE(exists("BaxRunWep(Clone)"));  // ignored entirely: not destroyed either
    // A fighter driven by neither side ignores projectiles, but fists still hurt it.
    ai().AiOrPlayer = "Nobody";
    ai().onTriggerEnter2D(fakeToucher("ZebrunWep(Clone)", "Weapon"));
    EXPECT_EQ(ai().health, 100.0f);
    ai().onTriggerEnter2D(fakeToucher("fist", "Fist"));
    EXPECT_EQ(ai().health, 98.0f);
}

// Covers the handler's guard against counting a projectile twice, and that held weapons are not
// subject to it.
TEST_F(CombatTest, AThrownProjectileStrikesOnceAHeldWeaponAtEveryTouch) {
    // The engine reports one contact per pair of boxes: a projectile meeting the body and an open fist in
    // the same step reaches the handler twice before its destruction takes effect.
    struct TwiceCase {
        const char* name;
        bool blocking;
        float health;    // after both contacts
        size_t effects;  // effect objects shown
    };
    // A projectile costs its damage once, 100 - 8 = 92 or 100 - 10 = 90, while the held weapon
    // strikes twice, 100 - 8 - 8 = 84. A blocked projectile costs nothing but still shows one
    // effect, not two.
    const TwiceCase cases[] = {
        {"BaxRunWep(Clone)", false, 92.0f, 1},
        {"ZebrunWep(Clone)", false, 90.0f, 1},
        {"XanRueWep(Clone)", true, 100.0f, 1},
        {"NiaRoWep", false, 84.0f, 2},  // never destroyed: each touch strikes
    };
    for (const TwiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        buildQuiet();
        ai().block = c.blocking;
        engine::Collider2D& toucher = fakeToucher(c.name, "Weapon");
        const size_t hitsBefore = traced("hit").size();
        ai().onTriggerEnter2D(toucher);
        // The same collider again with no frame in between, so the toucher still exists although
        // its destruction has been requested.
        ai().onTriggerEnter2D(toucher);
        EXPECT_EQ(ai().health, c.health);
        // Without a block every strike shows one effect, so the effect count doubles as the number
        // of hits. A blocked contact shows an effect but traces no hit.
        EXPECT_EQ(traced("hit").size() - hitsBefore, c.blocking ? 0u : c.effects);
        frames(1);
        size_t effects = 0;
        world().forEachObject([&](engine::GameObject& o) {
            // The common ending matches every kind of effect, so a second effect of another kind
            // would be counted too.
            if (o.name().find("Effect(Clone)") != std::string::npos) ++effects;
        });
        EXPECT_EQ(effects, c.effects);
    }
}

// Health of exactly 0 still stands; the fighter dies when a hit takes it below. Health is not
// clamped, so the overshoot stays visible.
TEST_F(CombatTest, DeathComesOnlyBelowZero) {
    struct DeathCase {
        const char* what;
        const char* name;
        const char* tag;
        bool toPlayer;
        int survivingHits;  // hits that leave the fighter standing
        float healthAtLast;  // after the killing hit
    };
    // Fifty hits of 2 reach 0 and the next gives -2. Ten of 10 reach 0, then -10. Twelve of 8 add
    // up to 96 and leave 4, so the thirteenth gives -4.
    const DeathCase cases[] = {
        {"fifty fists leave exactly 0, the 51st kills", "fist", "Fist", true, 50, -2.0f},
        {"legs the same on the computer", "leg", "Leg", false, 50, -2.0f},
        {"ten special projectiles leave the computer at 0", "ZebrunWep(Clone)", "Weapon", false, 10, -10.0f},
        {"thirteen other projectiles kill the computer at -4", "QuaNirWep(Clone)", "Weapon", false, 12, -4.0f},
    };
    for (const DeathCase& c : cases) {
        SCOPED_TRACE(c.what);
        buildQuiet();
        CharacterMovement& cm = receiver(c.toPlayer);
        // Counted from here because the arena is rebuilt for each case and only this case's Die
        // triggers matter.
        const int diesBefore = triggerCount(cm.gameObject().name(), "Die");
        for (int i = 0; i < c.survivingHits; ++i) {
            // Each hit needs a fresh toucher, since a thrown projectile strikes only once.
            cm.onTriggerEnter2D(fakeToucher(c.name, c.tag));
            // No frame runs between these hits, so the triggers and the stagger flag are cleared
            // by hand; each hit then finds the fighter in the same state, apart from its health.
            cm.anim->resetTrigger("Hit");
            cm.anim->resetTrigger("LowKick");
            cm.wepattack = false;
        }
        EXPECT_GE(cm.health, 0.0f);
        EXPECT_FALSE(GameManager::gameEnd);
        EXPECT_FALSE(cm.anim->isTriggerSet("Die"));
        // The trace is checked besides the flag, so a Die fired and reset during the loop would be
        // noticed too.
        EXPECT_EQ(triggerCount(cm.gameObject().name(), "Die"), diesBefore);
        cm.onTriggerEnter2D(fakeToucher(c.name, c.tag));
        EXPECT_EQ(cm.health, c.healthAtLast);
        EXPECT_TRUE(GameManager::gameEnd);
        EXPECT_TRUE(cm.anim->isTriggerSet("Die"));
    }
}

// A hit that kills skips the stagger and the push that a projectile normally brings: 5 - 8 = -3,
// below zero.
TEST_F(CombatTest, AKillingProjectileFiresHitThenDieWithoutKnockBack) {
    buildQuiet();
    ai().health = 5.0f;
    ai().onTriggerEnter2D(fakeToucher("BaxRunWep(Clone)", "Weapon"));
    EXPECT_EQ(ai().health, -3.0f);
    const auto triggers = traced("trigger");
    ASSERT_GE(triggers.size(), 2u);
    // The last two triggers in the trace show the order: the hit reaction is fired first, then the
    // death.
    EXPECT_NE(triggers[triggers.size() - 2].find("\"name\":\"Hit\""), std::string::npos);
    EXPECT_NE(triggers.back().find("\"name\":\"Die\""), std::string::npos);
    EXPECT_FALSE(ai().wepattack);
    // Two frames contain a physics step, so a pushed fighter would be moving by now.
    frames(2);
    EXPECT_EQ(ai().rb->velocity().x, 0.0f);
}

// A second hit during the stagger does not extend it. The second lands at 0.35 s; had it restarted
// the 0.7 s, the stagger would last until 1.05 s, but it is already over at 0.75 s.
TEST_F(CombatTest, TheStaggerEndsOnce0Point7AfterTheFirstHit) {
    buildQuiet();
    ai().onTriggerEnter2D(fakeToucher("BaxRunWep(Clone)", "Weapon"));
    seconds(0.35f);
    ASSERT_TRUE(ai().wepattack);
    ai().onTriggerEnter2D(fakeToucher("BaxRunWep(Clone)", "Weapon"));
    seconds(0.3f);  // 0.65 s after the first hit
    EXPECT_TRUE(ai().wepattack);
    seconds(0.1f);  // 0.75 s: the first hit's reset has run
    EXPECT_FALSE(ai().wepattack);
    // The end of the stagger also stops the slide from the push.
    EXPECT_EQ(ai().rb->velocity().x, 0.0f);
}

// The window's clock runs on frame time and ignores both pause and match end, so a window opened
// before either one still closes.
TEST_F(CombatTest, HitWindowsCloseAfterATenthOfFrameTime) {
    struct WindowCase {
        const char* what;
        bool leg;
        bool paused;
        bool ended;
    };
    const WindowCase cases[] = {{"fist", false, false, false},
                                {"leg", true, false, false},
                                {"fist while paused", false, true, false},
                                {"leg after the end", true, false, true}};
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.what);
        buildQuiet();
        // Set after the build and put back at the end of the case, because these flags are static
        // and would otherwise reach later cases and tests.
        GameManager::pause = c.paused;
        GameManager::gameEnd = c.ended;
        CharacterMovement& cm = player();
        engine::BoxCollider2D* collider = c.leg ? cm.legcollider : cm.fistcollider;
        // A reference, so the checks below read the fighter's current flag and not a copy taken
        // before the window opened; elapsed works the same way.
        bool& open = c.leg ? cm.legcolider : cm.fistcolider;
        float& elapsed = c.leg ? cm.legstarttime : cm.fiststarttime;
        ASSERT_FALSE(collider->enabled());
        c.leg ? cm.enablelegcollider() : cm.enablefistcollider();
        // Six frames make almost exactly 0.1 s, where rounding could decide either way, so the
        // window is checked at five and seven.
        frames(5);  // 0.083 s
        EXPECT_TRUE(open);
        EXPECT_TRUE(collider->enabled());
        EXPECT_NEAR(elapsed, 5 * kFrame, 1e-5f);
        frames(2);  // 0.117 s
        EXPECT_FALSE(open);
        EXPECT_FALSE(collider->enabled());
        // Closing sets the elapsed time back to 0, so the next window gets its full tenth of a
        // second.
        EXPECT_EQ(elapsed, 0.0f);
        GameManager::pause = false;
        GameManager::gameEnd = false;
    }
}

// disablefistcollider stops the window's clock but neither switches the box off nor resets the
// time. After 3 frames the elapsed time stays at 0.05 s however long the fighter waits, and the
// box stays enabled until a later window runs out.
TEST_F(CombatTest, AnEarlyDisableKeepsTheColliderAndTheElapsedTime) {
    buildQuiet();
    CharacterMovement& cm = player();
    cm.enablefistcollider();
    frames(3);
    cm.disablefistcollider();
    frames(10);
    EXPECT_TRUE(cm.fistcollider->enabled());
    EXPECT_NEAR(cm.fiststarttime, 3 * kFrame, 1e-5f);
    // The next window goes on from there: 3 more frames reach the tenth of a second.
    cm.enablefistcollider();
    // 3 + 2 frames are 0.083 s, still open; two more make 0.117 s, past the limit.
    frames(2);
    EXPECT_TRUE(cm.fistcolider);
    frames(2);
    EXPECT_FALSE(cm.fistcolider);
    EXPECT_FALSE(cm.fistcollider->enabled());
}

// specialtimer is the share of a 10 s recharge. Starting the special sets it to 0, and 5 s later
// it is at 0.5.
TEST_F(CombatTest, TheSpecialRechargesInUnpausedFrameTimeOnly) {
    buildQuiet();
    CharacterMovement& cm = player();
    EXPECT_EQ(cm.specialtimer(), 1.0f);
    cm.startSpecialAttack();
    EXPECT_FALSE(cm.specialready);
    EXPECT_EQ(cm.specialtimer(), 0.0f);
    seconds(5.0f);
    EXPECT_NEAR(cm.specialtimer(), 0.5f, 0.01f);
    GameManager::pause = true;
    // Three paused seconds must add nothing; if they counted, the timer would stand at 0.8.
    seconds(3.0f);
    EXPECT_NEAR(cm.specialtimer(), 0.5f, 0.01f);
    GameManager::pause = false;
    // 5 + 4.9 = 9.9 s of unpaused time is just short; the next 0.2 s passes 10.
    seconds(4.9f);
    EXPECT_FALSE(cm.specialready);
    seconds(0.2f);
    EXPECT_TRUE(cm.specialready);
    EXPECT_GE(cm.specialtimer(), 1.0f);
    // The recharge does not wait for the fight and goes on after its end.
    GameManager::gameEnd = true;
    // Started again so that the recharge has to run from 0 with the match already over.
    cm.startSpecialAttack();
    seconds(10.1f);
    EXPECT_TRUE(cm.specialready);
}

TEST_F(CombatTest, HealthPercentFollowsHealth) {
    buildQuiet();
    EXPECT_EQ(ai().healthpercent(), 1.0f);
    ai().onTriggerEnter2D(fakeToucher("fist", "Fist"));
    // 98 of 100, as a fraction from 0 to 1 and not a figure out of 100.
    EXPECT_EQ(ai().healthpercent(), 0.98f);
}

TEST_F(CombatTest, SoundOffSilencesHitsButNotAnimationClips) {
    // Stored before the build, so the fighter finds the setting when it starts.
    SettingsStore::SetString("SoundOFFON", "OFF");
    buildQuiet();
    EXPECT_EQ(ai().volumeoffon, "OFF");
    ai().onTriggerEnter2D(fakeToucher("fist", "Fist"));
    EXPECT_EQ(ai().health, 98.0f);
    EXPECT_FALSE(ai().audioPl->isPlaying());
    // PlayAudio, which animation clips use, does not look at the sound setting; only the hit sound
    // does.
    ai().PlayAudio(std::string("swing"));
    ASSERT_TRUE(ai().audioPl->isPlaying());
    EXPECT_EQ(ai().audioPl->clip->name(), "swing");
    // A name the fighter does not carry comes from the sound bank's fields.
    ai().PlayAudio(std::string("punch2"));
    EXPECT_EQ(ai().audioPl->clip->name(), "punch2");
}

TEST_F(CombatTest, VibrationFollowsItsSetting) {
    SettingsStore::SetString("VibrateOFFON", "OFF");
    buildQuiet();
    // A fist on the player normally vibrates, so an empty trace here can only come from the
    // setting.
    player().onTriggerEnter2D(fakeToucher("fist", "Fist"));
    EXPECT_EQ(player().health, 98.0f);
    EXPECT_TRUE(traced("vibrate").empty());
}

TEST_F(CombatTest, ASecondHitCutsTheFirstSoundOff) {
    buildQuiet();
    int draw = 0;
    // Successive draws give lo, lo + 1, lo + 2 and then start over, so two hits in a row get
    // different clips: punch0, then punch1.
    engine::Random::setSource([&](int lo, int) { return lo + (draw++ % 3); });
    ai().onTriggerEnter2D(fakeToucher("fist", "Fist"));
    // Lets the first clip play for a while, so a time of 0 below proves that the second one
    // started from its beginning.
    frames(3);
    ai().onTriggerEnter2D(fakeToucher("leg", "Leg"));
    EXPECT_EQ(ai().audioPl->clip->name(), "punch1");
    EXPECT_EQ(ai().audioPl->time(), 0.0);
}
