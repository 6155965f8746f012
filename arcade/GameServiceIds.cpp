/*
 * Builds the identifier set in one function and holds it twice: a constant local copy, and an
 * installed copy that starts out equal and can be replaced.
 */
#include "arcade/GameServiceIds.h"

namespace {

GameServiceIds makeLocal() {
    GameServiceIds ids;
    ids.leaderboardMain = "leaderboardMain";
    ids.leaderboardSpecial = "leaderboardSpecial";
    ids.campaignAchievement = "campaignAchievement";
    ids.campaignAchievementSpecial = "campaignAchievementSpecial";
    // Runs from fighterAchievement0 to fighterAchievement14.
    for (std::size_t i = 0; i < ids.fighterAchievement.size(); ++i)
        ids.fighterAchievement[i] = "fighterAchievement" + std::to_string(i);
    return ids;
}

GameServiceIds& installed() {
    static GameServiceIds ids = makeLocal();
    return ids;
}

}  // namespace

const GameServiceIds& GameServiceIds::local() {
    static const GameServiceIds ids = makeLocal();
    return ids;
}

const GameServiceIds& GameServiceIds::configured() { return installed(); }

// Overwrites the set in place, so references already taken from configured() show the new values.
void GameServiceIds::configure(const GameServiceIds& ids) { installed() = ids; }
