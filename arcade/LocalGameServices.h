#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "arcade/GameServicesClient.h"

struct sqlite3;
struct sqlite3_stmt;

/// The game-services client that ships with the game: a local player profile that signs in at once, and
/// the submitted scores and unlocked achievements kept in `services.db` beside the settings store (in the
/// same data directory). Every record is committed (WAL, synchronous FULL) before the call returns, and a
/// report answers "kept" only then. A file that is not a usable database is moved aside with a time stamp
/// and one log line, and a fresh one starts. A file that cannot be written (a read-only directory or file,
/// a lock held past the wait) is still read: its records are shown, and this run's reports are held in
/// memory beside them and answered as not kept. Its screens are drawn over the current scene
/// (ServicesScreens).
class LocalGameServices : public GameServicesClient {
public:
    /// One submitted score.
    struct Score {
        std::int64_t id = 0;       ///< submission order
        std::int64_t score = 0;    ///< milliseconds
        std::string fighter;       ///< roster name of the campaign fighter at submission ("" when unknown)
        std::string submitted;     ///< UTC, "YYYY-MM-DDTHH:MM:SSZ"
    };
    /// One achievement's record.
    struct Achievement {
        double progress = 0.0;  ///< 0..100
        std::string unlocked;   ///< UTC time of reaching 100; "" while locked
    };

    LocalGameServices() = default;
    /// Opens the records in `dataDir` now (tests and tools); initialize() opens the settings store's directory.
    explicit LocalGameServices(const std::string& dataDir);
    ~LocalGameServices() override;
    LocalGameServices(const LocalGameServices&) = delete;
    LocalGameServices& operator=(const LocalGameServices&) = delete;

    /// The board's scores, greatest first (the game counts a greater total as the better one), ties in
    /// submission order.
    std::vector<Score> scores(const std::string& board) const;
    /// The id of the board's latest submission; 0 when it has none.
    std::int64_t latestScore(const std::string& board) const;
    /// Every achievement reported so far, by identifier.
    std::map<std::string, Achievement> achievements() const;
    /// The local player's shown name.
    const std::string& playerName() const { return m_playerName; }
    /// The records' file; "" when they are kept in memory.
    const std::string& filePath() const { return m_path; }
    /// Why this run's reports are not kept for good; "" while they are.
    const std::string& notKept() const { return m_notKept; }
    /// Signs the local player out (the profile's menu; tests).
    void signOut() { m_signedIn = false; }

protected:
    /// The open records (the file, or memory); null when none could be opened.
    sqlite3* records() const { return m_db; }
    /// Keeps one total (once per board and total) and, in the same commit, runs `alsoWhenNew` when the
    /// total is new on its board (false from it undoes both). "" once committed for good, else why not.
    std::string keepScore(const ScoreReport& report, const std::function<bool()>& alsoWhenNew);
    /// Keeps an achievement's progress (it never goes back) and, in the same commit, runs `alsoWhenRaised`
    /// when the progress rose. "" once committed for good, else why not.
    std::string keepAchievement(const std::string& id, double progress, const std::function<bool()>& alsoWhenRaised);
    bool knownBoard(const std::string& id) const;
    bool knownAchievement(const std::string& id) const;

    void doInitialize(const Configuration& config) override;
    bool doIsSignedIn() override { return m_signedIn; }
    bool doLocalUserSignedIn() override { return m_signedIn; }
    void doSignIn(Done done) override;
    void doShowLeaderboards() override;
    void doShowAchievements() override;
    void doReportScore(const ScoreReport& report, Reply reply) override;
    void doReportAchievement(const std::string& id, double progress, Reply reply) override;

private:
    void open(const std::string& dataDir);
    bool openFile(std::string& problem, bool& damaged);
    void openMemory(const std::string& why);
    void loadReadOnly(const std::string& path);
    bool prepare(std::string& problem);
    void close();
    std::string inOneCommit(sqlite3_stmt* write, const std::function<bool(bool changed)>& also, const char* what);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insertScore = nullptr;
    sqlite3_stmt* m_upsertAchievement = nullptr;
    std::string m_dir;
    std::string m_path;
    std::string m_notKept;
    std::string m_playerName = "Player";
    int m_prepareError = 0;
    bool m_opened = false;
    bool m_signedIn = false;
};
