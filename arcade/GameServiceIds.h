#pragma once

#include <array>
#include <string>

/// The game-services identifiers: two leaderboards and seventeen achievements. They are configuration
/// issued with the game's services account; the set in use is `configured()`.
struct GameServiceIds {
    std::string leaderboardMain;             ///< campaign totals with fighters 0..13 (milliseconds)
    std::string leaderboardSpecial;          ///< campaign totals with fighter 14 (milliseconds)
    std::string campaignAchievement;         ///< a campaign completed with any of fighters 0..13
    std::string campaignAchievementSpecial;  ///< a campaign completed with fighter 14
    std::array<std::string, 15> fighterAchievement;  ///< a campaign completed with that fighter

    /// The local client's set: every identifier is its entry's own name ("leaderboardMain",
    /// "fighterAchievement3", ...).
    static const GameServiceIds& local();
    /// The set the game reports with; `local()` unless a platform build installed its own.
    static const GameServiceIds& configured();
    /// Installs the set a platform's client was issued (kept by value); called once at start-up.
    static void configure(const GameServiceIds& ids);
};
