#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {
class Engine;
class World;
}  // namespace engine

class CharacterMovement;
class GameManager;

/// Unattended play of the player's side. It touches the fight only as a person does: its own fingers
/// (pointer ids 900..904) press, drag and release the on-screen controls at their screen rectangles through
/// the engine's pointer entry points (so a recording of its fight holds its presses, and plays without it). It walks in with the joystick, lets go to stand still and taps attack
/// in reach, throws the special when its button is enabled, now and then holds block against a blow or a
/// projectile it sees coming, and jumps now and then. Every choice is drawn from its own sequence (seed()),
/// never the game's shared one, so a seed replays the same match. It acts only while the fight runs and lifts every finger when it stops.
class PlayerBot : public engine::Component {
public:
    /// Pointer ids of the bot's fingers: one per control, as separate fingers would.
    static constexpr int kStickFinger = 900;
    static constexpr int kAttackFinger = 901;
    static constexpr int kSpecialFinger = 902;
    static constexpr int kBlockFinger = 903;
    static constexpr int kPanelFinger = 904;
    static constexpr int kFingerCount = 5;

    /// After a finished match, tap the retry button 2 s after the end panel shows (attract mode).
    inline static bool attractMode = true;
    /// Seconds between the end panel showing and the retry tap in attract mode.
    static constexpr double kRestartDelay = 2.0;
    /// The bot stops walking in at this distance (the player's fighter stops by itself at 3.7).
    static constexpr float kReach = 3.85f;

    /// Per frame: reads what a player sees (fighters' places, the opponent's pose, flying projectiles, the
    /// buttons' states) and moves its fingers. Warning: presses run the controls' handlers from inside
    /// this update (the retry tap requests a scene load, which happens at the end of the frame).
    void update() override;

    /// Seeds the bot's own choices (enableAutoplay seeds them from the run's seed).
    static void seed(std::uint64_t seed);

    /// Creates the bot's object in a world being built (the fight scene).
    static void addTo(engine::World& world);

    /// Whether the finger with that pointer id is down (tests).
    bool fingerDown(int pointerId) const;

private:
    enum class Mode { Free, Guard, Jump };
    struct Finger {
        bool down = false;
        std::string target;
        engine::Vec2 at{};
        double upAt = -1.0;  ///< a tap's release time; < 0 while held
    };

    Finger& finger(int pointerId);
    /// The centre of the visible UI object's screen rectangle, plus `offset` in half sizes (each -1..1).
    bool pointOn(const std::string& name, engine::Vec2 offset, engine::Vec2& out) const;
    bool press(int pointerId, const std::string& name, engine::Vec2 offset = {});
    void moveTo(int pointerId, engine::Vec2 offset);
    void release(int pointerId);
    bool tap(int pointerId, const std::string& name, double holdSeconds);
    /// Taps the tutorial screen that shows, one step at a time, as a reader would.
    void readTutorial(double now);
    void liftDueTaps(double now);

    void drawTemperament();
    void fight(double now, CharacterMovement& me, CharacterMovement& foe);
    bool threatSeen(const CharacterMovement& me, const CharacterMovement& foe, float distance,
                    bool& projectile) const;
    bool projectileIncoming(const CharacterMovement& me, const CharacterMovement& foe) const;
    void holdStick(engine::Vec2 offset);
    void attract(double now);

    engine::Ref<GameManager> m_gm;
    Finger m_fingers[kFingerCount];
    Mode m_mode = Mode::Free;
    bool m_temperament = false;
    // Drawn once a match: how this "player" plays.
    double m_attackGap = 0.5;
    int m_blockOdds = 2;    ///< out of 6: chance to guard against a seen threat
    int m_specialOdds = 3;  ///< out of 6: chance to throw at a decision while charged
    // Timers, in game seconds.
    double m_nextDecision = 0.0;
    double m_nextAttack = 0.0;
    double m_nextLook = 0.0;
    double m_modeUntil = 0.0;
    double m_guardAskedAt = -1.0;
    bool m_guardProjectile = false;
    bool m_threatWasSeen = false;
    engine::Vec2 m_stickOffset{};
    double m_endPanelAt = -1.0;
    double m_nextTutorialTap = 0.0;
    bool m_restartTapped = false;
};

/// Makes the next and every later "GameScene" load carry a PlayerBot. Call it after the game's scenes are
/// registered (it registers the fight scene again with the bot added after the scene's own objects).
void enableAutoplay(engine::Engine& engine);
