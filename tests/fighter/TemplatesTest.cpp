// What every fighter template must carry for the rules to work: parts, tags, colliders, names,
// animation parameters and the events of the attack clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "data/FighterRoster.h"
#include "fighter/FighterTemplates.h"
#include "tests/support/FighterFixture.h"

namespace {

// Instantiates each of the fifteen fighter templates and checks the parts the combat code reaches
// for, then reads the attack clips' events, then runs a built fight to see the animator follow the
// fighter's flags. Clips and fighters meet only through strings: a clip event carries an operation
// name, and the fighter must have registered an operation under that same name. One test therefore
// checks the registrations and another the events, and a rename on either side has to be made on
// both.
class TemplatesTest : public FighterFixture {};

// An unknown state, a state without a clip and a clip without the event all give false, so a
// renamed state fails the caller just as a lost event does. The search runs on past a matching
// state whose clip lacks the event.
bool clipCalls(const engine::AnimatorController& c, const std::string& state, const std::string& op) {
    for (const engine::AnimState& s : c.states) {
        if (s.name != state || !s.clip) continue;
        for (const engine::AnimEvent& e : s.clip->events)
            if (e.operation == op) return true;
    }
    return false;
}

}  // namespace

TEST_F(TemplatesTest, EveryFighterCarriesWhatTheRulesNeed) {
    const auto templates = makeFighterTemplates();
    // This has to stop the test rather than just record a failure, because the loop below indexes
    // templates 0 to 14 without a further bounds check.
    ASSERT_EQ(templates.size(), 15u);
    std::set<std::string> wepnames;
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(FighterRoster::name(i));
        ASSERT_TRUE(templates[i]);
        EXPECT_EQ(templates[i]->name, FighterRoster::name(i));
        // Copies stand 10 units apart, fighter 14 at x = 140, and stay in the world for the rest
        // of the loop; the thrown weapons go 20 units above their fighters.
        engine::GameObject& root = world().instantiate(*templates[i], {10.0f * i, 30.0f, 0.0f});
        EXPECT_EQ(root.name(), FighterRoster::name(i) + "(Clone)");
        auto* cm = root.getComponent<CharacterMovement>();
        ASSERT_NE(cm, nullptr);
        ASSERT_NE(root.getComponent<engine::Rigidbody2D>(), nullptr);
        EXPECT_TRUE(root.getComponent<engine::Rigidbody2D>()->fixedRotation);
        ASSERT_NE(root.getComponent<engine::AudioSource>(), nullptr);
        auto* body = root.getComponent<engine::BoxCollider2D>();
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->isTrigger);
        EXPECT_GT(cm->speed, 0.0f);
        EXPECT_GT(cm->JumpForce, 0.0f);
        // The pairs hold pointers to the fighter's own handles. Each limb must be a direct child
        // of the root with a trigger collider, in contrast to the solid body box checked above.
        for (auto [child, tag] : {std::pair{&cm->fist, "Fist"}, std::pair{&cm->leg, "Leg"}}) {
            ASSERT_TRUE(*child);
            EXPECT_EQ((*child)->tag(), tag);
            EXPECT_EQ((*child)->parent(), &root);
            auto* box = (*child)->getComponent<engine::BoxCollider2D>();
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->isTrigger);
        }
        EXPECT_TRUE(cm->hand);
        EXPECT_TRUE(cm->positionCheck);
        ASSERT_GE(cm->hiteffect.size(), 3u);
        for (const auto& e : cm->hiteffect) EXPECT_TRUE(e);
        EXPECT_TRUE(cm->blockEffect);
        EXPECT_TRUE(cm->fexEffect);
        // insert() reports false in its second member when the name is already in the set, which
        // is how a duplicate weapon name shows.
        EXPECT_TRUE(wepnames.insert(cm->wepname).second) << "two fighters share " << cm->wepname;

        // Fighters 3 and 8 have their weapon as an object they hold, so their projectile template
        // must be empty. The others need a template and are checked by instantiating it.
        const bool holds = i == 3 || i == 8;
        if (holds) {
            const engine::Handle& held = i == 3 ? cm->EzoWep : cm->NemboWep;
            ASSERT_TRUE(held);
            EXPECT_EQ(held->name(), cm->wepname);
            EXPECT_EQ(held->tag(), "Weapon");
            EXPECT_FALSE(held->activeSelf());
            EXPECT_FALSE(cm->weapon);
        } else {
            ASSERT_TRUE(cm->weapon);
            engine::GameObject& p = world().instantiate(*cm->weapon, {10.0f * i, 50.0f, 0.0f});
            // Instantiating appends "(Clone)", so the stored name of a thrown weapon already
            // includes that suffix, while a held weapon's name has none.
            EXPECT_EQ(p.name(), cm->wepname);
            EXPECT_EQ(p.tag(), "Weapon");
            ASSERT_NE(p.getComponent<engine::Rigidbody2D>(), nullptr);
            EXPECT_EQ(p.getComponent<engine::Rigidbody2D>()->gravityScale, 0.0f);
            ASSERT_NE(p.getComponent<engine::BoxCollider2D>(), nullptr);
            EXPECT_TRUE(p.getComponent<engine::BoxCollider2D>()->isTrigger);
        }
        // Comparing two booleans checks both directions: fighter 14 must have this weapon name,
        // and no other fighter may.
        EXPECT_EQ(i == 14, cm->wepname == "ZebrunWep(Clone)");

        auto* anim = root.getComponent<engine::Animator>();
        ASSERT_NE(anim, nullptr);
        for (const char* p : {"Walk", "Jumping", "Jump", "Block", "FistAttack", "LegKick", "Throw", "RubenoSpeak",
                              "Hit", "LowKick", "Die"})
            EXPECT_TRUE(anim->hasParameter(p)) << p;
        // The Throw clip raises the held-weapon events of both holders, so even a fighter without
        // such a weapon must have these operations registered.
        for (const char* op : {"enablefistcollider", "disablefistcollider", "enablelegcollider", "disablelegcollider",
                               "PlayAudio", "AttackWepFunction", "enableEzoWep", "disableEzoWep", "enableNemboWep",
                               "disableNemboWep", "enableWendalWep", "disableWendalWep", "resetWepAttack"})
            EXPECT_TRUE(cm->hasOperation(op)) << op;
    }
}

TEST_F(TemplatesTest, TheAttackClipsOpenTheWindowsAndReleaseTheSpecial) {
    const auto controller = fighterAnimatorController();
    EXPECT_TRUE(clipCalls(*controller, "FistAttack", "enablefistcollider"));
    EXPECT_TRUE(clipCalls(*controller, "FistAttack", "disablefistcollider"));
    EXPECT_TRUE(clipCalls(*controller, "LegKick", "enablelegcollider"));
    EXPECT_TRUE(clipCalls(*controller, "LegKick", "disablelegcollider"));
    EXPECT_TRUE(clipCalls(*controller, "Throw", "AttackWepFunction"));
    for (const char* op : {"enableEzoWep", "disableEzoWep", "enableNemboWep", "disableNemboWep"})
        EXPECT_TRUE(clipCalls(*controller, "Throw", op)) << op;
}

TEST_F(TemplatesTest, AnimationParametersFollowTheFight) {
    build();
    ai().AiOrPlayer = "None";  // an inert opponent: no projectile may interrupt the player's states
    frames(6);
    CharacterMovement& p = player();
    EXPECT_EQ(p.anim->currentState(), "Idle");
    p.attackfist = true;
    // Three frames are 0.05 s, which at 50 physics steps a second holds at least two steps, enough
    // for the request to be taken and the state to change.
    frames(3);
    EXPECT_EQ(p.anim->currentState(), "FistAttack");
    // Nothing here ends the attack: the state must fall back to Idle by itself within this time.
    seconds(0.7f);
    EXPECT_EQ(p.anim->currentState(), "Idle");
    // Unlike the attack request, block is a held condition: the state lasts until the field is
    // cleared.
    p.block = true;
    frames(3);
    EXPECT_TRUE(p.anim->getBool("Block"));
    EXPECT_EQ(p.anim->currentState(), "Block");
    p.block = false;
    frames(3);
    EXPECT_EQ(p.anim->currentState(), "Idle");
}
