#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace server {

/// What a replay file says of its fight, as recorded.
struct FightHeader {
    std::string mode;      // "Arcade" or "Normal"
    int fighter = 0;
    int opponent = 0;
    int background = 0;
    std::string fightKey;  // "FightOne".."FightNine" in Arcade
    std::string winner;    // "player" or "ai"
    float time = 0.0f;     // the fight's time as the game stored it
};

/// How a fight ended when played again.
struct FightReplay {
    bool finished = false;
    std::string winner;
    float time = 0.0f;
    std::string error;     // why it could not be played
};

/// Reads and plays replay files. The game's engine is one per process: `play` runs one fight at a
/// time whatever thread calls it.
class ReplayEngine {
public:
    virtual ~ReplayEngine() = default;
    /// The file's header; nullopt with `error` set for a damaged, truncated or foreign file.
    virtual std::optional<FightHeader> read(std::span<const std::uint8_t> file, std::string& error) = 0;
    /// Plays the file's fight again headless.
    virtual FightReplay play(std::span<const std::uint8_t> file) = 0;

    /// The game's own replays (the same entry `zanfray --replay` uses).
    static std::unique_ptr<ReplayEngine> game();
};

}  // namespace server
