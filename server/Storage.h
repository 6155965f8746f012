#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/SqlDatabase.h"

namespace server {

struct Player {
    std::string id;
    std::string name;
    bool banned = false;
    std::int64_t created = 0;  // milliseconds since the epoch
};

struct BoardEntry {
    std::int64_t rank = 0;
    std::string player;
    std::string name;
    std::int64_t score = 0;
    int fighter = 0;
    std::int64_t date = 0;
    std::string campaign;
};

struct Achievement {
    std::string id;
    double progress = 0.0;
    std::int64_t date = 0;
};

/// A posted campaign waiting for its nine fights to be played again.
struct Job {
    std::int64_t id = 0;
    std::string player;
    std::string leaderboard;
    int fighter = 0;
    std::int64_t score = 0;
    std::vector<Blob> replays;
};

struct JobStatus {
    enum class State { Queued, Running, Done, Refused };
    State state = State::Queued;
    std::string player;
    std::string leaderboard;
    int status = 0;        // the HTTP status of a refusal (4xx)
    std::string error;     // why it was refused
    std::string campaign;  // the posted campaign once done
};

/// A row for the operator's listing.
struct CampaignRow {
    std::string id;
    std::string player;
    std::string name;
    std::string leaderboard;
    int fighter = 0;
    std::int64_t score = 0;
    std::int64_t date = 0;
    bool hidden = false;
    bool best = false;
};

/// Everything the services keep: players, campaigns with their replays, achievements and the
/// verification queue. One schema and one set of statements over SQLite and PostgreSQL; safe to call
/// from many threads and, with a shared database, many processes.
class Storage {
public:
    explicit Storage(std::unique_ptr<SqlDatabase> database);
    /// Opens the database at `where` (file or postgresql:// URL) and creates its tables when missing.
    static std::unique_ptr<Storage> open(const std::string& where, std::size_t poolSize = 8);

    SqlDatabase& database() { return *m_db; }

    /// Whether the database answers (health check).
    bool ping();

    // Players
    void createPlayer(const Player& player, const std::string& tokenHash);
    std::optional<Player> playerByTokenHash(const std::string& tokenHash);
    std::optional<Player> player(const std::string& id);
    bool renamePlayer(const std::string& id, const std::string& name);
    bool setBanned(const std::string& id, bool banned);
    bool deletePlayer(const std::string& id);
    std::vector<Player> players(int limit);

    // Campaigns and boards
    /// Whether any of `hashes` (replay content hashes) belongs to a posted campaign.
    bool anyReplayPosted(const std::vector<std::string>& hashes);
    /// Board `leaderboard`, best first: each visible player's best campaign, from place `offset` + 1.
    std::vector<BoardEntry> board(const std::string& leaderboard, int limit, std::int64_t offset);
    /// The place (1-based) of `player`'s best campaign on `leaderboard`; nullopt when not on it.
    std::optional<std::int64_t> rankOf(const std::string& leaderboard, const std::string& player);
    /// Replay `slot` (0..8) of a visible campaign.
    std::optional<Blob> replay(const std::string& campaign, int slot);
    bool setHidden(const std::string& campaign, bool hidden);
    bool deleteCampaign(const std::string& campaign);
    std::vector<CampaignRow> campaigns(int limit, const std::string& player = {});
    /// A visible campaign (not hidden, its player not banned).
    std::optional<CampaignRow> campaign(const std::string& id);

    // Achievements
    /// Keeps the greater of the stored and the reported progress.
    void putAchievement(const std::string& player, const std::string& id, double progress);
    std::vector<Achievement> achievements(const std::string& player);

    // Verification queue
    std::int64_t enqueue(const Job& job);
    /// Takes the oldest waiting job (or one whose taker went silent for `staleMs`) for `worker`.
    /// Concurrent takers, in this process or others, never get the same job.
    std::optional<Job> claim(const std::string& worker, std::int64_t staleMs);
    /// Posts a verified job's campaign (its replays, its place on the board) and marks the job done;
    /// refuses it instead when one of its replays was posted meanwhile or the player is banned.
    JobStatus complete(const Job& job, const std::vector<std::string>& hashes);
    void refuse(std::int64_t job, int status, const std::string& reason);
    std::optional<JobStatus> jobStatus(std::int64_t job);
    /// Forgets answered jobs older than a day (their status route is kept that long).
    void purgeAnswered();

    static std::int64_t nowMs();

private:
    void createSchema();
    void refreshBest(SqlConnection& c, const std::string& player, const std::string& leaderboard);

    std::unique_ptr<SqlDatabase> m_db;
};

}  // namespace server
