// Every accepted attack press strikes: steady presses at the cool-down give one blow each, and each strike
// comes within the attack's wind-up of its press, also when the previous attack is still playing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "content/fighters/PuppetClip.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "fighter/CharacterMovement.h"
#include "match/CharacterSounds.h"
#include "match/GameManager.h"
#include "tests/support/FighterFixture.h"
#include "tests/support/MatchFixture.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// Frames from a press to its strike that the attack's wind-up allows: the clip's time to its hit-window
/// event, plus the frame a request may wait for the next physics step (steps come at 50 a second).
int windUpFrames(bool leg) {
    const content::PuppetClip* clip =
        content::findFighterClip(leg ? content::clipname::kLegKick : content::clipname::kFistAttack);
    const float windUp = clip->eventTime(leg ? "enablelegcollider" : "enablefistcollider");
    return static_cast<int>(std::ceil(windUp / kFrame)) + 1;
}

/// What a steady run of presses gave.
struct PressRecord {
    int accepted = 0;
    int blows = 0;
    int latest = 0;  ///< the longest press-to-strike, in frames
    int unstruck = 0;  ///< presses whose strike never came
};

/// Watches one attacker frame by frame: each accepted press waits for the next opening of a hit window.
class StrikeWatch {
public:
    explicit StrikeWatch(CharacterMovement& attacker) : m_attacker(attacker) {}
    /// Call right after a press was accepted.
    void pressed(std::int64_t frame, bool leg) { m_waiting.push_back({frame, leg}); }
    /// Call after every frame.
    void afterFrame(std::int64_t frame, PressRecord& record) {
        const bool fist = m_attacker.fistcolider, leg = m_attacker.legcolider;
        const bool fistOpened = fist && !m_fistWas, legOpened = leg && !m_legWas;
        m_fistWas = fist;
        m_legWas = leg;
        for (bool opened : {fistOpened, legOpened}) {
            if (!opened || m_waiting.empty()) continue;
            const Waiting w = m_waiting.front();
            m_waiting.erase(m_waiting.begin());
            const int took = static_cast<int>(frame - w.frame);
            record.latest = std::max(record.latest, took);
            EXPECT_LE(took, windUpFrames(w.leg)) << "press at frame " << w.frame;
        }
    }
    void finish(PressRecord& record) { record.unstruck += static_cast<int>(m_waiting.size()); }

private:
    struct Waiting {
        std::int64_t frame;
        bool leg;
    };
    CharacterMovement& m_attacker;
    std::vector<Waiting> m_waiting;
    bool m_fistWas = false, m_legWas = false;
};

/// The draw that picks fist (below 4) or leg for press i.
struct PressMix {
    const char* what;
    std::function<int(int)> draw;
};

const PressMix kMixes[] = {
    {"fists only", [](int) { return 0; }},
    {"kicks only", [](int) { return 6; }},
    {"fist then kick", [](int i) { return i % 2 ? 6 : 0; }},
    {"kick then fist", [](int i) { return i % 2 ? 0 : 6; }},
    {"two kicks, a fist", [](int i) { return i % 3 == 2 ? 0 : 6; }},
};

class PlayerPressTest : public MatchFixture {
protected:
    /// A running arcade fight whose computer never decides, the two fighters `d` apart.
    void closeFight(float d) {
        seedArcade(3, 7, "Complete");
        build();
        untilFightBegins();
        seconds(1.0f);
        const float gap = ai().positionCheck->worldPosition().x - player().positionCheck->worldPosition().x;
        engine::GameObject& p = player().gameObject();
        p.setLocalPosition(p.localPosition() + engine::Vec3{gap - d, 0.0f, 0.0f});
        frames(3);
        ASSERT_NEAR(ai().positionCheck->worldPosition().x - player().positionCheck->worldPosition().x, d, 1e-3f);
    }
};

}  // namespace

TEST_F(PlayerPressTest, EveryAcceptedPressStrikesWithinItsWindUp) {
    for (const PressMix& mix : kMixes) {
        for (float d : {3.7f, 3.89f}) {
            SCOPED_TRACE(std::string(mix.what) + " at " + std::to_string(d));
            closeFight(d);
            int press = 0;
            int drawn = 0;
            engine::Random::setSource([&](int, int) { return drawn; });
            StrikeWatch watch(player());
            PressRecord record;
            const float healthBefore = ai().health;
            for (int frame = 0; frame < 60 * 8 && record.accepted < 24; ++frame) {
                // Pressed at every frame: only the presses the cool-down lets through count.
                drawn = mix.draw(press);
                const bool wasLeg = drawn >= 4;
                gm().FistAttackBtn();
                if (player().StartFistOrLeg == 0.0f) {
                    ++record.accepted;
                    ++press;
                    watch.pressed(engine->frameCount(), wasLeg);
                }
                frames(1);
                watch.afterFrame(engine->frameCount(), record);
            }
            for (int frame = 0; frame < 60; ++frame) {
                frames(1);
                watch.afterFrame(engine->frameCount(), record);
            }
            watch.finish(record);
            record.blows = static_cast<int>((healthBefore - ai().health) / 2.0f);
            EXPECT_EQ(record.accepted, 24);
            EXPECT_EQ(record.blows, record.accepted);
            EXPECT_EQ(record.unstruck, 0);
        }
    }
}

namespace {

class ComputerPressTest : public FighterFixture {};

}  // namespace

TEST_F(ComputerPressTest, EveryCloseRangeAttackStrikesWithinItsWindUp) {
    for (const PressMix& mix : kMixes) {
        for (float d : {3.7f, 3.89f}) {
            SCOPED_TRACE(std::string(mix.what) + " at " + std::to_string(d));
            TestArenaConfig config;
            config.playerX = -d * 0.5f;
            config.aiX = d * 0.5f;
            build(config);
            int decision = 0;
            // Close-range draws of 1 are fists, of 2 kicks; every other draw takes its lowest value.
            engine::Random::setSource([&](int lo, int hiExclusive) {
                if (lo == 1 && hiExclusive == 7) return mix.draw(decision++) >= 4 ? 2 : 1;
                return lo;
            });
            StrikeWatch watch(ai());
            PressRecord record;
            bool requested = false;  // a request stays set until the next physics step takes it
            for (int frame = 0; frame < 60 * 8 && record.accepted < 12; ++frame) {
                frames(1);
                watch.afterFrame(engine->frameCount(), record);
                const bool now = ai().attackfist || ai().legattack;
                if (now && !requested) {
                    ++record.accepted;
                    watch.pressed(engine->frameCount(), ai().legattack);
                }
                requested = now;
            }
            ai().AiAttackFistOrLegTime = 1000.0f;  // no further decisions while the last strikes land
            for (int frame = 0; frame < 60; ++frame) {
                frames(1);
                watch.afterFrame(engine->frameCount(), record);
            }
            watch.finish(record);
            record.blows = static_cast<int>((100.0f - player().health) / 2.0f);
            EXPECT_EQ(record.accepted, 12);
            EXPECT_EQ(record.blows, record.accepted);
            EXPECT_EQ(record.unstruck, 0);
        }
    }
}

TEST_F(PlayerPressTest, AKeyPressReachesTheFighterAtTheSameStepAsATap) {
    closeFight(3.7f);
    engine::Random::setSource([](int lo, int) { return lo; });
    int steps = 0;
    int firedAt = -1;
    engine->afterPhysicsStep = [&] {
        ++steps;
        if (firedAt < 0 && player().anim->isTriggerSet("FistAttack")) firedAt = steps;
    };
    // Physics steps come 5 to every 6 frames: each phase of that pattern once, by tap and by key.
    for (int phase = 0; phase < 6; ++phase) {
        int taken[2] = {-1, -1};
        for (int byKey = 0; byKey < 2; ++byKey) {
            SCOPED_TRACE((byKey ? "key, phase " : "tap, phase ") + std::to_string(phase));
            seconds(1.0f);
            while (engine->frameCount() % 6 != phase) frames(1);
            ASSERT_EQ(player().anim->currentState(), "Idle");
            ASSERT_GE(player().StartFistOrLeg, player().AttackFistOrLegTime);
            steps = 0;
            firedAt = -1;
            if (byKey) {
                engine::Input::injectKey("J", true);
            } else {
                ASSERT_TRUE(tap("FistAttackBtn"));
            }
            frames(3);
            if (byKey) engine::Input::injectKey("J", false);
            taken[byKey] = firedAt;
            EXPECT_GE(firedAt, 1);
            EXPECT_LE(firedAt, 1) << "the press waited past the first physics step after it";
        }
        EXPECT_EQ(taken[1], taken[0]) << "phase " << phase;
    }
    engine->afterPhysicsStep = {};
}
