#pragma once

#include <string>

#include "engine/Component.h"

/// The game's link to the game-services client: sign-in at start, the leaderboard and achievement screens,
/// and the campaign's reports. Completion callbacks do nothing; nothing is kept between starts. Before any
/// services object has started there is no active client and the reports go nowhere.
class PlayServices : public engine::Component {
public:
    /// Initializes the client with its default configuration, makes it the active client, then signs in.
    void start() override;
    /// Opens the client's screen of all leaderboards when the local user is signed in; otherwise nothing.
    void showleaderboard();
    /// Opens the client's achievements screen when the local user is signed in; otherwise nothing.
    void showAchievements();

    /// Reports `score` to the leaderboard `id` when the local user is signed in; otherwise nothing.
    static void putscore(const std::string& id, int score);
    /// Unlocks the campaign achievement (the special one for fighter 14); no sign-in test.
    static void unlockCampaignAchivement(int x);
    /// Unlocks the achievement of the fighter with that roster name (whole string, case-sensitive); any other
    /// string reports nothing; no sign-in test.
    static void unlockCharacterAchivement(const std::string& fighter);

private:
    void signin();
};
