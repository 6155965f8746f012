#pragma once

#include <string>

#include "replay/Replay.h"

/// The one headless entry that plays a replay to its end: `zanfray --replay` and zanfray-server use it.
namespace replay {

struct Outcome {
    bool finished = false;   ///< the fight reached its end
    std::string winner;      ///< "player" / "ai" as re-simulated
    float time = 0.0f;       ///< re-simulated match time, to compare bit for bit with Replay::time
    std::string error;       ///< why it could not be played (empty when it played)

    /// Finished as recorded: same winner, the same match time to the bit.
    bool matches(const Replay& replay) const;
};

/// Plays the replay headless (no window, no sound, an in-memory store, never the player's files) and
/// returns how the fight ended. One at a time per process (the engine is a process-wide singleton):
/// with an engine already running it refuses (Outcome::error). What the fight traces goes to the
/// trace file when one is open.
Outcome resimulate(const Replay& replay);

}  // namespace replay
