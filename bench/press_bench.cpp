// Press to strike: frames from an attack press to the opening of its hit window, for a press while the
// fighter stands idle and for a press the very frame the cool-down ends (the previous attack still
// playing), by the on-screen button and by the keyboard. The counters are frame counts; the time column is
// the cost of simulating one press.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/support/BenchStore.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/Store.h"

#include "content/fighters/PuppetClip.h"
#include "data/SceneNames.h"
#include "data/StoredKeys.h"
#include "fighter/CharacterMovement.h"
#include "match/CharacterSounds.h"
#include "match/GameManager.h"
#include "match/GameScene.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kDistance = 3.7f;

enum class When { Idle, CoolDownEnds };
enum class By { Button, Key };

struct PressCase {
    When when;
    By by;
    bool leg;
};

/// The player's fighter controller of a running fight; null when none.
CharacterMovement* playerFighter(const GameManager& gm) {
    return gm.player ? gm.player->getComponent<CharacterMovement>() : nullptr;
}

/// A running arcade fight whose computer never decides, the fighters kDistance apart; null when the engine
/// or the fight did not start.
GameManager* closeFight(engine::Engine& eng, engine::Store& store) {
    store.setString(StoredKeys::arcadeOrNormal, StoredKeys::arcade);
    store.setString(StoredKeys::fightNumber, "Complete");
    store.setInt(StoredKeys::arcadeFighterChoose, 3);
    store.setInt(StoredKeys::arcadeOponent, 7);
    store.setString(StoredKeys::soundOFFON, StoredKeys::off);
    store.setInt(StoredKeys::tutorial, 1);
    store.setString(StoredKeys::customAdPlayed, StoredKeys::yes);
    eng.loadSceneNow(SceneNames::gameScene);
    eng.runFrame(kFrame);
    for (int i = 0; i < 60 * 30 && !CharacterSounds::gamestarts; ++i) eng.runFrame(kFrame);
    if (!CharacterSounds::gamestarts) return nullptr;
    for (int i = 0; i < 60; ++i) eng.runFrame(kFrame);
    const auto all = eng.world().findAll<GameManager>();
    GameManager* gm = all.empty() ? nullptr : all.front();
    CharacterMovement* player = gm ? playerFighter(*gm) : nullptr;
    if (!player || !player->enemyCM) return nullptr;
    const float gap =
        player->enemyCM->positionCheck->worldPosition().x - player->positionCheck->worldPosition().x;
    engine::GameObject& p = player->gameObject();
    p.setLocalPosition(p.localPosition() + engine::Vec3{gap - kDistance, 0.0f, 0.0f});
    for (int i = 0; i < 3; ++i) eng.runFrame(kFrame);
    return gm;
}

/// Presses once before the next frame; true when the handler took the press.
bool press(GameManager& gm, CharacterMovement& player, By by) {
    if (by == By::Key) {
        const bool ready = player.StartFistOrLeg >= player.AttackFistOrLegTime;
        engine::Input::injectKey("J", true);
        return ready;
    }
    gm.FistAttackBtn();
    return player.StartFistOrLeg == 0.0f;
}

/// Frames from the press before the next frame to the frame its hit window opens; -1 when none opened.
int framesToStrike(engine::Engine& eng, CharacterMovement& player, bool leg, By by) {
    bool wasOpen = leg ? player.legcolider : player.fistcolider;
    for (int frame = 1; frame <= 60; ++frame) {
        eng.runFrame(kFrame);
        if (by == By::Key && frame == 1) engine::Input::injectKey("J", false);
        const bool open = leg ? player.legcolider : player.fistcolider;
        if (open && !wasOpen) return frame;
        wasOpen = open;
    }
    return -1;
}

void BM_PressToStrike(benchmark::State& state, PressCase c) {
    bench::BenchStore temp;
    engine::Engine eng(engine::EngineConfig{.headless = true, .width = 1280, .height = 720});
    if (!eng.init()) {
        state.SkipWithError("the headless engine did not start");
        return;
    }
    registerMatchScenes(eng);
    GameManager* gm = closeFight(eng, temp.store());
    if (!gm) {
        state.SkipWithError("the fight did not begin");
        return;
    }
    CharacterMovement& player = *playerFighter(*gm);
    engine::Random::setSource([&c](int, int) { return c.leg ? 6 : 0; });

    const content::PuppetClip* clip =
        content::findFighterClip(c.leg ? content::clipname::kLegKick : content::clipname::kFistAttack);
    const float windUp = clip->eventTime(c.leg ? "enablelegcollider" : "enablefistcollider");

    // refused: the handler did not take the press; missed: taken, but no hit window opened.
    int presses = 0, struck = 0, refused = 0, missed = 0, worst = 0;
    double total = 0.0;
    for (auto _ : state) {
        // Every hit costs the opponent health; topped up so the fight never ends under the presses.
        if (player.enemyCM) player.enemyCM->health = 100.0f;
        // Every phase of the 5-steps-in-6-frames physics pattern in turn.
        for (int i = 0; i < 60 + presses % 6; ++i) eng.runFrame(kFrame);
        if (c.when == When::CoolDownEnds) {
            // An attack first, then presses every frame until the cool-down lets one through; two seconds
            // of game time bound each wait.
            int waited = 0;
            while (!press(*gm, player, By::Button) && ++waited < 120) eng.runFrame(kFrame);
            eng.runFrame(kFrame);
            while (player.StartFistOrLeg < player.AttackFistOrLegTime && ++waited < 240) eng.runFrame(kFrame);
            if (waited >= 120 || GameManager::gameEnd) {
                state.SkipWithError("the cool-down did not end within two seconds");
                break;
            }
        }
        ++presses;
        if (!press(*gm, player, c.by)) {
            ++refused;
            continue;
        }
        const int frames = framesToStrike(eng, player, c.leg, c.by);
        if (frames < 0) {
            ++missed;
            continue;
        }
        ++struck;
        total += frames;
        worst = std::max(worst, frames);
    }
    engine::Random::setSource({});
    state.counters["frames_mean"] = benchmark::Counter(struck > 0 ? total / struck : 0.0);
    state.counters["frames_max"] = benchmark::Counter(worst);
    state.counters["windup_frames"] = benchmark::Counter(std::ceil(windUp / kFrame));
    state.counters["refused"] = benchmark::Counter(refused);
    state.counters["missed"] = benchmark::Counter(missed);
}

BENCHMARK_CAPTURE(BM_PressToStrike, idle_fist_button, PressCase{When::Idle, By::Button, false})
    ->Iterations(60);
BENCHMARK_CAPTURE(BM_PressToStrike, idle_kick_button, PressCase{When::Idle, By::Button, true})
    ->Iterations(60);
BENCHMARK_CAPTURE(BM_PressToStrike, idle_fist_key, PressCase{When::Idle, By::Key, false})->Iterations(60);
BENCHMARK_CAPTURE(BM_PressToStrike, cooldown_end_fist_button,
                  PressCase{When::CoolDownEnds, By::Button, false})
    ->Iterations(60);
BENCHMARK_CAPTURE(BM_PressToStrike, cooldown_end_kick_button, PressCase{When::CoolDownEnds, By::Button, true})
    ->Iterations(60);
BENCHMARK_CAPTURE(BM_PressToStrike, cooldown_end_fist_key, PressCase{When::CoolDownEnds, By::Key, false})
    ->Iterations(60);

}  // namespace

BENCHMARK_MAIN();
