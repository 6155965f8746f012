#pragma once

#include <cstdint>
#include <string>

#include "tests/support/MatchFixture.h"

class PlayerBot;

/// One match to play: the mode ("Normal", or "Arcade" with its ladder fight), the fighters, the seed.
struct BotMatch {
    const char* mode;
    const char* fight;  ///< "FightOne".."FightNine" in Arcade mode; ignored in Normal mode
    int player;
    int opponent;
    std::uint64_t seed;
};

/// What a played match came to.
struct BotMatchResult {
    bool ended = false;  ///< the end panel showed within the cap
    std::string winner;  ///< GameManager::winner at the end
    double seconds = 0;  ///< game seconds from the load to the end panel
    float clock = 0;     ///< the match clock's fighting time (GameManager::t)
    int fingersLeftDown = 0;
};

/// The fight scene with the autoplay bot on the player's side (attract mode off, so the test decides
/// what follows a match), the store seeded the way the menus would leave it.
class BotFixture : public MatchFixture {
protected:
    /// Game-time cap of one match.
    static constexpr double kMatchCap = 300.0;

    void SetUp() override;
    void TearDown() override;

    /// Seeds every key the fight scene reads for `match`, sound off, tutorial done, promotion seen.
    void seedMatch(const BotMatch& match);
    /// Seeds, reseeds the shared generator, loads the fight scene and plays until the end panel shows (or
    /// the cap); then lets two frames pass so the bot can lift its fingers.
    BotMatchResult play(const BotMatch& match, double cap = kMatchCap);
    /// The bot of the current scene, or null.
    PlayerBot* bot() const;
    /// How many of the bot's pointer ids the UI still holds.
    static int fingersHeld();
};
