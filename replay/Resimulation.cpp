/*
 * Runs a recorded fight in an engine without a window, in steps of 1/60 second, until the player
 * is done or the engine wants to quit, and turns the player's result into an Outcome. The current
 * store is swapped out for the run.
 */
#include "replay/Resimulation.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/Store.h"
#include "replay/ReplayPlayer.h"

namespace replay {

bool Outcome::matches(const Replay& replay) const {
    // Comparing the bits leaves no tolerance: times that differ only in the last bit do not match.
    return finished && error.empty() && winner == replay.winner &&
           floatBits(time) == floatBits(replay.time);
}

Outcome resimulate(const Replay& replay) {
    Outcome outcome;
    if (engine::Engine::current()) {
        outcome.error = "another game runs in this process";
        return outcome;
    }
    // No store of the player's: the fight's own comes from the replay, and nothing outlives the run.
    engine::Store* before = engine::Store::current();
    auto scratch = std::make_unique<engine::Store>();
    engine::Store::setCurrent(scratch.get());
    {
        // This block ends the player first, then the engine, while the scratch store is still
        // current; only afterwards is the earlier one put back.
        engine::EngineConfig config;
        config.headless = true;
        config.width = 1280;
        config.height = 720;
        engine::Engine engine(config);
        if (!engine.init()) {
            outcome.error = "the headless engine cannot start";
        } else {
            ReplayPlayer player(engine, replay);
            player.start(true);
            while (!player.done() && !engine.quitRequested()) engine.runFrame(1.0f / 60.0f);
            const ReplayPlayer::Result& r = player.result();
            outcome.finished = r.ended;
            outcome.winner = r.winner;
            outcome.time = r.time;
            if (!r.ended) outcome.error = "the fight did not come to its end";
        }
    }
    engine::Store::setCurrent(before);
    return outcome;
}

}  // namespace replay
