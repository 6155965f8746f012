#include "match/PlayerBot.h"

#include <cstdint>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/UI.h"
#include "engine/World.h"

#include "data/SceneNames.h"
#include "fighter/CharacterMovement.h"
#include "frontend/TutorialManager.h"
#include "match/CharacterSounds.h"
#include "match/GameManager.h"
#include "match/GameScene.h"
#include "match/HealthManager.h"

namespace {

constexpr const char* kStick = "JoyStick";
constexpr const char* kAttack = "FistAttackBtn";
constexpr const char* kSpecial = "specialattackbtn";
constexpr const char* kBlock = "BlockOn";

// Knob offsets in half sizes of the base: a walk to the right, a push straight up, a jump forward.
constexpr engine::Vec2 kWalkRight{0.6f, 0.0f};
constexpr engine::Vec2 kJumpUp{0.0f, 1.0f};
constexpr engine::Vec2 kJumpForward{0.25f, 0.97f};

// A blow of the opponent is worth guarding against only this close.
constexpr float kThreatDistance = 5.0f;
// A projectile is worth guarding against from this far (it flies at 6 units a second).
constexpr float kProjectileWatch = 8.0f;
// A guard against a projectile is held at most this long.
constexpr double kProjectileGuardCap = 2.0;
// Wait this long at most for the fighter to stand still before the block press; later is too late.
constexpr double kGuardPatience = 0.3;
// Time spent on each tutorial screen before tapping it away.
constexpr double kTutorialReadSeconds = 0.8;

float xOf(const CharacterMovement& fighter) {
    if (fighter.positionCheck) return fighter.positionCheck->worldPosition().x;
    return fighter.gameObject().worldPosition().x;
}

bool standingStill(const CharacterMovement& fighter) {
    return fighter.rb && fighter.rb->velocity().x == 0.0f;
}

// Game seconds from a number of 1/60 s frames (reaction times are drawn in frames).
double frames(int n) { return n / 60.0; }

// The bot's own draws (splitmix64): a person's choices are not the game's, so the fight's shared sequence
// is the same whether the bot or a recording of it plays.
std::uint64_t g_botState = 0x9E3779B97F4A7C15ull;

int draw(int lo, int hi) {
    const std::uint64_t span = static_cast<std::uint64_t>(hi - lo + 1);
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    do {
        std::uint64_t z = (g_botState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        r = z ^ (z >> 31);
    } while (r >= limit);
    return lo + static_cast<int>(r % span);
}

}  // namespace

void PlayerBot::seed(std::uint64_t seed) { g_botState = seed ^ 0xB07B07B07B07B07Bull; }

// --- fingers ---

PlayerBot::Finger& PlayerBot::finger(int pointerId) { return m_fingers[pointerId - kStickFinger]; }

bool PlayerBot::fingerDown(int pointerId) const {
    if (pointerId < kStickFinger || pointerId >= kStickFinger + kFingerCount) return false;
    return m_fingers[pointerId - kStickFinger].down;
}

bool PlayerBot::pointOn(const std::string& name, engine::Vec2 offset, engine::Vec2& out) const {
    const engine::GameObject* o = gameObject().world().find(name);
    if (!o || !o->activeInHierarchy()) return false;
    const auto* rect = o->getComponent<engine::UIRect>();
    if (!rect) return false;
    const engine::UIRect::Rect r = rect->screenRect();
    if (r.w <= 0.0f || r.h <= 0.0f) return false;
    // Screen y grows downwards; offsets are y up like the knob.
    out = {r.x + r.w * 0.5f * (1.0f + offset.x), r.y + r.h * 0.5f * (1.0f - offset.y)};
    return true;
}

bool PlayerBot::press(int pointerId, const std::string& name, engine::Vec2 offset) {
    engine::Engine* engine = engine::Engine::current();
    Finger& f = finger(pointerId);
    if (!engine || f.down) return false;
    engine::Vec2 at;
    if (!pointOn(name, offset, at)) return false;
    f.down = true;
    f.target = name;
    f.at = at;
    f.upAt = -1.0;
    engine->pointerDown(pointerId, at.x, at.y);
    return true;
}

void PlayerBot::moveTo(int pointerId, engine::Vec2 offset) {
    engine::Engine* engine = engine::Engine::current();
    Finger& f = finger(pointerId);
    if (!engine || !f.down) return;
    engine::Vec2 at;
    if (!pointOn(f.target, offset, at)) return;
    f.at = at;
    engine->pointerMove(pointerId, at.x, at.y);
}

void PlayerBot::release(int pointerId) {
    Finger& f = finger(pointerId);
    if (!f.down) return;
    f.down = false;
    f.upAt = -1.0;
    if (pointerId == kStickFinger) m_stickOffset = {};
    if (engine::Engine* engine = engine::Engine::current()) engine->pointerUp(pointerId, f.at.x, f.at.y);
}

bool PlayerBot::tap(int pointerId, const std::string& name, double holdSeconds) {
    if (!press(pointerId, name)) return false;
    finger(pointerId).upAt = engine::Time::time() + holdSeconds;
    return true;
}

void PlayerBot::liftDueTaps(double now) {
    for (int i = 0; i < kFingerCount; ++i) {
        const Finger& f = m_fingers[i];
        if (f.down && f.upAt >= 0.0 && now >= f.upAt) release(kStickFinger + i);
    }
}

void PlayerBot::holdStick(engine::Vec2 offset) {
    Finger& f = finger(kStickFinger);
    if (!f.down) {
        // Thumb down on the centre, then slide: the press alone reads as no input.
        if (!press(kStickFinger, kStick)) return;
        m_stickOffset = {};
    }
    if (m_stickOffset.x == offset.x && m_stickOffset.y == offset.y) return;
    m_stickOffset = offset;
    moveTo(kStickFinger, offset);
}

// --- the plan ---

void PlayerBot::addTo(engine::World& world) { world.createObject("PlayerBot").addComponent<PlayerBot>(); }

void PlayerBot::drawTemperament() {
    m_temperament = true;
    m_attackGap = 0.3 + 0.05 * draw(0, 6);
    m_blockOdds = draw(1, 3);
    m_specialOdds = draw(1, 3);
    // Now and then a casual player: slow on the button and never guarding.
    if (draw(1, 6) == 1) {
        m_attackGap += 0.4;
        m_blockOdds = 0;
    }
}

void PlayerBot::update() {
    const double now = engine::Time::time();
    liftDueTaps(now);
    if (!m_gm) {
        const auto managers = gameObject().world().findAll<GameManager>();
        if (!managers.empty()) m_gm = managers.front();
    }

    if (!TutorialManager::tutorialCompleted) {
        readTutorial(now);
        return;
    }
    const bool running = CharacterSounds::gamestarts && !GameManager::gameEnd && !GameManager::pause;
    CharacterMovement* me = HealthManager::Player.get();
    CharacterMovement* foe = HealthManager::Ai.get();
    if (!running || !me || !foe) {
        for (int id : {kStickFinger, kAttackFinger, kSpecialFinger, kBlockFinger}) release(id);
        m_mode = Mode::Free;
        m_guardAskedAt = -1.0;
        if (GameManager::gameEnd) attract(now);
        return;
    }
    if (!m_temperament) drawTemperament();
    fight(now, *me, *foe);
}

bool PlayerBot::projectileIncoming(const CharacterMovement& me, const CharacterMovement& foe) const {
    if (foe.wepname.empty()) return false;
    const float myX = xOf(me);
    for (const auto& root : gameObject().world().roots()) {
        if (root->ended() || root->name() != foe.wepname || !root->activeInHierarchy()) continue;
        const float dx = root->worldPosition().x - myX;
        if (dx > -1.0f && dx < kProjectileWatch) return true;
    }
    return false;
}

bool PlayerBot::threatSeen(const CharacterMovement& me, const CharacterMovement& foe, float distance,
                           bool& projectile) const {
    projectile = false;
    if (foe.anim) {
        const std::string& pose = foe.anim->currentState();
        if ((pose == "FistAttack" || pose == "LegKick") && distance < kThreatDistance) return true;
        if (pose == "Throw") {
            projectile = true;
            return true;
        }
    }
    if (projectileIncoming(me, foe)) {
        projectile = true;
        return true;
    }
    return false;
}

void PlayerBot::fight(double now, CharacterMovement& me, CharacterMovement& foe) {
    const float distance = xOf(foe) - xOf(me);
    const bool still = standingStill(me);

    if (m_mode == Mode::Guard) {
        bool keep = now < m_modeUntil;
        if (!keep && m_guardProjectile)
            keep = now < m_modeUntil + kProjectileGuardCap && projectileIncoming(me, foe);
        if (keep) return;
        release(kBlockFinger);
        m_mode = Mode::Free;
        m_nextDecision = now + frames(draw(4, 12));
        return;
    }
    if (m_mode == Mode::Jump) {
        if (now < m_modeUntil) return;
        release(kStickFinger);
        m_mode = Mode::Free;
        return;
    }

    // A guard asked for: block can only go on standing still, so the stick was let go first.
    if (m_guardAskedAt >= 0.0) {
        if (still && me.OnGround) {
            m_guardAskedAt = -1.0;
            if (press(kBlockFinger, kBlock)) {
                m_mode = Mode::Guard;
                return;
            }
        } else if (now - m_guardAskedAt <= kGuardPatience) {
            return;
        }
        m_guardAskedAt = -1.0;
    }

    // Look at the opponent now and then, as eyes do; a threat seen anew may be guarded against.
    if (now >= m_nextLook) {
        m_nextLook = now + frames(draw(3, 9));
        bool projectile = false;
        const bool threat = threatSeen(me, foe, distance, projectile);
        if (threat && !m_threatWasSeen && draw(1, 6) <= m_blockOdds) {
            release(kStickFinger);
            m_guardAskedAt = now;
            m_guardProjectile = projectile;
            m_modeUntil = now + (projectile ? 0.6 : 0.3 + 0.1 * draw(0, 5));
        }
        m_threatWasSeen = threat;
        if (m_guardAskedAt >= 0.0) return;
    }

    if (now < m_nextDecision) return;
    m_nextDecision = now + frames(draw(6, 14));

    const GameManager* gm = m_gm.get();
    const engine::Button* special = gm ? gm->specialattackbtn.get() : nullptr;
    if (special && special->interactable && draw(1, 6) <= m_specialOdds) {
        tap(kSpecialFinger, kSpecial, frames(5));
        return;
    }

    if (distance > kReach) {
        if (distance > 7.0f && me.OnGround && draw(1, 30) == 1) {
            holdStick(draw(0, 1) == 0 ? kJumpUp : kJumpForward);
            m_mode = Mode::Jump;
            m_modeUntil = now + 0.35;
            return;
        }
        holdStick(kWalkRight);
        return;
    }

    if (finger(kStickFinger).down) {
        release(kStickFinger);
        return;
    }
    if (me.OnGround && draw(1, 80) == 1) {
        holdStick(kJumpUp);
        m_mode = Mode::Jump;
        m_modeUntil = now + 0.3;
        return;
    }
    if (still && !me.block && now >= m_nextAttack && tap(kAttackFinger, kAttack, frames(4)))
        m_nextAttack = now + m_attackGap + frames(draw(0, 9));
}

void PlayerBot::readTutorial(double now) {
    if (now < m_nextTutorialTap) return;
    for (int screen = 4; screen >= 1; --screen) {
        if (tap(kPanelFinger, "screen" + std::to_string(screen), frames(3))) {
            m_nextTutorialTap = now + kTutorialReadSeconds;
            return;
        }
    }
}

void PlayerBot::attract(double now) {
    const GameManager* gm = m_gm.get();
    if (!attractMode || m_restartTapped || !gm || !gm->completefight) return;
    if (m_endPanelAt < 0.0) m_endPanelAt = now;
    if (now - m_endPanelAt < kRestartDelay) return;
    if (tap(kPanelFinger, "RestartBtn", frames(4)) || tap(kPanelFinger, "restartCampaignBattle", frames(4)))
        m_restartTapped = true;
}

void enableAutoplay(engine::Engine& engine) {
    PlayerBot::seed(engine.config().seed);
    engine.registerScene(SceneNames::gameScene, [](engine::World& world) {
        GameScene::build(world);
        PlayerBot::addTo(world);
    });
}
