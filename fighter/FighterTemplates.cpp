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
#include "content/sound/SynthCatalogue.h"
#include "data/FighterRoster.h"
#include "fighter/Character.h"
#include "fighter/CharacterMovement.h"
#include "fighter/FistAttack.h"
#include "fighter/PoseFollower.h"
#include "fighter/Weapon.h"

namespace {

namespace geo = content::geometry;

constexpr int kNiaRo = 3;
constexpr int kWilBro = 8;

/// Walking speed and take-off speed of each fighter, by roster index.
struct Tuning {
    float speed;
    float jumpForce;
};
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
constexpr engine::Vec2 kProjectileBox{0.7f, 0.35f};
constexpr engine::Vec2 kHeldWeaponBox{1.1f, 0.3f};

engine::SpriteRef burstSprite(const std::string& name, engine::Color inner, engine::Color outer, int rays) {
    const int size = 96;
    auto pixels = std::make_shared<engine::Pixmap>(size, size);
    const float c = (size - 1) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = x - c, dy = y - c;
            const float r = std::sqrt(dx * dx + dy * dy) / c;
            const float a = std::atan2(dy, dx);
            const float spike = 0.55f + 0.45f * std::pow(std::fabs(std::cos(a * rays * 0.5f)), 6.0f);
            if (r > spike) continue;
            const float u = r / spike;
            std::uint8_t* p = pixels->pixel(x, y);
            p[0] = static_cast<std::uint8_t>(inner.r + (outer.r - inner.r) * u);
            p[1] = static_cast<std::uint8_t>(inner.g + (outer.g - inner.g) * u);
            p[2] = static_cast<std::uint8_t>(inner.b + (outer.b - inner.b) * u);
            p[3] = static_cast<std::uint8_t>(255 * std::clamp(1.4f - u, 0.0f, 1.0f));
        }
    }
    return engine::Sprite::fromPixmap(name, pixels, 110.0f);
}

engine::TemplateRef effectTemplate(const std::string& name, engine::SpriteRef sprite) {
    return engine::makeTemplate(name, [sprite](engine::GameObject& root) {
        auto& r = root.addComponent<engine::SpriteRenderer>();
        r.sprite = sprite;
        r.sortingOrder = 20;
    });
}

engine::SpriteRef projectileSprite(int index) {
    const content::PuppetLook& look = content::fighterLook(index);
    const int w = 80, h = 40;
    auto pixels = std::make_shared<engine::Pixmap>(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float u = (x - w * 0.5f) / (w * 0.5f), v = (y - h * 0.5f) / (h * 0.5f);
            if (u * u + v * v * (1.0f + 2.0f * std::max(0.0f, u)) > 1.0f) continue;
            const bool edge = u * u + v * v * (1.0f + 2.0f * std::max(0.0f, u)) > 0.7f;
            const engine::Color col = edge ? look.secondary : look.primary;
            std::uint8_t* p = pixels->pixel(x, y);
            p[0] = col.r;
            p[1] = col.g;
            p[2] = col.b;
            p[3] = 255;
        }
    }
    return engine::Sprite::fromPixmap(look.name + "Wep", pixels, 110.0f);
}

std::shared_ptr<const engine::AnimClip> engineClip(std::string_view name) {
    const content::PuppetClip* clip = content::findFighterClip(name);
    if (!clip) {
        engine::debugLog("fighter clip '" + std::string(name) + "' is missing; using an empty clip");
        auto empty = std::make_shared<engine::AnimClip>();
        empty->name = std::string(name);
        return empty;
    }
    return std::make_shared<engine::AnimClip>(content::toEngineClip(*clip));
}

}  // namespace

std::shared_ptr<const engine::AnimatorController> fighterAnimatorController() {
    static const std::shared_ptr<const engine::AnimatorController> controller = [] {
        using engine::AnimCondition;
        using engine::CondOp;
        namespace cn = content::clipname;
        auto c = std::make_shared<engine::AnimatorController>();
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
        for (const std::string& s : {idle, walk, jump, blockS}) {
            add(s, fistS, {trig("FistAttack")}, false, 0.04f);
            add(s, legS, {trig("LegKick")}, false, 0.04f);
            add(s, throwS, {trig("Throw")}, false, 0.04f);
            add(s, throwS, {trig("RubenoSpeak")}, false, 0.04f);
        }
        for (const std::string& s : {fistS, legS, throwS, hit, lowKick}) add(s, idle, {}, true, 0.08f);
        for (const std::string& s : {idle, walk, blockS}) add(s, jump, {{"Jump", CondOp::IsTrue, 0.0f}});
        add(jump, idle, {{"Jump", CondOp::IsFalse, 0.0f}});
        for (const std::string& s : {idle, walk}) add(s, blockS, {{"Block", CondOp::IsTrue, 0.0f}});
        add(blockS, idle, {{"Block", CondOp::IsFalse, 0.0f}});
        add(idle, walk, {{"Walk", CondOp::Greater, 0.1f}});
        add(walk, idle, {{"Walk", CondOp::Less, 0.1f}});
        return std::shared_ptr<const engine::AnimatorController>(std::move(c));
    }();
    return controller;
}

const FighterEffectTemplates& fighterEffectTemplates() {
    static const FighterEffectTemplates effects = [] {
        FighterEffectTemplates e;
        e.hit.push_back(effectTemplate("WeaponHitEffect", burstSprite("WeaponHitEffect", {255, 250, 220, 255},
                                                                      {255, 120, 30, 255}, 10)));
        e.hit.push_back(effectTemplate("FistHitEffect", burstSprite("FistHitEffect", {255, 255, 255, 255},
                                                                    {255, 210, 60, 255}, 8)));
        e.hit.push_back(effectTemplate("LegHitEffect", burstSprite("LegHitEffect", {255, 255, 240, 255},
                                                                   {240, 80, 60, 255}, 6)));
        e.block = effectTemplate("BlockEffect", burstSprite("BlockEffect", {230, 245, 255, 255},
                                                            {70, 150, 255, 255}, 12));
        e.fex = effectTemplate("FexEffect", burstSprite("FexEffect", {255, 240, 255, 255}, {170, 60, 255, 255}, 14));
        return e;
    }();
    return effects;
}

engine::TemplateRef makeWeaponTemplate(int index) {
    if (!FighterRoster::isValid(index) || index == kNiaRo || index == kWilBro) return nullptr;
    const engine::SpriteRef sprite = projectileSprite(index);
    return engine::makeTemplate(FighterRoster::name(index) + "Wep", [sprite](engine::GameObject& root) {
        root.setTag("Weapon");
        auto& body = root.addComponent<engine::Rigidbody2D>();
        body.bodyType = engine::BodyType::Dynamic;
        body.gravityScale = 0.0f;
        body.mass = 0.2f;
        auto& box = root.addComponent<engine::BoxCollider2D>();
        box.isTrigger = true;
        box.size = kProjectileBox;
        root.addComponent<Weapon>();
        auto& r = root.addComponent<engine::SpriteRenderer>();
        r.sprite = sprite;
        r.sortingOrder = 15;
    });
}

engine::TemplateRef makeFighterTemplate(int index) {
    if (!FighterRoster::isValid(index)) {
        engine::debugLog("no fighter " + std::to_string(index) + "; using fighter 0");
        index = 0;
    }
    const std::string name = FighterRoster::name(index);
    const engine::TemplateRef weapon = makeWeaponTemplate(index);
    const Tuning tuning = kTuning[static_cast<size_t>(index)];
    return engine::makeTemplate(name, [index, name, weapon, tuning](engine::GameObject& root) {
        root.setTag("Fighter");
        auto& body = root.addComponent<engine::Rigidbody2D>();
        body.bodyType = engine::BodyType::Dynamic;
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
        engine::GameObject& hand = world.createObject("hand", &root);
        engine::GameObject& positionCheck = world.createObject("positionCheck", &root);

        engine::GameObject* held = nullptr;
        if (index == kNiaRo || index == kWilBro) {
            held = &world.createObject(name + "Wep", &root);
            held->setTag("Weapon");
            auto& heldBox = held->addComponent<engine::BoxCollider2D>();
            heldBox.isTrigger = true;
            heldBox.size = kHeldWeaponBox;
            // The grip frame's weapon axis is its -x.
            heldBox.offset = {-kHeldWeaponBox.x * 0.5f, 0.0f};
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
        cm.wepname = held ? held->name() : name + "Wep(Clone)";
        if (index == kNiaRo) cm.EzoWep = engine::Handle(held);
        if (index == kWilBro) cm.NemboWep = engine::Handle(held);
        cm.audioClips["swing"] = content::SynthCatalogue::clip("swing");

        auto& follower = root.addComponent<PoseFollower>();
        follower.look = &content::fighterLook(index);
        follower.fist = engine::Handle(fist);
        follower.leg = engine::Handle(leg);
        follower.hand = engine::Handle(hand);
        follower.heldWeapon = engine::Handle(held);
        follower.follow();

        attachFighterVisual(root, index);
    });
}

std::vector<engine::TemplateRef> makeFighterTemplates() {
    std::vector<engine::TemplateRef> templates;
    templates.reserve(FighterRoster::count);
    for (int i = 0; i < FighterRoster::count; ++i) templates.push_back(makeFighterTemplate(i));
    return templates;
}
