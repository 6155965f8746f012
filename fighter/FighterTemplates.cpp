/*
 * Builds the templates from which fighters, their projectiles and their hit effects are
 * instantiated, along with the animation state machine the fighters share. A fighter template
 * assembles a physics body, striking limbs, an optional held weapon and the movement component,
 * then wires them together through handles. Sprites, effects and the controller are made at first
 * use and kept in static storage, so later fighters reuse them. Object names, tags and animation
 * parameters set here are compared as strings by the combat code, so both sides have to change
 * together.
 */
#include "fighter/FighterTemplates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Pixmap.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "content/fighters/FighterGeometry.h"
#include "content/fighters/FighterLooks.h"
#include "content/fighters/PuppetClip.h"
#include "content/fighters/WeaponArt.h"
#include "content/sound/SynthCatalogue.h"
#include "data/FighterRoster.h"
#include "fighter/Character.h"
#include "fighter/CharacterMovement.h"
#include "fighter/EffectPlayer.h"
#include "fighter/FistAttack.h"
#include "fighter/PoseFollower.h"
#include "fighter/PuppetDrawable.h"
#include "fighter/Weapon.h"

namespace {

namespace geo = content::geometry;

// Roster indices of the two fighters that strike with a held weapon. makeWeaponTemplate gives them
// no projectile, and makeFighterTemplate builds the weapon as a child object instead.
constexpr int kNiaRo = 3;
constexpr int kWilBro = 8;

/// Walking speed and take-off speed of each fighter, by roster index.
struct Tuning {
    float speed;
    float jumpForce;
};
// Looked up by position, so the rows must stay in roster order and there must be one for each
// fighter: index 3 reads speed 3.6 only if the rows above it shift, and 3.4 as they stand.
constexpr std::array<Tuning, 15> kTuning = {{
    {3.6f, 11.0f},  // BaxRun
    {4.0f, 11.4f},  // FenZu
    {3.8f, 11.8f},  // RoxBel
    {3.4f, 10.8f},  // NiaRo
    {3.2f, 10.4f},  // VeeBrax
    {4.2f, 11.6f},  // ZorEn
    {4.1f, 11.2f},  // FenZuIr
    {3.5f, 10.6f},  // UrbVex
    {3.3f, 10.5f},  // WilBro
    {3.9f, 11.5f},  // IbbErn
    {3.7f, 12.0f},  // QuaNir
    {3.8f, 11.9f},  // QuaVel
    {4.3f, 11.3f},  // EzzBin
    {3.6f, 10.9f},  // XanRue
    {4.4f, 12.2f},  // Zebrun
}};

constexpr float kBodyMass = 2.0f;
constexpr float kGravityScale = 2.5f;
// The art is drawn at this scale and the sprites are made with the same value, so a picture 220
// pixels wide covers 2 units. Using different values in the two places would make art and collider
// boxes disagree.
constexpr float kArtPixelsPerUnit = 110.0f;
// Drawing order from back to front: fighter 10, its held weapon 11, projectiles 15, effects 20.
constexpr int kFighterOrder = 10;
constexpr int kProjectileOrder = 15;

/// A picture made once, at its first use, with the box the art suggests.
struct WeaponLook {
    engine::SpriteRef sprite;
    engine::Vec2 colliderSize;
    engine::Vec2 colliderOffset;
};

WeaponLook weaponLook(const content::WeaponPicture& picture) {
    WeaponLook look;
    // The art measures its pivot in pixels from the top, while the sprite wants a fraction from
    // the bottom, hence the flip. In a 200 by 100 picture, pivot (50, 25) becomes (0.25, 0.75). An
    // empty picture gets the centre, which also avoids dividing by a zero size.
    const engine::Vec2 pivot = picture.pixels.empty()
                                   ? engine::Vec2{0.5f, 0.5f}
                                   : engine::Vec2{picture.pivotPx.x / picture.pixels.width,
                                                  1.0f - picture.pivotPx.y / picture.pixels.height};
    look.sprite = engine::Sprite::fromPixmap(picture.name, std::make_shared<engine::Pixmap>(picture.pixels),
                                             kArtPixelsPerUnit, pivot);
    look.colliderSize = picture.colliderSize;
    look.colliderOffset = picture.colliderOffset;
    return look;
}

// The index must be 0 to 14 and is not checked here; the template builders validate it first. Each
// look lives behind a pointer in a static array, so the returned reference stays valid for the
// rest of the program.
const WeaponLook& projectileLook(int index) {
    static std::array<std::unique_ptr<WeaponLook>, 15> cache;
    auto& slot = cache[static_cast<size_t>(index)];
    if (!slot) slot = std::make_unique<WeaponLook>(weaponLook(content::projectilePicture(index, kArtPixelsPerUnit)));
    return *slot;
}

const WeaponLook& heldWeaponLook(int index) {
    static std::array<std::unique_ptr<WeaponLook>, 15> cache;
    auto& slot = cache[static_cast<size_t>(index)];
    if (!slot)
        slot = std::make_unique<WeaponLook>(
            weaponLook(content::heldWeaponPicture(FighterRoster::name(index) + "Wep", kArtPixelsPerUnit)));
    return *slot;
}

const std::vector<engine::SpriteRef>& effectSprites(content::EffectKind kind) {
    // The effect kind is used directly as the slot number, so a fourth kind needs a larger array.
    static std::array<std::unique_ptr<std::vector<engine::SpriteRef>>, 3> cache;
    auto& slot = cache[static_cast<size_t>(kind)];
    if (!slot) {
        slot = std::make_unique<std::vector<engine::SpriteRef>>();
        int i = 0;
        // The pixels are moved out of each frame, since nothing else needs them once the sprite
        // exists.
        for (engine::Pixmap& frame : content::effectFrames(kind, kArtPixelsPerUnit))
            slot->push_back(engine::Sprite::fromPixmap("effect" + std::to_string(static_cast<int>(kind)) + "." +
                                                           std::to_string(i++),
                                                       std::make_shared<engine::Pixmap>(std::move(frame)),
                                                       kArtPixelsPerUnit));
    }
    return *slot;
}

engine::TemplateRef effectTemplate(const std::string& name, content::EffectKind kind) {
    return engine::makeTemplate(name, [kind](engine::GameObject& root) {
        auto& r = root.addComponent<engine::SpriteRenderer>();
        r.sortingOrder = 20;
        // The frame time stays at EffectPlayer's default of 0.05 seconds, so the 0.5 second life
        // of a melee effect leaves room for about 10 frames.
        root.addComponent<EffectPlayer>().frames = effectSprites(kind);
    });
}

std::shared_ptr<const engine::AnimClip> engineClip(std::string_view name) {
    const content::PuppetClip* clip = content::findFighterClip(name);
    // A missing clip becomes an empty one with the same name, so the state still exists and the
    // transitions that refer to it keep a valid target.
    if (!clip) {
        engine::debugLogOnce("fighter:clip:" + std::string(name),
                             "fighter clip '" + std::string(name) + "' is missing; using an empty clip");
        auto empty = std::make_shared<engine::AnimClip>();
        empty->name = std::string(name);
        return empty;
    }
    return std::make_shared<engine::AnimClip>(content::toEngineClip(*clip));
}

}  // namespace

std::shared_ptr<const engine::AnimatorController> fighterAnimatorController() {
    // Built on the first call and returned to every later caller. It is const because all fighters
    // share it.
    static const std::shared_ptr<const engine::AnimatorController> controller = [] {
        using engine::AnimCondition;
        using engine::CondOp;
        namespace cn = content::clipname;
        auto c = std::make_shared<engine::AnimatorController>();
        // These names are the strings that the combat and throw code passes to setTrigger, so a
        // renamed parameter must be renamed there too.
        c->params = {{"Walk", engine::ParamKind::Float},         {"Jumping", engine::ParamKind::Bool},
                     {"Jump", engine::ParamKind::Bool},          {"Block", engine::ParamKind::Bool},
                     {"FistAttack", engine::ParamKind::Trigger}, {"LegKick", engine::ParamKind::Trigger},
                     {"Throw", engine::ParamKind::Trigger},      {"RubenoSpeak", engine::ParamKind::Trigger},
                     {"Hit", engine::ParamKind::Trigger},        {"LowKick", engine::ParamKind::Trigger},
                     {"Die", engine::ParamKind::Trigger}};
        for (std::string_view s : {cn::kIdle, cn::kWalk, cn::kJump, cn::kBlock, cn::kFistAttack, cn::kLegKick,
                                   cn::kThrow, cn::kHit, cn::kLowKick, cn::kDie})
            c->states.push_back({std::string(s), engineClip(s), 1.0f});
        c->entryState = std::string(cn::kIdle);

        const std::string idle(cn::kIdle), walk(cn::kWalk), jump(cn::kJump), blockS(cn::kBlock);
        const std::string fistS(cn::kFistAttack), legS(cn::kLegKick), throwS(cn::kThrow);
        const std::string hit(cn::kHit), lowKick(cn::kLowKick), die(cn::kDie);
        // The defaults suit a transition that fires as soon as its conditions hold. Passing atEnd
        // makes it wait for the clip to finish.
        auto add = [&](const std::string& from, const std::string& to, std::vector<AnimCondition> conds,
                       bool atEnd = false, float blend = 0.06f) {
            engine::AnimTransition t;
            t.from = from;
            t.to = to;
            t.conditions = std::move(conds);
            t.atClipEnd = atEnd;
            t.blendSeconds = blend;
            c->transitions.push_back(std::move(t));
        };
        auto trig = [](const char* name) { return AnimCondition{name, CondOp::Trigger, 0.0f}; };

        // Death ends every other state; nothing leaves it.
        for (const std::string& s : {idle, walk, jump, blockS, fistS, legS, throwS, hit, lowKick})
            add(s, die, {trig("Die")});
        // A blow taken interrupts standing, walking, jumping, blocking and the melee attacks; the special
        // plays to its end so a held weapon is always hidden again.
        for (const std::string& s : {idle, walk, jump, blockS, fistS, legS, hit, lowKick}) {
            add(s, hit, {trig("Hit")}, false, 0.03f);
            add(s, lowKick, {trig("LowKick")}, false, 0.03f);
        }
        // A throw starts only from these four states, so a punch, a kick or a blow taken has to
        // end first. Both triggers lead to the same state; RubenoSpeak has no clip of its own
        // here.
        for (const std::string& s : {idle, walk, jump, blockS}) {
            add(s, throwS, {trig("Throw")}, false, 0.04f);
            add(s, throwS, {trig("RubenoSpeak")}, false, 0.04f);
        }
        // Every accepted press is its own blow, struck one wind-up after it: a fist or kick starts over
        // from its beginning even while another attack or a blow taken is still playing (a trigger left
        // waiting for a clip's end would merge with the next press).
        for (const std::string& s : {idle, walk, jump, blockS, fistS, legS, hit, lowKick}) {
            add(s, fistS, {trig("FistAttack")}, false, 0.04f);
            add(s, legS, {trig("LegKick")}, false, 0.04f);
        }
        // With no conditions, the end of the clip alone brings the fighter back to idle. Death is
        // left out so that the fallen pose stays.
        for (const std::string& s : {fistS, legS, throwS, hit, lowKick}) add(s, idle, {}, true, 0.08f);
        // Jump, Block and Walk are levels rather than triggers: each state lasts while its value
        // holds and returns to idle when it drops. A jump can begin out of a block, but a block
        // cannot begin in the air.
        for (const std::string& s : {idle, walk, blockS}) add(s, jump, {{"Jump", CondOp::IsTrue, 0.0f}});
        add(jump, idle, {{"Jump", CondOp::IsFalse, 0.0f}});
        for (const std::string& s : {idle, walk}) add(s, blockS, {{"Block", CondOp::IsTrue, 0.0f}});
        add(blockS, idle, {{"Block", CondOp::IsFalse, 0.0f}});
        // Both comparisons are strict, so a value of exactly 0.1 keeps whichever of the two states
        // is current.
        add(idle, walk, {{"Walk", CondOp::Greater, 0.1f}});
        add(walk, idle, {{"Walk", CondOp::Less, 0.1f}});
        return std::shared_ptr<const engine::AnimatorController>(std::move(c));
    }();
    return controller;
}

const FighterEffectTemplates& fighterEffectTemplates() {
    static const FighterEffectTemplates effects = [] {
        using content::EffectKind;
        FighterEffectTemplates e;
        // The order matters: weaponContact takes entry 0 and meleeContact takes entry 1 for a fist
        // and 2 for a leg.
        e.hit.push_back(effectTemplate("WeaponHitEffect", EffectKind::HitSpark));
        e.hit.push_back(effectTemplate("FistHitEffect", EffectKind::HitSpark));
        e.hit.push_back(effectTemplate("LegHitEffect", EffectKind::HitSpark));
        e.block = effectTemplate("BlockEffect", EffectKind::BlockBurst);
        e.fex = effectTemplate("FexEffect", EffectKind::FexBurst);
        return e;
    }();
    return effects;
}

engine::TemplateRef makeWeaponTemplate(int index) {
    // Null means that this fighter throws nothing. The index is checked here because
    // projectileLook does not check it.
    if (!FighterRoster::isValid(index) || index == kNiaRo || index == kWilBro) return nullptr;
    return engine::makeTemplate(FighterRoster::name(index) + "Wep", [index](engine::GameObject& root) {
        const WeaponLook& look = projectileLook(index);
        // onTriggerEnter2D reads this tag to treat the contact as a weapon strike.
        root.setTag("Weapon");
        auto& body = root.addComponent<engine::Rigidbody2D>();
        body.bodyType = engine::BodyType::Dynamic;
        // Without gravity the projectile flies level at the speed AttackWepFunction gives it.
        body.gravityScale = 0.0f;
        body.mass = 0.2f;
        auto& box = root.addComponent<engine::BoxCollider2D>();
        box.isTrigger = true;
        box.size = look.colliderSize;
        // The box was measured on art pointing along -x, so its offset is mirrored like the art:
        // (-0.3, 0.1) becomes (0.3, 0.1). The size is the same either way.
        box.offset = {-look.colliderOffset.x, look.colliderOffset.y};
        root.addComponent<Weapon>();
        // The art points along -x; mirrored here so the projectile's +x is its front (an unturned
        // projectile faces right, one turned 180 degrees about the vertical faces left).
        engine::GameObject& art = root.world().createObject("art", &root);
        // Only the child is mirrored, so the root keeps a plain scale for its body and box.
        art.setLocalScale({-1.0f, 1.0f, 1.0f});
        auto& r = art.addComponent<engine::SpriteRenderer>();
        r.sprite = look.sprite;
        r.sortingOrder = kProjectileOrder;
    });
}

engine::TemplateRef makeFighterTemplate(int index) {
    if (!FighterRoster::isValid(index)) {
        engine::debugLog("no fighter " + std::to_string(index) + "; using fighter 0");
        // Replaced before the name, weapon and tuning are looked up, so all of them describe
        // fighter 0.
        index = 0;
    }
    const std::string name = FighterRoster::name(index);
    const engine::TemplateRef weapon = makeWeaponTemplate(index);
    const Tuning tuning = kTuning[static_cast<size_t>(index)];
    // The captures are copies, so the builder does not depend on this function's locals still
    // existing.
    return engine::makeTemplate(name, [index, name, weapon, tuning](engine::GameObject& root) {
        // Pictures its hits and throws show are made with the fighter (the scene's first starts), not at
        // the first blow of the fight.
        for (const auto kind : {content::EffectKind::HitSpark, content::EffectKind::BlockBurst,
                                content::EffectKind::FexBurst})
            effectSprites(kind);
        projectileLook(index);
        root.setTag("Fighter");
        auto& body = root.addComponent<engine::Rigidbody2D>();
        body.bodyType = engine::BodyType::Dynamic;
        // Keeps the fighter upright when it is knocked back or bumped.
        body.fixedRotation = true;
        body.mass = kBodyMass;
        body.gravityScale = kGravityScale;
        auto& box = root.addComponent<engine::BoxCollider2D>();
        box.size = geo::kBodyBoxSize;
        box.offset = geo::kBodyBoxCentre;
        // No friction: a fighter sent walking keeps its speed until a rule stops it.
        box.friction = 0.0f;
        auto& animator = root.addComponent<engine::Animator>();
        animator.controller = fighterAnimatorController();
        root.addComponent<engine::AudioSource>();
        root.addComponent<Character>();

        engine::World& world = root.world();
        engine::GameObject& fist = world.createObject("fist", &root);
        // The limb tags are what the opponent's onTriggerEnter2D uses to tell a punch from a kick.
        // As triggers, the boxes report contact without pushing the other fighter.
        fist.setTag("Fist");
        auto& fistBox = fist.addComponent<engine::BoxCollider2D>();
        fistBox.isTrigger = true;
        fistBox.size = geo::kFistColliderSize;
        fist.addComponent<FistAttack>().owner = engine::Handle(root);
        engine::GameObject& leg = world.createObject("leg", &root);
        leg.setTag("Leg");
        auto& legBox = leg.addComponent<engine::BoxCollider2D>();
        legBox.isTrigger = true;
        legBox.size = geo::kLegColliderSize;
        // AttackWepFunction releases projectiles from this object's position.
        engine::GameObject& hand = world.createObject("hand", &root);
        engine::GameObject& positionCheck = world.createObject("positionCheck", &root);

        // Stays null for fighters that throw, and the code below uses that to choose the weapon
        // name.
        engine::GameObject* held = nullptr;
        if (index == kNiaRo || index == kWilBro) {
            // The plain name, with no "(Clone)" suffix, is what isHeldWeapon compares, so that a
            // strike does not destroy the weapon.
            held = &world.createObject(name + "Wep", &root);
            held->setTag("Weapon");
            const WeaponLook& look = heldWeaponLook(index);
            auto& heldBox = held->addComponent<engine::BoxCollider2D>();
            heldBox.isTrigger = true;
            heldBox.size = look.colliderSize;
            heldBox.offset = look.colliderOffset;  // reaches along -x of the grip
            auto& r = held->addComponent<engine::SpriteRenderer>();
            r.sprite = look.sprite;
            r.sortingOrder = kFighterOrder + 1;
            // Starts hidden; enableEzoWep or enableNemboWep shows it during the attack.
            held->setActive(false);
        }

        auto& cm = root.addComponent<CharacterMovement>();
        cm.speed = tuning.speed;
        cm.JumpForce = tuning.jumpForce;
        cm.hand = engine::Handle(hand);
        cm.weapon = weapon;
        const FighterEffectTemplates& effects = fighterEffectTemplates();
        cm.hiteffect = effects.hit;
        cm.blockEffect = effects.block;
        cm.fexEffect = effects.fex;
        cm.fist = engine::Handle(fist);
        cm.leg = engine::Handle(leg);
        cm.positionCheck = engine::Handle(positionCheck);
        // The name under which this fighter's own weapon will touch things, which weaponContact
        // ignores. Thrown copies gain "(Clone)" when instantiated, so for Zebrun it is
        // "ZebrunWep(Clone)"; a held weapon keeps its plain name.
        cm.wepname = held ? held->name() : name + "Wep(Clone)";
        if (index == kNiaRo) cm.EzoWep = engine::Handle(held);
        if (index == kWilBro) cm.NemboWep = engine::Handle(held);
        // PlayAudio searches this map by name before it turns to the shared bank.
        cm.audioClips["swing"] = content::SynthCatalogue::clip("swing");

        auto& follower = root.addComponent<PoseFollower>();
        // The follower keeps a pointer, so the look must outlive every fighter built from this
        // template.
        follower.look = &content::fighterLook(index);
        follower.fist = engine::Handle(fist);
        follower.leg = engine::Handle(leg);
        follower.hand = engine::Handle(hand);
        follower.heldWeapon = engine::Handle(held);
        // Must come after the look and the handles are assigned, since it works from them.
        follower.follow();

        attachFighterVisual(root, index);
    });
}

std::vector<engine::TemplateRef> makeFighterTemplates() {
    std::vector<engine::TemplateRef> templates;
    templates.reserve(FighterRoster::count);
    // Entry i is fighter i, so callers can index the result by roster number.
    for (int i = 0; i < FighterRoster::count; ++i) templates.push_back(makeFighterTemplate(i));
    return templates;
}

// --- visual hookup: the puppet art of the content side ---

void attachFighterVisual(engine::GameObject& root, int index) {
    auto& drawable = root.addComponent<PuppetDrawable>();
    // makeFighterTemplate has already replaced an invalid index with 0, so the drawing matches the
    // look and tuning chosen there.
    drawable.index = index;
    drawable.sortingOrder = kFighterOrder;
}
