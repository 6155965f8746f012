/*
 * Answers the game's HTTP requests with JSON, on top of the storage, the campaign verifier and an
 * optional background worker. A request is first counted against its address, then routed to one
 * handler, which checks the body, the player's token and the finer rate limits before it reads or
 * writes the storage. Helpers that refuse a request write the answer themselves, so their caller
 * only has to return. A posted campaign becomes a job: the reply is its result if that is known in
 * time, otherwise a place to ask again.
 */
#include "server/Api.h"

#include <httplib.h>

#include <cmath>
#include <ctime>
#include <iostream>
#include <nlohmann/json.hpp>

#include "arcade/GameServiceIds.h"
#include "engine/Log.h"
#include "server/PlayerNames.h"
#include "server/StaticFiles.h"
#include "server/Tokens.h"

namespace server {
namespace {

using nlohmann::json;

void send(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

// Every refusal written here has the same shape, an object with one "error" text, so a client can
// read failures in one way.
void fail(httplib::Response& res, int status, const std::string& reason) { send(res, status, json{{"error", reason}}); }

// The fraction of a second is dropped and the time is given in UTC: 1500 becomes
// 1970-01-01T00:00:01Z. gmtime_r fills the caller's own struct, so request threads do not share a
// buffer.
std::string isoDate(std::int64_t ms) {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

// The body as a JSON object, or an answer already written (413 too large, 400 not an object).
std::optional<json> objectBody(const httplib::Request& req, httplib::Response& res, std::size_t limit,
                               bool emptyIsObject = false) {
    // The size is checked before parsing, so an oversized body costs no parse. A body of exactly
    // the limit still passes.
    if (req.body.size() > limit) {
        fail(res, 413, "the body is larger than " + std::to_string(limit) + " bytes");
        return std::nullopt;
    }
    // Lets a route whose fields are all optional be called with no body at all; the caller then
    // sees an object without fields.
    if (req.body.empty() && emptyIsObject) return json::object();
    // With exceptions turned off, malformed text gives a discarded value instead of a throw, so it
    // ends as a 400 and not as the exception handler's 500. Valid JSON that is an array, a number
    // or a string is refused too.
    json body = json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        fail(res, 400, "the body is not a JSON object");
        return std::nullopt;
    }
    return body;
}

// An id counts only if it equals one of the configured ones: the two for campaigns or one of the
// fighters' list. This keeps clients from storing progress under ids of their own.
bool isAchievement(const std::string& id) {
    const GameServiceIds& ids = GameServiceIds::configured();
    if (id == ids.campaignAchievement || id == ids.campaignAchievementSpecial) return true;
    for (const std::string& f : ids.fighterAchievement)
        if (id == f) return true;
    return false;
}

bool isBoard(const std::string& id) {
    const GameServiceIds& ids = GameServiceIds::configured();
    return id == ids.leaderboardMain || id == ids.leaderboardSpecial;
}

// A name check's answer: the name to keep, or 400/413 written.
bool acceptName(const json& value, std::string& name, httplib::Response& res) {
    if (!value.is_string()) {
        fail(res, 400, "the name is not a string");
        return false;
    }
    // The check also fills the name to keep, so callers must use that output and not the text that
    // was sent. Each refusal writes its own answer before false is returned.
    switch (PlayerNames::check(value.get_ref<const std::string&>(), name)) {
    case PlayerNames::Verdict::Ok: return true;
    case PlayerNames::Verdict::TooLong:
        fail(res, 413, "a name has at most " + std::to_string(PlayerNames::maxCharacters) + " characters");
        return false;
    case PlayerNames::Verdict::Empty: fail(res, 400, "the name is empty"); return false;
    case PlayerNames::Verdict::Invalid: fail(res, 400, "the name holds characters a name cannot have"); return false;
    }
    return false;
}

json entryJson(const BoardEntry& e) {
    return json{{"rank", e.rank},   {"player", e.player},       {"name", e.name},        {"score", e.score},
                {"fighter", e.fighter}, {"date", isoDate(e.date)}, {"campaign", e.campaign}};
}

}  // namespace

// The worker may be null: posts are then still queued, but nobody waits for them and health
// reports that nothing is verifying. The four limiters have separate rates and bursts, so using up
// one leaves the others as they were.
Api::Api(Storage& storage, VerificationWorker* worker, const CampaignVerifier& verifier, const ServerOptions& options)
    : m_storage(storage),
      m_worker(worker),
      m_verifier(verifier),
      m_options(options),
      m_byAddress(options.addressRate, options.addressBurst),
      m_byPlayer(options.playerRate, options.playerBurst),
      m_creates(options.createRate, options.createBurst),
      m_posts(options.postRate, options.postBurst) {}

void Api::bind(httplib::Server& http) {
    // The server-wide cap is the one for campaign posts. Routes with smaller bodies apply their
    // own limit in objectBody.
    http.set_payload_max_length(maxCampaignBody);
    http.set_default_headers({{"Access-Control-Allow-Origin", "*"},
                              {"Access-Control-Expose-Headers", "Location, Retry-After"},
                              {"X-Content-Type-Options", "nosniff"}});
    // Every request is counted against its address before it is looked at.
    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        // OPTIONS requests pass without being counted, so a browser's preflight does not use up
        // the address's allowance. Unhandled lets normal routing go on, while Handled below ends
        // the request with the 429 already written.
        if (req.method == "OPTIONS" || m_byAddress.allow("a:" + req.remote_addr))
            return httplib::Server::HandlerResponse::Unhandled;
        res.set_header("Retry-After", std::to_string(m_byAddress.retryAfter("a:" + req.remote_addr)));
        fail(res, 429, "too many requests from this address");
        return httplib::Server::HandlerResponse::Handled;
    });
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // A body is present when a handler has already given its reason through fail, and that
        // text must stay. Only errors raised by the HTTP library itself, such as an unknown route,
        // get a reason from the status here.
        if (!res.body.empty()) return;
        const char* reason = res.status == 404 ? "no such route"
                             : res.status == 413 ? "the body is too large"
                             : res.status == 405 ? "method not allowed"
                             : res.status == 400 ? "malformed request"
                                                 : "request failed";
        fail(res, res.status, reason);
    });
    // The exception's text goes to the error log only; the client gets a fixed message, so storage
    // details do not reach it.
    http.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
        try {
            std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            std::cerr << "zanfray-server: " << req.method << " " << engine::logValue(req.path) << ": "
                      << engine::logValue(e.what()) << "\n";
        } catch (...) {
            std::cerr << "zanfray-server: " << req.method << " " << engine::logValue(req.path) << ": unknown failure\n";
        }
        fail(res, 500, "internal error");
    });
    if (m_options.accessLog)
        http.set_logger([](const httplib::Request& req, const httplib::Response& res) {
            // Paths hold public ids only; headers (and so tokens) are never logged.
            std::cerr << "zanfray-server: " << req.remote_addr << " " << engine::logValue(req.method) << " "
                      << engine::logValue(req.path) << " " << res.status << "\n";
        });
    // Answers the browser's preflight for any path. A method or request header used by a new route
    // must be added to these lists, or browsers will block cross-origin calls to it. The answer
    // may be kept for 86400 seconds, one day.
    http.Options(R"(/.*)", [](const httplib::Request&, httplib::Response& res) {
        res.status = 204;
        res.set_header("Access-Control-Allow-Methods", "GET, POST, PATCH, OPTIONS");
        res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type");
        res.set_header("Access-Control-Max-Age", "86400");
    });

    using R = const httplib::Request&;
    using S = httplib::Response&;
    http.Get("/v1/health", [this](R q, S s) { health(q, s); });
    http.Post("/v1/players", [this](R q, S s) { createPlayer(q, s); });
    http.Get("/v1/players/me", [this](R q, S s) { me(q, s); });
    http.Patch("/v1/players/me", [this](R q, S s) { renameMe(q, s); });
    // The path "me" cannot match here, since "m" is no hexadecimal digit, so this route does not
    // compete with the two above.
    http.Get(R"(/v1/players/([0-9a-f]{1,32}))", [this](R q, S s) { playerInfo(q, s); });
    http.Get(R"(/v1/players/([0-9a-f]{1,32})/achievements)", [this](R q, S s) { achievements(q, s); });
    http.Post("/v1/achievements", [this](R q, S s) { postAchievement(q, s); });
    http.Post("/v1/campaigns", [this](R q, S s) { postCampaign(q, s); });
    http.Get(R"(/v1/campaigns/([0-9]{1,18}))", [this](R q, S s) { campaign(q, s); });
    http.Get(R"(/v1/campaigns/([0-9]{1,18})/replays/([0-9]{1,2}))", [this](R q, S s) { replay(q, s); });
    // Eighteen digits at most keep the number within 64 bits, so the stoll in jobStatus cannot
    // overflow. A longer number matches no route and ends as a 404.
    http.Get(R"(/v1/jobs/([0-9]{1,18}))", [this](R q, S s) { jobStatus(q, s); });
    http.Get(R"(/v1/leaderboards/([A-Za-z0-9_.-]{1,64}))", [this](R q, S s) { board(q, s); });
    if (!m_options.webDir.empty()) {
        auto files = std::make_shared<StaticFiles>(m_options.webDir);
        // The lookahead leaves out everything under /v1/, so a mistyped API path gets the JSON 404
        // and not a file lookup. The lambda holds the shared pointer, which keeps the file server
        // alive as long as the route.
        http.Get(R"(/(?!v1/).*)", [files](R q, S s) { files->serve(q, s); });
    }
}

// True means the request is over its limit and the 429 is already written, so the caller must
// return at once. False means that this request has been counted.
bool Api::limited(RateLimiter& limiter, const std::string& key, httplib::Response& res) {
    if (limiter.allow(key)) return false;
    res.set_header("Retry-After", std::to_string(limiter.retryAfter(key)));
    fail(res, 429, "too many requests; try again later");
    return true;
}

// Gives the player behind the bearer token, or nothing once a 401, 403 or 429 has been written.
// The player's own limit is counted last, so unknown tokens and banned players do not draw on it.
std::optional<Player> Api::authenticate(const httplib::Request& req, httplib::Response& res) {
    const std::string header = req.get_header_value("Authorization");
    static constexpr std::string_view bearer = "Bearer ";
    // The prefix is seven characters with its space, so a header of seven or fewer holds no token.
    // The comparison is exact, and "bearer" in lower case is refused.
    if (header.size() <= bearer.size() || header.compare(0, bearer.size(), bearer) != 0) {
        res.set_header("WWW-Authenticate", "Bearer");
        fail(res, 401, "a bearer token is needed");
        return std::nullopt;
    }
    const std::string token = header.substr(bearer.size());
    std::optional<Player> p;
    // A token over 128 characters is neither hashed nor looked up and ends as an invalid one. The
    // storage is asked by hash and never sees the token itself.
    if (token.size() <= 128) p = m_storage.playerByTokenHash(Tokens::sha256(token));
    if (!p) {
        res.set_header("WWW-Authenticate", "Bearer error=\"invalid_token\"");
        fail(res, 401, "the token is not valid");
        return std::nullopt;
    }
    if (p->banned) {
        fail(res, 403, "this player is banned");
        return std::nullopt;
    }
    if (limited(m_byPlayer, "p:" + p->id, res)) return std::nullopt;
    return p;
}

void Api::health(const httplib::Request&, httplib::Response& res) {
    if (m_storage.ping())
        send(res, 200, json{{"status", "ok"}, {"verifying", m_worker != nullptr}});
    else
        fail(res, 503, "the database does not answer");
}

void Api::createPlayer(const httplib::Request& req, httplib::Response& res) {
    // The last argument allows an empty body: a player can be created without sending anything and
    // then gets a generated name, as with a null name.
    const std::optional<json> body = objectBody(req, res, maxBody, true);
    if (!body) return;
    std::string name;
    if (auto it = body->find("name"); it != body->end() && !it->is_null()) {
        if (!acceptName(*it, name, res)) return;
    } else {
        name = PlayerNames::generate();
    }
    // Counted only after the name has passed, so a refused name does not use up one of the
    // address's creations.
    if (limited(m_creates, "c:" + req.remote_addr, res)) return;
    const std::string token = Tokens::newToken();
    Player p{Tokens::newId(), name, false, Storage::nowMs()};
    // Only the hash is stored, so the reply below is the client's one chance to learn its token.
    m_storage.createPlayer(p, Tokens::sha256(token));
    res.set_header("Location", "/v1/players/" + p.id);
    send(res, 201, json{{"player", p.id}, {"token", token}, {"name", p.name}});
}

void Api::me(const httplib::Request& req, httplib::Response& res) {
    const std::optional<Player> p = authenticate(req, res);
    if (!p) return;
    send(res, 200, json{{"player", p->id}, {"name", p->name}});
}

void Api::renameMe(const httplib::Request& req, httplib::Response& res) {
    const std::optional<json> body = objectBody(req, res, maxBody);
    if (!body) return;
    const std::optional<Player> p = authenticate(req, res);
    if (!p) return;
    auto it = body->find("name");
    if (it == body->end()) return fail(res, 400, "the body has no name");
    std::string name;
    if (!acceptName(*it, name, res)) return;
    m_storage.renamePlayer(p->id, name);
    send(res, 200, json{{"player", p->id}, {"name", name}});
}

void Api::playerInfo(const httplib::Request& req, httplib::Response& res) {
    const std::optional<Player> p = m_storage.player(req.matches[1]);
    // A banned player gets the same answer as an unknown one, so the ban does not show here.
    if (!p || p->banned) return fail(res, 404, "no such player");
    send(res, 200, json{{"player", p->id}, {"name", p->name}});
}

// Takes a campaign through checks of rising cost: the player, the field types, the board and
// ranges, the base64 text, the post limit, the verifier, and last the search for replays already
// used. Only a claim that passes them all is queued.
void Api::postCampaign(const httplib::Request& req, httplib::Response& res) {
    const std::optional<Player> p = authenticate(req, res);
    if (!p) return;
    const std::optional<json> body = objectBody(req, res, maxCampaignBody);
    if (!body) return;
    const json& b = *body;
    // Gives a pointer into the body, or null when the field is absent, so one test below covers
    // both a missing field and a wrong type. The pointers are good only while the body lives.
    auto field = [&](const char* name) -> const json* {
        auto it = b.find(name);
        return it == b.end() ? nullptr : &*it;
    };
    const json *board = field("leaderboard"), *score = field("score"), *fighter = field("fighter"),
               *replays = field("replays");
    if (!board || !board->is_string()) return fail(res, 400, "leaderboard is missing or not a string");
    if (!score || !score->is_number_integer()) return fail(res, 400, "score is missing or not an integer");
    if (!fighter || !fighter->is_number_integer()) return fail(res, 400, "fighter is missing or not an integer");
    if (!replays || !replays->is_array()) return fail(res, 400, "replays is missing or not an array");
    if (!isBoard(board->get<std::string>())) return fail(res, 404, "no such leaderboard");
    if (replays->size() != CampaignVerifier::fights) return fail(res, 400, "a campaign has nine replays");
    const std::int64_t claimed = score->get<std::int64_t>();
    if (claimed < 0 || claimed > 2147483647) return fail(res, 400, "score is outside the 32-bit range");
    // The fighter is clamped while still 64 bits wide, before it becomes an int. 4294967297 thus
    // turns into 99, where a plain cast would usually wrap it to 1 and make it look like a real
    // fighter.
    CampaignClaim claim{board->get<std::string>(), static_cast<int>(std::clamp<std::int64_t>(fighter->get<std::int64_t>(), -1, 99)),
                        claimed, {}};
    for (const json& r : *replays) {
        if (!r.is_string()) return fail(res, 400, "a replay is not a base64 string");
        const std::string& text = r.get_ref<const std::string&>();
        // Base64 writes four characters for three bytes, and the extra 4 leaves room for rounding
        // and padding. A limit of 300 bytes would allow 404 characters, while 300 bytes need 400.
        // The test comes before decoding, so a huge text is not unpacked first.
        if (text.size() > maxReplay * 4 / 3 + 4) return fail(res, 413, "a replay is larger than the limit");
        std::optional<Blob> file = Tokens::decodeBase64(text);
        if (!file) return fail(res, 400, "a replay is not valid base64");
        if (file->empty()) return fail(res, 400, "a replay is empty");
        claim.replays.push_back(std::move(*file));
    }
    // Posts with missing fields or bad base64 have returned by now and do not count against the
    // player's posts. Those that the verifier refuses below do count.
    if (limited(m_posts, "q:" + p->id, res)) return;
    const Verdict verdict = m_verifier.check(claim);
    if (!verdict.ok) return fail(res, verdict.status, verdict.error);
    if (m_storage.anyReplayPosted(verdict.hashes)) return fail(res, 409, "a replay is already part of a posted campaign");
    // The 0 is only a placeholder; the id returned by enqueue is the one used from here on.
    const std::int64_t job = m_storage.enqueue(Job{0, p->id, claim.leaderboard, claim.fighter, claim.score, claim.replays});
    std::optional<JobStatus> status;
    // A waiting post holds a request thread: only some may wait, so boards are read meanwhile.
    const int mayWait = m_options.waiters > 0 ? m_options.waiters : std::max(1, m_options.threads / 4);
    // Counts this post until the method returns, by whichever way, because the destructor takes it
    // off again. fetch_add gives the count before this post: with room for four, the posts that
    // see 0 to 3 may wait, and one that sees 4 gets the job's present status instead.
    struct Waiting {
        std::atomic<int>& count;
        int before = count.fetch_add(1);
        ~Waiting() { count.fetch_sub(1); }
    } waiting{m_waiting};
    // The job is already in the queue at this point, so a woken worker can find it.
    if (m_worker) m_worker->wake();
    if (m_worker && waiting.before < mayWait)
        status = m_worker->wait(job, std::chrono::seconds(m_options.waitSeconds));
    else
        status = m_storage.jobStatus(job);
    answerJob(job, status.value_or(JobStatus{}), res);
}

// Shared by the post itself and by later questions about the job, so both give the same answer:
// 201 when it is done, the refusal's own status, or 202 with the address to ask again.
void Api::answerJob(std::int64_t job, const JobStatus& status, httplib::Response& res) {
    switch (status.state) {
    case JobStatus::State::Done: {
        // The rank is looked up when the answer is written, not when the job finished, so it can
        // differ between two calls. A player without a rank on the board gets null.
        const std::optional<std::int64_t> rank = m_storage.rankOf(status.leaderboard, status.player);
        res.set_header("Location", "/v1/campaigns/" + status.campaign);
        send(res, 201, json{{"campaign", status.campaign}, {"rank", rank ? json(*rank) : json(nullptr)}});
        return;
    }
    // A refusal whose stored status is below 400 is sent as 422, so that it cannot reach the
    // client as a success.
    case JobStatus::State::Refused: fail(res, status.status >= 400 ? status.status : 422, status.error); return;
    default: {
        const std::string where = "/v1/jobs/" + std::to_string(job);
        res.set_header("Location", where);
        res.set_header("Retry-After", "2");
        send(res, 202, json{{"job", std::to_string(job)},
                            {"status", status.state == JobStatus::State::Running ? "running" : "queued"},
                            {"location", where}});
    }
    }
}

void Api::jobStatus(const httplib::Request& req, httplib::Response& res) {
    const std::optional<Player> p = authenticate(req, res);
    if (!p) return;
    const std::int64_t job = std::stoll(req.matches[1]);
    const std::optional<JobStatus> status = m_storage.jobStatus(job);
    // Another player's job is as good as none.
    if (!status || status->player != p->id) return fail(res, 404, "no such job");
    answerJob(job, *status, res);
}

void Api::campaign(const httplib::Request& req, httplib::Response& res) {
    const std::optional<CampaignRow> c = m_storage.campaign(req.matches[1]);
    if (!c) return fail(res, 404, "no such campaign");
    send(res, 200, json{{"campaign", c->id}, {"player", c->player}, {"name", c->name}, {"leaderboard", c->leaderboard},
                        {"score", c->score}, {"fighter", c->fighter}, {"date", isoDate(c->date)},
                        {"replays", CampaignVerifier::fights}});
}

void Api::replay(const httplib::Request& req, httplib::Response& res) {
    const int k = std::stoi(req.matches[2]);
    // Fights are numbered from 1 in the path but from 0 in the storage, so 1 to 9 become 0 to 8.
    // The route allows two digits, which is why 0 and 10 to 99 must be turned away here.
    if (k < 1 || k > static_cast<int>(CampaignVerifier::fights)) return fail(res, 404, "fights are numbered 1 to 9");
    const std::optional<Blob> file = m_storage.replay(req.matches[1], k - 1);
    if (!file) return fail(res, 404, "no such campaign");
    res.set_header("Cache-Control", "public, max-age=86400, immutable");
    res.set_content(reinterpret_cast<const char*>(file->data()), file->size(), "application/octet-stream");
}

void Api::board(const httplib::Request& req, httplib::Response& res) {
    const std::string id = req.matches[1];
    if (!isBoard(id)) return fail(res, 404, "no such leaderboard");
    int limit = 10;
    if (req.has_param("limit")) {
        const std::string text = req.get_param_value("limit");
        // Four digits at most keep stoi in range, and a sign or a space is refused. After that 0
        // is an error, while 101 to 9999 are lowered to 100.
        if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
            return fail(res, 400, "limit is a number from 1 to 100");
        limit = std::stoi(text);
        if (limit < 1) return fail(res, 400, "limit is a number from 1 to 100");
        limit = std::min(limit, 100);
    }
    std::int64_t offset = 0;
    if (req.has_param("around")) {
        const std::optional<std::int64_t> rank = m_storage.rankOf(id, req.get_param_value("around"));
        // A player without a rank is not an error: the list is empty, with status 200.
        if (!rank) return send(res, 200, json{{"entries", json::array()}});
        // Puts the player near the middle of the page. With limit 10, rank 25 gives 25 - 1 - 4 =
        // 20, so ranks 21 to 30 are shown; rank 2 would give -3 and is raised to 0, the top of the
        // board.
        offset = std::max<std::int64_t>(0, *rank - 1 - (limit - 1) / 2);
    }
    json entries = json::array();
    for (const BoardEntry& e : m_storage.board(id, limit, offset)) entries.push_back(entryJson(e));
    // Caches must ask again before they reuse a board, because any new campaign can change it.
    res.set_header("Cache-Control", "no-cache");
    send(res, 200, json{{"entries", std::move(entries)}});
}

void Api::postAchievement(const httplib::Request& req, httplib::Response& res) {
    const std::optional<json> body = objectBody(req, res, maxBody);
    if (!body) return;
    const std::optional<Player> p = authenticate(req, res);
    if (!p) return;
    auto id = body->find("id");
    auto progress = body->find("progress");
    if (id == body->end() || !id->is_string()) return fail(res, 400, "id is missing or not a string");
    if (progress == body->end() || !progress->is_number()) return fail(res, 400, "progress is missing or not a number");
    const double value = progress->get<double>();
    // Both ends are allowed: 0 and 100 pass, and fractions between them are kept as sent.
    if (!std::isfinite(value) || value < 0.0 || value > 100.0) return fail(res, 400, "progress is a percentage");
    if (!isAchievement(id->get<std::string>())) return fail(res, 404, "no such achievement");
    m_storage.putAchievement(p->id, id->get<std::string>(), value);
    send(res, 200, json{{"id", id->get<std::string>()}, {"progress", value}});
}

// Needs no token: anyone with a player's id can read the list. An existing player without
// achievements gets an empty array, an unknown or banned one a 404.
void Api::achievements(const httplib::Request& req, httplib::Response& res) {
    const std::string player = req.matches[1];
    const std::optional<Player> p = m_storage.player(player);
    if (!p || p->banned) return fail(res, 404, "no such player");
    json list = json::array();
    for (const Achievement& a : m_storage.achievements(player))
        list.push_back(json{{"id", a.id}, {"progress", a.progress}, {"date", isoDate(a.date)}});
    send(res, 200, json{{"player", player}, {"achievements", std::move(list)}});
}

}  // namespace server
