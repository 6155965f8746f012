// Special attacks: start, release, held weapons, the special fighter's projectile, spawners.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/World.h"
#include "data/SettingsStore.h"
#include "fighter/FighterTemplates.h"
#include "fighter/ThrowWeapon.h"
#include "fighter/Weapon.h"
#include "match/CharacterSounds.h"
#include "tests/support/FighterFixture.h"

namespace {

// Drives special attacks by calling the fighter's operations directly instead of waiting for the
// animation, then finds the projectile in the world by name and reads its body, or reads the
// fighter's sound source. The flag attackwep ties the two halves together: starting a special sets
// it, and the release throws only while it is set, clearing it with the throw. Fighters 3 and 8
// show a held weapon instead, through operations that first check the fighter's object name. The
// last test covers a separate spawner that throws without any fighter.
constexpr int kNiaRo = 3;
constexpr int kWilBro = 8;
constexpr int kZebrun = 14;

// buildWith may be called repeatedly in one test, once for each table row. It does not touch
// AiOrPlayer, so a test that needs a passive opponent sets that field after the call.
class SpecialTest : public FighterFixture {
protected:
    /// Both fighters `index` vs an inert opponent far away (projectiles pass through it).
    void buildWith(int playerIndex, int aiIndex) {
        TestArenaConfig config;
        config.player = playerIndex;
        config.ai = aiIndex;
        build(config);
        // This flag is shared rather than part of one arena, so it is cleared again after every
        // build.
        CharacterSounds::gamestarts = false;
        frames(6);
    }
    // Gives null when no object has that name; thrown copies are found only with their "(Clone)"
    // suffix.
    engine::GameObject* projectile(const std::string& name) { return world().find(name); }
};

// One release: the roster index, the side that fighter takes, whether a throw is pending, and what
// must come of it. The two null pointers are independent, since a release can sound without
// throwing.
struct ReleaseCase {
    const char* what;
    int fighter;
    bool asPlayer;
    bool attackwep;
    const char* projectile;  // nullptr: nothing thrown
    const char* sound;       // nullptr: silent
};

// The third row shows that the sound does not depend on a pending throw. The NiaRo and WilBro rows
// show the reverse: a throw is pending, yet neither projectile nor sound comes and the flag stays
// set.
const ReleaseCase kReleases[] = {
    {"player throws right with its sound", 0, true, true, "BaxRunWep(Clone)", "specialme"},
    {"computer throws left with its sound", 5, false, true, "ZorEnWep(Clone)", "specialai"},
    {"no projectile pending still sounds", 0, true, false, nullptr, "specialme"},
    {"NiaRo throws nothing and stays silent", kNiaRo, true, true, nullptr, nullptr},
    {"WilBro throws nothing and stays silent", kWilBro, false, true, nullptr, nullptr},
    {"the special fighter throws too", kZebrun, false, true, "ZebrunWep(Clone)", "specialai"},
};

}  // namespace

TEST_F(SpecialTest, TheReleaseFrameThrowsAndSounds) {
    for (const ReleaseCase& c : kReleases) {
        SCOPED_TRACE(c.what);
        // The fighter under test goes to the side the row names, and the other side gets a fighter
        // from outside the table: 2 as the computer or 1 as the player.
        buildWith(c.asPlayer ? c.fighter : 1, c.asPlayer ? 2 : c.fighter);
        CharacterMovement& cm = c.asPlayer ? player() : ai();
        (c.asPlayer ? ai() : player()).AiOrPlayer = "Inert";
        cm.attackwep = c.attackwep;
        cm.AttackWepFunction();
        if (c.projectile) {
            engine::GameObject* p = projectile(c.projectile);
            ASSERT_NE(p, nullptr);
            // Exact equality works only because no frame has run since the release; after one, the
            // projectile may have left the hand.
            EXPECT_EQ(p->worldPosition().x, cm.hand->worldPosition().x);
            EXPECT_EQ(p->worldPosition().y, cm.hand->worldPosition().y);
            EXPECT_EQ(p->tag(), "Weapon");
            EXPECT_EQ(p->name(), cm.wepname);
            // The throw uses up the flag, so a repeated release event would throw nothing more, as
            // in the row with no projectile pending.
            EXPECT_FALSE(cm.attackwep);
            frames(2);
            // Speed is the same for both sides and only the sign differs: the player throws to the
            // right, the computer to the left.
            EXPECT_FLOAT_EQ(p->getComponent<engine::Rigidbody2D>()->velocity().x, c.asPlayer ? 7.0f : -7.0f);
        } else {
            EXPECT_EQ(cm.attackwep, c.attackwep);  // unchanged
            frames(1);
            int projectiles = 0;
            // Only objects without a parent count, so a weapon that is part of a fighter is not
            // mistaken for a projectile although it has the same tag.
            world().forEachObject([&](engine::GameObject& o) {
                if (o.tag() == "Weapon" && o.parent() == nullptr) ++projectiles;
            });
            EXPECT_EQ(projectiles, 0);
        }
        if (c.sound) {
            ASSERT_TRUE(cm.audioPl->clip);
            EXPECT_EQ(cm.audioPl->clip->name(), c.sound);
        } else {
            EXPECT_FALSE(cm.audioPl->isPlaying());
        }
    }
}

TEST_F(SpecialTest, OnlyTheSpecialFightersProjectileFliesWithoutSpinTurnedToItsFlight) {
    // turn is compared only when spins is false, so its value in the first row has no effect.
    struct SpinCase {
        int fighter;
        bool asPlayer;
        bool spins;
        float turn;  // rotation about the vertical axis
    };
    const SpinCase cases[] = {{0, true, true, 0.0f}, {kZebrun, true, false, 0.0f}, {kZebrun, false, false, 180.0f}};
    for (const SpinCase& c : cases) {
        // The label packs both values into one number: 141 is fighter 14 as the player, 140 the
        // same fighter as the computer.
        SCOPED_TRACE(c.fighter * 10 + c.asPlayer);
        buildWith(c.asPlayer ? c.fighter : 1, c.asPlayer ? 2 : c.fighter);
        CharacterMovement& cm = c.asPlayer ? player() : ai();
        (c.asPlayer ? ai() : player()).AiOrPlayer = "Inert";
        cm.attackwep = true;
        cm.AttackWepFunction();
        engine::GameObject* p = projectile(cm.wepname);
        ASSERT_NE(p, nullptr);
        frames(3);
        const float spin = p->getComponent<engine::Rigidbody2D>()->angularVelocity();
        if (c.spins) {
            EXPECT_NE(spin, 0.0f);
        } else {
            EXPECT_EQ(spin, 0.0f);
            // The computer's projectile flies left, hence the half turn of 180 degrees; the
            // player's keeps 0.
            EXPECT_EQ(p->localRotation().y, c.turn);
        }
    }
}

TEST_F(SpecialTest, AProjectileThatMissesEndsAfterTenSeconds) {
    buildWith(0, 2);
    ai().AiOrPlayer = "Inert";
    player().attackwep = true;
    player().AttackWepFunction();
    // The two checks fall at 9.9 s and 10.1 s, which leaves a tenth of a second on either side of
    // the limit for frame timing.
    seconds(9.9f);
    EXPECT_NE(projectile("BaxRunWep(Clone)"), nullptr);
    seconds(0.2f);
    EXPECT_EQ(projectile("BaxRunWep(Clone)"), nullptr);
}

TEST_F(SpecialTest, SoundOffSilencesTheRelease) {
    // Stored before the arena is built, so the setting is in place whether it is read at start-up
    // or at the release.
    SettingsStore::SetString("SoundOFFON", "OFF");
    buildWith(0, 2);
    player().attackwep = true;
    player().AttackWepFunction();
    EXPECT_FALSE(player().audioPl->isPlaying());
}

TEST_F(SpecialTest, StartingASpecialFiresThrowOrRubenoSpeak) {
    buildWith(0, 2);
    // The checks follow without a frame in between, because a running animator could consume the
    // trigger before it is read.
    player().startSpecialAttack();
    EXPECT_TRUE(player().attackwep);
    EXPECT_FALSE(player().specialready);
    EXPECT_EQ(player().startspecialattack, 0.0f);
    EXPECT_TRUE(player().anim->isTriggerSet("Throw"));
    // The object's name alone selects the trigger, with or without the clone suffix; the fighter
    // underneath is still number 2.
    for (const char* name : {"Rubeno(Clone)", "Rubeno"}) {
        ai().gameObject().setName(name);
        ai().startSpecialAttack();
        EXPECT_TRUE(ai().anim->isTriggerSet("RubenoSpeak")) << name;
        EXPECT_FALSE(ai().anim->isTriggerSet("Throw")) << name;
        // Without this reset, the trigger left by the first name would satisfy the check for the
        // second.
        ai().anim->resetTrigger("RubenoSpeak");
    }
}

TEST_F(SpecialTest, HeldWeaponsShowOnlyForTheirFighters) {
    // Pointers to members let one test body run for both fighters, each row naming its own show
    // and hide operations and the handle they act on.
    struct HeldCase {
        int fighter;
        const char* object;
        void (CharacterMovement::*enable)();
        void (CharacterMovement::*disable)();
        engine::Handle CharacterMovement::*field;
    };
    const HeldCase cases[] = {
        {kNiaRo, "NiaRoWep", &CharacterMovement::enableEzoWep, &CharacterMovement::disableEzoWep,
         &CharacterMovement::EzoWep},
        {kWilBro, "WilBroWep", &CharacterMovement::enableNemboWep, &CharacterMovement::disableNemboWep,
         &CharacterMovement::NemboWep},
    };
    for (const HeldCase& c : cases) {
        SCOPED_TRACE(c.object);
        buildWith(c.fighter, 0);
        CharacterMovement& cm = player();
        engine::GameObject* held = (cm.*c.field).get();
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->name(), c.object);
        EXPECT_EQ(cm.wepname, c.object);
        EXPECT_FALSE(held->activeSelf());  // hidden until the animation shows it
        (cm.*c.enable)();
        EXPECT_TRUE(held->activeSelf());
        (cm.*c.disable)();
        EXPECT_FALSE(held->activeSelf());
        // The same events on a fighter of another name do nothing.
        cm.gameObject().setName("BaxRun(Clone)");
        (cm.*c.enable)();
        // The weapon was hidden just before the rename, so finding it still hidden shows that the
        // operation did nothing.
        EXPECT_FALSE(held->activeSelf());
    }
}

TEST_F(SpecialTest, WendalsWeaponAnswersToItsThreeNames) {
    buildWith(0, 2);
    // Fighter 0 gets a hand-made weapon, so the outcome depends only on the handle and the
    // object's name, not on which template was built.
    engine::GameObject& held = world().createObject("SwordOfWendal", &player().gameObject());
    held.setActive(false);
    player().WendalWep = engine::Handle(held);
    for (const char* name : {"Wendal(Clone)", "Felvarin(Clone)", "Felvarin"}) {
        player().gameObject().setName(name);
        player().enableWendalWep();
        EXPECT_TRUE(held.activeSelf()) << name;
        player().disableWendalWep();
        EXPECT_FALSE(held.activeSelf()) << name;
    }
    // The bare "Wendal" is not among the accepted names although the bare "Felvarin" is. The loop
    // left the weapon hidden, so any reaction would show.
    player().gameObject().setName("Wendal");
    player().enableWendalWep();
    EXPECT_FALSE(held.activeSelf());
}

TEST_F(SpecialTest, ASpawnerSendsItsProjectileInTheSameFrame) {
    buildWith(0, 2);
    ai().AiOrPlayer = "Inert";
    engine::GameObject& spawner = world().createObject("Spawner");
    spawner.setLocalPosition({0.0f, 6.0f, 0.0f});
    auto& thrower = spawner.addComponent<ThrowWeapon>();
    // The template must be set before the first throw, since it is what the spawner copies.
    thrower.weapon = makeWeaponTemplate(0);
    frames(1);
    EXPECT_EQ(ThrowWeapon::instance.get(), &thrower);
    // The argument carries both direction and strength: 1 gives a velocity of 6 and -2 gives -12.
    for (int x : {1, -2}) {
        SCOPED_TRACE(x);
        thrower.ThrowWep(x);
        engine::GameObject* p = world().find("BaxRunWep(Clone)");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->worldPosition().y, 6.0f);
        frames(2);
        auto* body = p->getComponent<engine::Rigidbody2D>();
        EXPECT_FLOAT_EQ(body->velocity().x, 6.0f * x);
        EXPECT_NE(body->angularVelocity(), 0.0f);
        // Both throws produce the same name, so the first projectile must be gone, with a frame
        // run after its destruction, before the next lookup; otherwise find could return the old
        // one.
        world().destroy(*p);
        frames(1);
    }
}
