#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "server/CampaignVerifier.h"
#include "server/RateLimiter.h"
#include "server/ServerOptions.h"
#include "server/Storage.h"
#include "server/VerificationWorker.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace server {

/// The HTTP routes of the game services (JSON, CORS for the browser build), bound to one server.
class Api {
public:
    static constexpr std::size_t maxBody = 8 * 1024;               // every body but a campaign's
    static constexpr std::size_t maxReplay = 512 * 1024;           // one replay file
    static constexpr std::size_t maxCampaignBody = 9 * (maxReplay * 4 / 3 + 4) + 8 * 1024;

    Api(Storage& storage, VerificationWorker* worker, const CampaignVerifier& verifier, const ServerOptions& options);
    /// Puts the routes (and, with a web directory, the page's files) on `http`.
    void bind(httplib::Server& http);

private:
    struct Caller;
    void health(const httplib::Request& req, httplib::Response& res);
    void createPlayer(const httplib::Request& req, httplib::Response& res);
    void me(const httplib::Request& req, httplib::Response& res);
    void renameMe(const httplib::Request& req, httplib::Response& res);
    void playerInfo(const httplib::Request& req, httplib::Response& res);
    void postCampaign(const httplib::Request& req, httplib::Response& res);
    void jobStatus(const httplib::Request& req, httplib::Response& res);
    void campaign(const httplib::Request& req, httplib::Response& res);
    void replay(const httplib::Request& req, httplib::Response& res);
    void board(const httplib::Request& req, httplib::Response& res);
    void postAchievement(const httplib::Request& req, httplib::Response& res);
    void achievements(const httplib::Request& req, httplib::Response& res);

    /// The token's player, or an answer (401, 403, 429) already written to `res`.
    std::optional<Player> authenticate(const httplib::Request& req, httplib::Response& res);
    bool limited(RateLimiter& limiter, const std::string& key, httplib::Response& res);
    void answerJob(std::int64_t job, const JobStatus& status, httplib::Response& res);

    Storage& m_storage;
    VerificationWorker* m_worker;
    const CampaignVerifier& m_verifier;
    ServerOptions m_options;
    RateLimiter m_byAddress;
    RateLimiter m_byPlayer;
    RateLimiter m_creates;
    RateLimiter m_posts;
    std::atomic<int> m_waiting{0};
};

}  // namespace server
