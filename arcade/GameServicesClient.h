#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

/// The platform's game-services client: sign-in, achievements and leaderboards. The game only calls the
/// public operations here; each is traced as a `services` event with its `op` and arguments, so every
/// client is seen the same way. A report is traced when it has ended, with its `result` ("kept": the
/// client holds it durably, or "failed" with the reason in `why`). Main thread only; completion callbacks
/// may come later or at once.
class GameServicesClient {
public:
    /// A completion callback with a success flag.
    using Done = std::function<void(bool success)>;
    /// How a report ended: kept for good, or not, with a one-line reason.
    using Reply = std::function<void(bool kept, const std::string& why)>;
    /// One campaign total for a leaderboard.
    struct ScoreReport {
        std::string board;        ///< leaderboard identifier
        std::int64_t score = 0;   ///< milliseconds
        int fighter = -1;         ///< the campaign fighter's index; -1 when unknown
    };
    /// The client's configuration; the default requests no optional features.
    struct Configuration {
        bool requestEmail = false;
        bool requestServerAuthCode = false;
        bool savedGames = false;
    };

    virtual ~GameServicesClient() = default;

    /// Sets the client up with `config`; may be called again at a later start.
    void initialize(const Configuration& config);
    /// Makes this the active client: the game's later reports go to it.
    void activate();
    /// Whether the client has a signed-in player (the sign-in request is skipped when it has).
    bool isSignedIn();
    /// Whether the local user is signed in (the screens and the score report need it).
    bool localUserSignedIn();
    /// Asks the client to sign the local user in.
    void signIn(Done done);
    /// Opens the client's screen of all leaderboards.
    void showLeaderboards();
    /// Opens the client's achievements screen.
    void showAchievements();
    /// Reports `score` to the leaderboard `id`, for the campaign fighter the store holds now.
    void reportScore(std::int64_t score, const std::string& id, Done done);
    /// Reports a campaign total; `done` is true once the client keeps it for good. Reporting the same total
    /// to the same board again keeps no second record and answers true.
    void reportScore(const ScoreReport& report, Done done);
    /// Reports `progress` percent (100: unlocked) for the achievement `id`.
    void reportAchievement(const std::string& id, double progress, Done done);

    /// The active client, or null before any was activated (or after it ended).
    static GameServicesClient* active();
    /// The client this build ships: the one installed with setPlatform, else the local client.
    static GameServicesClient& platform();
    /// Installs the build's client (a phone platform's, or a test's); null goes back to the local client.
    /// The active client is cleared when it was the one replaced.
    static void setPlatform(std::unique_ptr<GameServicesClient> client);

protected:
    virtual void doInitialize(const Configuration& config) = 0;
    virtual bool doIsSignedIn() = 0;
    virtual bool doLocalUserSignedIn() = 0;
    virtual void doSignIn(Done done) = 0;
    virtual void doShowLeaderboards() = 0;
    virtual void doShowAchievements() = 0;
    virtual void doReportScore(const ScoreReport& report, Reply reply) = 0;
    virtual void doReportAchievement(const std::string& id, double progress, Reply reply) = 0;
};
