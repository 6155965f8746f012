#pragma once

#include <string>
#include <vector>

#include "arcade/GameServicesClient.h"
#include "engine/Component.h"

/// The game's link to the game-services client: sign-in at start, the leaderboard and achievement screens,
/// and the campaign's reports. A campaign total is written to the store as unsent before it goes to the
/// client and stays there until the client answers that it keeps it; every start sends what is still
/// unsent, so no failure (a kill, a locked or read-only services file, a full disk, no sign-in) loses it.
/// Achievements are reported again on every visit of a complete ladder and need no such record.
class PlayServices : public engine::Component {
public:
    /// Initializes the client with its default configuration, makes it the active client, then signs in.
    void start() override;
    /// Opens the client's screen of all leaderboards when the local user is signed in; otherwise nothing.
    void showleaderboard();
    /// Opens the client's achievements screen when the local user is signed in; otherwise nothing.
    void showAchievements();

    /// Keeps `score` for the leaderboard `id` (and the stored campaign fighter) as unsent, then sends every
    /// unsent total when the local user is signed in; each leaves the unsent list once the client keeps it.
    static void putscore(const std::string& id, int score);
    /// Sends every unsent total when the local user is signed in (the start step does this after sign-in).
    static void sendUnsent();
    /// The totals written down and not yet kept by the client, oldest first.
    static std::vector<GameServicesClient::ScoreReport> unsent();
    /// Unlocks the campaign achievement (the special one for fighter 14); no sign-in test.
    static void unlockCampaignAchivement(int x);
    /// Unlocks the achievement of the fighter with that roster name (whole string, case-sensitive); any other
    /// string reports nothing; no sign-in test.
    static void unlockCharacterAchivement(const std::string& fighter);

private:
    void signin();
};
