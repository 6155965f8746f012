#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "arcade/LocalGameServices.h"

namespace engine {
class HttpClient;
struct HttpResponse;
}

/// The game-services client for a server of the game's own (`zanfray-server`): one leaderboard for every
/// player. It keeps the local client's records in services.db and, in the same commit as each new record,
/// an outbox row for the server; the outbox is sent when the server answers, one request at a time off
/// the main thread, with back-off after a failure, so playing never waits for the network and a kill, a
/// crash, no network or a server error loses nothing. A campaign is sent with its nine replays; the server
/// refuses a replay it already holds, so a send repeated after a lost answer never posts twice.
///
/// The player is an anonymous server player made on first contact (POST /v1/players). Its token is a
/// secret: kept only in services.db (owner-only file permissions on the desktop; the page's own storage in
/// a browser), sent only to this server, never logged or traced.
class OnlineGameServices : public LocalGameServices {
public:
    /// One row of a server board.
    struct Entry {
        std::int64_t rank = 0;
        std::string player;    ///< server player id
        std::string name;      ///< display name (plain text)
        std::int64_t score = 0;
        int fighter = -1;
        std::string date;      ///< "YYYY-MM-DD..." as the server gives it
        std::string campaign;  ///< server campaign id: its replays are GET /v1/campaigns/ID/replays/K
    };
    using BoardDone = std::function<void(bool ok, const std::vector<Entry>& entries, const std::string& why)>;
    using FightsDone = std::function<void(bool ok, std::vector<std::vector<std::uint8_t>> files, const std::string& why)>;
    using RenameDone = std::function<void(bool ok, const std::string& why)>;

    /// A client for the server at `server` ("http://host:port", no trailing slash). With
    /// `onlyOnceItAnswers` (the browser's own site, not named by the player) nothing is sent until its
    /// GET /v1/health has answered 200.
    explicit OnlineGameServices(std::string server, bool onlyOnceItAnswers = false);
    ~OnlineGameServices() override;

    /// The server's address.
    const std::string& server() const { return m_server; }
    /// True once the server has answered this run (health, a send or a board) and its last exchange
    /// reached it.
    bool online() const { return m_online; }
    /// The server player's id and display name; "" before the player exists.
    const std::string& playerId() const { return m_player; }
    const std::string& onlineName() const { return m_name; }
    /// Outbox rows for this server still to send.
    int waiting() const;

    /// The wait after a first failure (2 s), doubled after each further one up to five minutes; tests shorten it.
    void setFirstBackOff(std::chrono::milliseconds wait) { m_firstBackOff = wait; }

    /// One frame's work (the pump calls it): hands the answers over and sends the next due outbox row.
    void tick();
    /// Board `board` from the server: the best `limit`, or the player's own neighbourhood.
    void fetchBoard(const std::string& board, int limit, bool aroundMe, BoardDone done);
    /// The nine replay files of a server campaign, fight one first.
    void fetchFights(const std::string& campaign, FightsDone done);
    /// Changes the player's display name on the server (PATCH /v1/players/me).
    void rename(const std::string& name, RenameDone done);

    /// Stands in for the replay archive (tests): the nine replays of `fighter`'s completed ladder, sealed
    /// for the report; nothing when they are not all kept. Unset: ReplayArchive's sealed campaign.
    static std::function<std::optional<std::vector<std::vector<std::uint8_t>>>(int fighter)> campaignReplays;

    /// "http://..." or "https://..." with a host, no spaces or controls; the form kept ("" when unusable,
    /// with the reason in `problem`). A trailing slash is dropped.
    static std::string normalizedAddress(const std::string& address, std::string& problem);

protected:
    void doInitialize(const Configuration& config) override;
    void doShowLeaderboards() override;
    void doReportScore(const ScoreReport& report, Reply reply) override;
    void doReportAchievement(const std::string& id, double progress, Reply reply) override;

private:
    struct Row {
        std::int64_t id = 0;
        std::string kind;
        std::string body;
        std::string job;
    };
    bool prepareTables();
    void loadPlayer();
    void protectFile() const;
    bool queue(const std::string& kind, const std::string& body);
    std::optional<Row> nextRow() const;
    void finishRow(std::int64_t id, const std::string& state, const std::string& why);
    void setJob(std::int64_t id, const std::string& job);
    void sendRow(const Row& row);
    void answered(const Row& row, const engine::HttpResponse& response);
    void createPlayer();
    void retryLater(const engine::HttpResponse& response);
    void request(const std::string& method, const std::string& path, const std::string& body, bool withToken,
                 std::function<void(const engine::HttpResponse&)> handler);
    void noteAnswer(const engine::HttpResponse& response);

    std::string m_server;
    bool m_onlyOnceItAnswers = false;
    bool m_healthAsked = false;
    bool m_answered = false;
    bool m_online = false;
    bool m_busy = false;
    int m_failures = 0;
    std::chrono::milliseconds m_firstBackOff{2000};
    std::chrono::steady_clock::time_point m_nextTry{};
    std::string m_player;
    std::string m_token;
    std::string m_name;
    std::unique_ptr<engine::HttpClient> m_http;
};
