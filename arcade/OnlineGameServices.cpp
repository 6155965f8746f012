/*
 * Adds a remote server to the local records: a new campaign total or a raised achievement is
 * committed locally together with an outbox row, and the rows are sent later, oldest first, one
 * request at a time. A pump component calls tick() each frame, which takes in network answers,
 * makes a player for this server if there is none, and then sends the next row. answered() turns
 * the HTTP status into the row's fate: deleted, left waiting, or kept as refused. m_busy,
 * m_nextTry and m_failures pace that loop, while board, replay and rename requests go beside it.
 * doInitialize() has to run first, since it opens the database that the rest reads and writes.
 */
#include "arcade/OnlineGameServices.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <system_error>

#include <nlohmann/json.hpp>

#include "arcade/ServicesScreens.h"
#include "engine/Component.h"
#include "engine/DurableStorage.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/SqliteFile.h"
#include "engine/Trace.h"
#include "engine/World.h"
#include "replay/ReplayArchive.h"

namespace {

namespace fs = std::filesystem;
namespace sf = engine::sqlitefile;
using json = nlohmann::json;

// doInitialize() looks the pump up by this name, so initializing again in the same world does not
// add a second one.
constexpr const char* kPumpName = "onlineServices";
// Caps the doubled wait before the random spread is added, so a wait of the client's own choosing
// can reach 375 seconds.
constexpr int kLongestBackOffSeconds = 300;
// A campaign is sent with exactly this many replays, and fetchFights() stops after this many.
constexpr int kFights = 9;

// Both tables are keyed by server address, so changing servers neither sends old rows to the new
// one nor mixes up tokens. A row starts as 'waiting' with a null job; it gets a job while the
// server verifies it, and ends either deleted or 'refused'. AUTOINCREMENT never reuses an id, so
// ordering by id is the order of reporting.
constexpr const char* kTables =
    "CREATE TABLE IF NOT EXISTS outbox (id INTEGER PRIMARY KEY AUTOINCREMENT, server TEXT NOT NULL, "
    "kind TEXT NOT NULL, body TEXT NOT NULL, job TEXT, state TEXT NOT NULL DEFAULT 'waiting', why TEXT, "
    "created TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%SZ', 'now')));"
    "CREATE TABLE IF NOT EXISTS online_players (server TEXT PRIMARY KEY NOT NULL, player TEXT NOT NULL, "
    "token TEXT NOT NULL, name TEXT NOT NULL);";

// Not owned. It points to the client constructed or initialized last, and is null once that client
// is destroyed.
OnlineGameServices* g_running = nullptr;

/// Hands the online client its frame: the answers of the network and the next send.
class OnlineServicesPump : public engine::Component {
public:
    // The pump object survives scene loads and can outlive the client, hence the null check.
    void update() override {
        if (g_running) g_running->tick();
    }
};

// Packs three bytes into 24 bits and writes them as four 6-bit letters, with '=' where the input
// ran out. The two bytes 4D 61 give n = 0x4D6100, the indexes 19, 22 and 4, and so "TWE=".
std::string base64(const std::vector<std::uint8_t>& bytes) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t n = (static_cast<std::uint32_t>(bytes[i]) << 16) |
                                (i + 1 < bytes.size() ? static_cast<std::uint32_t>(bytes[i + 1]) << 8 : 0u) |
                                (i + 2 < bytes.size() ? static_cast<std::uint32_t>(bytes[i + 2]) : 0u);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[n & 63] : '=';
    }
    return out;
}

// The false turns off the parser's exceptions, so a body that is not JSON comes back as nullopt.
// Valid JSON may still be an array or a number, which is why callers test is_object() as well.
std::optional<json> parsed(const std::string& body) {
    json j = json::parse(body, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

// JSON text that never throws: bytes that are not UTF-8 (a damaged name) are replaced.
std::string dumped(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// Integers are accepted as text, so an id sent as 42 reads as "42". A missing key and a value of
// another type both give "", which callers treat as absent.
std::string textOf(const json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return std::to_string(it->get<std::int64_t>());
    return {};
}

// What went wrong, in one line: the server's own reason when it gave one.
std::string reasonOf(const engine::HttpResponse& r) {
    // Status 0 means no HTTP answer came, so the client's own error text is used. A 503 with a
    // body that is not a JSON object gives just "HTTP 503".
    if (r.status == 0) return r.error.empty() ? "no answer" : r.error;
    if (auto j = parsed(r.body); j && j->is_object()) {
        const std::string error = textOf(*j, "error");
        if (!error.empty()) return "HTTP " + std::to_string(r.status) + ": " + engine::logValue(error);
    }
    return "HTTP " + std::to_string(r.status);
}

// No answer, a server in trouble or one asking to slow down: the same request is tried again later.
bool worthRetrying(int status) { return status == 0 || status == 408 || status == 429 || status >= 500; }

void traceSend(const std::string& kind, const std::string& result, const engine::HttpResponse& r,
               const std::string& why = "") {
    std::vector<engine::TraceField> fields = {{"op", "send"}, {"kind", kind}, {"result", result}, {"status", r.status}};
    if (!why.empty()) fields.emplace_back("why", why);
    engine::Trace::event("services", fields);
}

// SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so a temporary string may be
// passed.
void bindText(sqlite3_stmt* s, int index, const std::string& value) {
    sqlite3_bind_text(s, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
}

}  // namespace

// When set, it replaces both ReplayArchive calls in doReportScore(). A result of nullopt, or of
// any count but nine, keeps the total on this device only.
std::function<std::optional<std::vector<std::vector<std::uint8_t>>>(int)> OnlineGameServices::campaignReplays;

// The address is stored as given. request() appends paths that begin with '/', and the address is
// also the key of the rows, so callers should pass the result of normalizedAddress(): another
// spelling would count as another server.
OnlineGameServices::OnlineGameServices(std::string server, bool onlyOnceItAnswers)
    : m_server(std::move(server)), m_onlyOnceItAnswers(onlyOnceItAnswers), m_http(std::make_unique<engine::HttpClient>()) {
    g_running = this;
}

OnlineGameServices::~OnlineGameServices() {
    // A newer client may have registered itself since; its pointer is left alone.
    if (g_running == this) g_running = nullptr;
}

// Returns the address without trailing slashes, or "" with the reason in `problem`, which is left
// untouched on success. A base path is kept: one ending in "/api//" comes back ending in "/api".
std::string OnlineGameServices::normalizedAddress(const std::string& address, std::string& problem) {
    std::string a = address;
    // rfind at position 0 is a prefix test and is case-sensitive, so an upper-case scheme is
    // refused.
    const bool https = a.rfind("https://", 0) == 0;
    if (!https && a.rfind("http://", 0) != 0) {
        problem = "a services address starts with http:// or https://";
        return {};
    }
    // The length of the scheme prefix. Trimming stops there, so an address of nothing but scheme
    // and slashes keeps its prefix, has an empty host and is refused below.
    const std::size_t schemeEnd = https ? 8 : 7;
    while (a.size() > schemeEnd && a.back() == '/') a.pop_back();
    const std::string rest = a.substr(schemeEnd);
    const std::string host = rest.substr(0, rest.find('/'));
    if (host.empty() || host.find('@') != std::string::npos) {
        problem = "a services address names a host (and no user)";
        return {};
    }
    // Request paths are appended to this text, so a '?' or '#' in it would swallow them. The
    // unsigned type matters: as signed chars, UTF-8 bytes above 0x7F would be negative and fail
    // the `<= ' '` test.
    for (const unsigned char c : a)
        if (c <= ' ' || c == 0x7F || c == '?' || c == '#') {
            problem = "a services address has no spaces, controls, query or fragment";
            return {};
        }
    return a;
}

// The order counts: the base class opens the records, the tables are made in them, and the player
// is read from those tables. Without a current engine no pump is made, and nothing is sent until
// something else calls tick().
void OnlineGameServices::doInitialize(const Configuration& config) {
    LocalGameServices::doInitialize(config);
    g_running = this;
    prepareTables();
    loadPlayer();
    // The pump survives scene loads; a fresh engine (or a fresh world) gets a new one.
    if (engine::Engine* e = engine::Engine::current()) {
        engine::World& world = e->world();
        if (!world.find(kPumpName)) {
            engine::GameObject& pump = world.createObject(kPumpName);
            pump.setSurvivesSceneLoad(true);
            pump.addComponent<OnlineServicesPump>();
        }
    }
}

// Can be run again on an existing file. When the records are held in memory these tables are too,
// so the outbox and the player then last only for this run.
bool OnlineGameServices::prepareTables() {
    sqlite3* db = records();
    return db && sqlite3_exec(db, kTables, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The fields are cleared first, so a missing row or a failed read leaves m_token empty, and that
// is what makes tick() ask the server for a new player.
void OnlineGameServices::loadPlayer() {
    m_player.clear();
    m_token.clear();
    m_name.clear();
    sqlite3_stmt* s = nullptr;
    if (!records() ||
        sqlite3_prepare_v2(records(), "SELECT player, token, name FROM online_players WHERE server = ?1", -1, &s,
                           nullptr) != SQLITE_OK)
        return;
    bindText(s, 1, m_server);
    if (sqlite3_step(s) == SQLITE_ROW) {
        auto col = [&](int c) {
            // SQLite returns a null pointer for a NULL value or when memory runs out, and a
            // std::string must not be built from null. The text is copied because the pointer dies
            // with the statement.
            const unsigned char* t = sqlite3_column_text(s, c);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        m_player = col(0);
        m_token = col(1);
        m_name = col(2);
    }
    sqlite3_finalize(s);
    // A copy of the file whose mode was widened since is narrowed again.
    if (!m_token.empty()) protectFile();
}

void OnlineGameServices::protectFile() const {
#ifndef __EMSCRIPTEN__
    // The token is in there: only the player's own account may read the records (the -wal and -shm files
    // take the main file's mode when SQLite makes them).
    if (filePath().empty()) return;
    // Files that do not exist are skipped, and errors go to `ec` and are dropped, so a file system
    // without such modes does not stop the game.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::error_code ec;
        const fs::path p = filePath() + suffix;
        if (fs::exists(p, ec)) fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
    }
#endif
}

// Runs inside the commit of keepScore() or keepAchievement(), so the record and its outbox row are
// stored together or not at all; returning false undoes both. That is why it does not report a
// commit of its own, as finishRow() does.
bool OnlineGameServices::queue(const std::string& kind, const std::string& body) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(records(), "INSERT INTO outbox (server, kind, body) VALUES (?1, ?2, ?3)", -1, &s,
                           nullptr) != SQLITE_OK)
        return false;
    bindText(s, 1, m_server);
    bindText(s, 2, kind);
    bindText(s, 3, body);
    const bool ok = sqlite3_step(s) == SQLITE_DONE;
    sqlite3_finalize(s);
    return ok;
}

// Refused rows are not counted, and a failed query counts as 0.
int OnlineGameServices::waiting() const {
    sqlite3_stmt* s = nullptr;
    if (!records() ||
        sqlite3_prepare_v2(records(), "SELECT count(*) FROM outbox WHERE server = ?1 AND state = 'waiting'", -1, &s,
                           nullptr) != SQLITE_OK)
        return 0;
    bindText(s, 1, m_server);
    const int n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
    sqlite3_finalize(s);
    return n;
}

// Picks the lowest waiting id for this server. That row stays first until finishRow() takes it
// out, so a report being retried or verified holds back the later ones. A null job reads as "".
std::optional<OnlineGameServices::Row> OnlineGameServices::nextRow() const {
    sqlite3_stmt* s = nullptr;
    if (!records() || sqlite3_prepare_v2(records(),
                                         "SELECT id, kind, body, coalesce(job, '') FROM outbox "
                                         "WHERE server = ?1 AND state = 'waiting' ORDER BY id LIMIT 1",
                                         -1, &s, nullptr) != SQLITE_OK)
        return std::nullopt;
    bindText(s, 1, m_server);
    std::optional<Row> row;
    if (sqlite3_step(s) == SQLITE_ROW) {
        auto col = [&](int c) {
            const unsigned char* t = sqlite3_column_text(s, c);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        row = Row{sqlite3_column_int64(s, 0), col(1), col(2), col(3)};
    }
    sqlite3_finalize(s);
    return row;
}

// Any state but "sent" is written to the row as it is, and the body is emptied because it is not
// needed again. If the write fails the row is still waiting and will be sent once more.
void OnlineGameServices::finishRow(std::int64_t id, const std::string& state, const std::string& why) {
    sqlite3_stmt* s = nullptr;
    // A sent row is done with; a refused one stays, with the server's reason, and is never sent again.
    const char* sql = state == "sent" ? "DELETE FROM outbox WHERE id = ?1"
                                      : "UPDATE outbox SET state = ?2, why = ?3, body = '' WHERE id = ?1";
    if (sqlite3_prepare_v2(records(), sql, -1, &s, nullptr) != SQLITE_OK) return;
    sqlite3_bind_int64(s, 1, id);
    // The DELETE has a single parameter; the other two exist only in the UPDATE.
    if (state != "sent") {
        bindText(s, 2, state);
        bindText(s, 3, why);
    }
    if (sqlite3_step(s) == SQLITE_DONE) engine::DurableStorage::committed();
    sqlite3_finalize(s);
}

// An empty job is stored as NULL, which makes sendRow() post the whole body again instead of
// asking after a job.
void OnlineGameServices::setJob(std::int64_t id, const std::string& job) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(records(), "UPDATE outbox SET job = nullif(?2, '') WHERE id = ?1", -1, &s, nullptr) !=
        SQLITE_OK)
        return;
    sqlite3_bind_int64(s, 1, id);
    bindText(s, 2, job);
    if (sqlite3_step(s) == SQLITE_DONE) engine::DurableStorage::committed();
    sqlite3_finalize(s);
}

// Leaves m_busy alone: callers that belong to the outbox loop set and clear it themselves, and
// other requests may run alongside. The token is read at this moment, so a row resent after a new
// player was made goes out under the new token.
void OnlineGameServices::request(const std::string& method, const std::string& path, const std::string& body,
                                 bool withToken, std::function<void(const engine::HttpResponse&)> handler) {
    engine::HttpRequest r;
    r.method = method;
    r.url = m_server + path;
    r.body = body;
    if (!body.empty()) r.headers.emplace_back("Content-Type", "application/json");
    if (withToken) r.headers.emplace_back("Authorization", "Bearer " + m_token);
    // Nine replays may take a while to verify before the answer.
    r.timeoutMs = path == "/v1/campaigns" ? 60000 : 15000;
    // noteAnswer() goes first so that m_online is already up to date when the handler runs.
    m_http->send(std::move(r), [this, handler = std::move(handler)](const engine::HttpResponse& response) {
        noteAnswer(response);
        handler(response);
    });
}

// A 4xx still proves the server is there, so a 404 counts as online, while status 0 and a 503
// count as offline. Only a change is traced.
void OnlineGameServices::noteAnswer(const engine::HttpResponse& response) {
    const bool reached = response.status != 0 && response.status < 500;
    if (reached && !m_online)
        engine::Trace::event("services", {{"op", "online"}, {"server", engine::logValue(m_server)}});
    if (!reached && m_online)
        engine::Trace::event("services", {{"op", "offline"}, {"why", reasonOf(response)}});
    m_online = reached;
}

void OnlineGameServices::retryLater(const engine::HttpResponse& response) {
    ++m_failures;
    // The first wait, doubled at each failure up to five minutes, with a little spread; or what the server
    // asks for when it asks for longer.
    using std::chrono::milliseconds;
    // With a first wait of 2 seconds, for example, failures give 2, 4, 8 and so on up to 256 at
    // the eighth, then 300. Capping the exponent at 12 keeps the shift within an int however long
    // the server stays away.
    milliseconds wait = std::min<milliseconds>(std::chrono::seconds(kLongestBackOffSeconds),
                                               m_firstBackOff * (1 << std::min(m_failures - 1, 12)));
    static std::minstd_rand spread(std::random_device{}());
    // Adds up to a quarter of the wait, so that clients that failed together do not all come back
    // together. The + 1 keeps the divisor from being zero.
    wait += milliseconds(spread() % static_cast<unsigned>(wait.count() / 4 + 1));
    // A negative value means the server named no time. Against a wait of 256 seconds, a request
    // for 100 changes nothing, one for 900 gives 900, and one for 7200 is cut to 3600.
    if (response.retryAfter >= 0 && std::chrono::seconds(response.retryAfter) > wait)
        wait = std::chrono::seconds(std::min(response.retryAfter, 3600));
    m_nextTry = std::chrono::steady_clock::now() + wait;
    engine::debugLogOnce("online:retry:" + m_server, "game services: the server " + engine::logValue(m_server) +
                                                         " did not take a report (" + reasonOf(response) +
                                                         "); what is waiting is sent again later");
}

void OnlineGameServices::tick() {
    // Polling comes before the checks below, because the answers it brings in are what clear
    // m_busy; board and rename answers also have to arrive during a back-off.
    m_http->poll();
    if (m_busy || !records() || std::chrono::steady_clock::now() < m_nextTry) return;
    // The health question is asked once. Any answer but 200 leaves m_answered false, so reports go
    // on being queued here but none is sent.
    if (m_onlyOnceItAnswers && !m_answered) {
        if (m_healthAsked) return;
        m_healthAsked = true;
        m_busy = true;
        request("GET", "/v1/health", "", false, [this](const engine::HttpResponse& r) {
            m_busy = false;
            m_answered = r.status == 200;
        });
        return;
    }
    // The player is made at first contact, so the boards can show the player's own rows.
    if (m_token.empty()) return createPlayer();
    if (const std::optional<Row> row = nextRow()) sendRow(*row);
}

// Only a 201 that carries both an id and a token counts; anything else is retried with back-off.
void OnlineGameServices::createPlayer() {
    m_busy = true;
    request("POST", "/v1/players", "{}", false, [this](const engine::HttpResponse& r) {
        m_busy = false;
        const std::optional<json> j = r.status == 201 ? parsed(r.body) : std::nullopt;
        const std::string player = j && j->is_object() ? textOf(*j, "player") : "";
        const std::string token = j && j->is_object() ? textOf(*j, "token") : "";
        if (player.empty() || token.empty()) {
            engine::Trace::event("services", {{"op", "player"}, {"result", "failed"}, {"why", reasonOf(r)}});
            return retryLater(r);
        }
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(records(),
                               "INSERT OR REPLACE INTO online_players (server, player, token, name) VALUES (?1, ?2, ?3, ?4)",
                               -1, &s, nullptr) != SQLITE_OK)
            return;
        bindText(s, 1, m_server);
        bindText(s, 2, player);
        bindText(s, 3, token);
        bindText(s, 4, textOf(*j, "name"));
        const bool kept = sqlite3_step(s) == SQLITE_DONE;
        sqlite3_finalize(s);
        if (!kept) return;
        engine::DurableStorage::committed();
        protectFile();
        m_failures = 0;
        // Reads the row back rather than setting the fields directly, so the token in use is the
        // one that was stored.
        loadPlayer();
        engine::Trace::event("services", {{"op", "player"}, {"result", "created"}, {"player", m_player}});
    });
}

void OnlineGameServices::sendRow(const Row& row) {
    m_busy = true;
    // The row is captured by copy, since the one in tick() is gone long before the answer comes.
    auto handler = [this, row](const engine::HttpResponse& r) {
        m_busy = false;
        answered(row, r);
    };
    // A campaign that already has a job is asked about by its id, which saves uploading nine
    // replays again.
    if (row.kind == "campaign" && !row.job.empty())
        request("GET", "/v1/jobs/" + row.job, "", true, handler);
    else if (row.kind == "campaign")
        request("POST", "/v1/campaigns", row.body, true, handler);
    else
        request("POST", "/v1/achievements", row.body, true, handler);
}

// The order of the tests matters, as the last lines refuse whatever no earlier test caught. A 503
// is retried and a 422 is refused; a 409 finishes a campaign row but refuses an achievement, and a
// 404 is forgiven only while the row has a job.
void OnlineGameServices::answered(const Row& row, const engine::HttpResponse& r) {
    if (r.status == 200 || r.status == 201) {
        m_failures = 0;
        finishRow(row.id, "sent", "");
        traceSend(row.kind, "sent", r);
        return;
    }
    if (r.status == 202) {
        // Queued for verification: asked again after the time the server names.
        const std::optional<json> j = parsed(r.body);
        const std::string job = j && j->is_object() ? textOf(*j, "job") : "";
        // Without a job in the answer the row keeps what it had, and the same request is repeated.
        if (!job.empty()) setJob(row.id, job);
        traceSend(row.kind, "verifying", r);
        // Waiting for verification is no failure, so m_failures stays as it is. A named time of 10
        // seconds is used as given, 90 becomes 60, and none or zero becomes 2.
        m_nextTry = std::chrono::steady_clock::now() + std::chrono::seconds(r.retryAfter > 0 ? std::min(r.retryAfter, 60) : 2);
        return;
    }
    if (row.kind == "campaign" && r.status == 409) {
        // Its replays are on the board already: the answer to an earlier send of this row was lost.
        finishRow(row.id, "sent", "");
        traceSend(row.kind, "already posted", r, reasonOf(r));
        return;
    }
    // m_nextTry is not moved here, so the row can be posted again on the next tick.
    if (r.status == 404 && !row.job.empty()) {
        // The job is gone (a server that started afresh): posting again is safe, the replays decide.
        setJob(row.id, "");
        traceSend(row.kind, "retry", r, reasonOf(r));
        return;
    }
    if (r.status == 401) {
        // The server no longer knows this player: a new one is made and the row goes out under it.
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(records(), "DELETE FROM online_players WHERE server = ?1", -1, &s, nullptr) == SQLITE_OK) {
            bindText(s, 1, m_server);
            sqlite3_step(s);
            sqlite3_finalize(s);
        }
        // With the stored player deleted this empties m_token, and tick() then creates a player
        // before it looks at the outbox again.
        loadPlayer();
        traceSend(row.kind, "retry", r, reasonOf(r));
        return retryLater(r);
    }
    if (worthRetrying(r.status)) {
        traceSend(row.kind, "retry", r, reasonOf(r));
        return retryLater(r);
    }
    // Refused for good (a malformed or unproven report, a ban): kept with the reason, never sent again.
    const std::string why = reasonOf(r);
    // Taking the row out of the waiting state also lets the reports behind it move on.
    finishRow(row.id, "refused", why);
    traceSend(row.kind, "refused", r, why);
    engine::debugLog("game services: the server refused a " + row.kind + " report (" + why + ")");
}

// The reply tells whether the total was committed on this device, not whether the server took it;
// that is settled later through the outbox.
void OnlineGameServices::doReportScore(const ScoreReport& report, Reply reply) {
    // The ladder's nine fights as sealed in the replay archive for this total (a test may stand in).
    std::optional<std::vector<std::vector<std::uint8_t>>> fights;
    if (campaignReplays) {
        fights = campaignReplays(report.fighter);
    } else if (const std::optional<std::int64_t> sealed = ReplayArchive::sealCampaign(report.fighter)) {
        fights = ReplayArchive::campaign(*sealed);
    }
    std::string body;
    // With fewer or more replays the body stays empty, and the total is then kept locally with
    // nothing queued.
    if (fights && fights->size() == static_cast<std::size_t>(kFights)) {
        json replays = json::array();
        for (const auto& file : *fights) replays.push_back(base64(file));
        body = json{{"leaderboard", report.board}, {"score", report.score}, {"fighter", report.fighter},
                    {"replays", std::move(replays)}}
                   .dump(-1, ' ', false, json::error_handler_t::replace);
    } else {
        engine::debugLogOnce("online:noreplays", "game services: a campaign total without its nine replays stays on "
                                                 "this device; the server takes proven totals only");
    }
    // keepScore() calls the lambda only for a total that is new on its board, so repeating a total
    // does not send it twice. The lambda refers to the local `body`, which is still alive because
    // the commit is done before keepScore() returns.
    const std::string why =
        keepScore(report, body.empty() ? std::function<bool()>{} : [&] { return queue("campaign", body); });
    if (reply) reply(why.empty(), why);
}

// A row is queued only when the progress rises: reports of 40, 40, 70 and 50 queue two rows, for
// 40 and 70.
void OnlineGameServices::doReportAchievement(const std::string& id, double progress, Reply reply) {
    const std::string body = dumped(json{{"id", id}, {"progress", progress}});
    const std::string why = keepAchievement(id, progress, [&] { return queue("achievement", body); });
    if (reply) reply(why.empty(), why);
}

void OnlineGameServices::doShowLeaderboards() {
    // A site whose own server never answered has none: its boards are this device's records.
    if (m_onlyOnceItAnswers && !m_answered) return LocalGameServices::doShowLeaderboards();
    if (engine::Engine* e = engine::Engine::current()) ServicesScreens::showOnlineLeaderboards(e->world(), *this);
}

// Asking for the player's surroundings before a player exists succeeds at once with an empty list,
// and `done` is then called before this returns. The board id goes into the path unescaped, so it
// has to be a plain identifier.
void OnlineGameServices::fetchBoard(const std::string& board, int limit, bool aroundMe, BoardDone done) {
    if (aroundMe && m_player.empty()) {
        if (done) done(true, {}, "");
        return;
    }
    std::string path = "/v1/leaderboards/" + board + "?limit=" + std::to_string(limit);
    // The id is the server's own; anything but its hex digits stays out of the address.
    if (aroundMe && m_player.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)
        path += "&around=" + m_player;
    request("GET", path, "", false, [done](const engine::HttpResponse& r) {
        std::vector<Entry> entries;
        const std::optional<json> j = r.status == 200 ? parsed(r.body) : std::nullopt;
        // A 200 whose body lacks an entries array is a failure too, and its reason then reads
        // "HTTP 200" unless the body names an error.
        if (!j || !j->is_object() || !j->contains("entries") || !(*j)["entries"].is_array()) {
            if (done) done(false, entries, reasonOf(r));
            return;
        }
        // Entries that are not objects are skipped. A missing or mistyped field gets a default
        // instead of dropping the row: 0 for rank and score, -1 for the fighter, "" for texts.
        for (const json& e : (*j)["entries"]) {
            if (!e.is_object()) continue;
            Entry out;
            out.rank = e.contains("rank") && e["rank"].is_number_integer() ? e["rank"].get<std::int64_t>() : 0;
            out.player = textOf(e, "player");
            out.name = textOf(e, "name");
            out.score = e.contains("score") && e["score"].is_number_integer() ? e["score"].get<std::int64_t>() : 0;
            out.fighter = e.contains("fighter") && e["fighter"].is_number_integer() ? e["fighter"].get<int>() : -1;
            out.date = textOf(e, "date");
            out.campaign = textOf(e, "campaign");
            entries.push_back(std::move(out));
        }
        if (done) done(true, entries, "");
    });
}

void OnlineGameServices::fetchFights(const std::string& campaign, FightsDone done) {
    // Nine requests one after another; the first failure ends the fetch.
    auto files = std::make_shared<std::vector<std::vector<std::uint8_t>>>();
    // The function holds a pointer to itself so that each answer can start the next request. That
    // cycle would keep it alive for good, so both endings reset it to null.
    auto next = std::make_shared<std::function<void()>>();
    *next = [this, campaign, files, next, done] {
        // The count of files received gives the next number: none yet asks for replay 1, eight ask
        // for replay 9.
        const int k = static_cast<int>(files->size()) + 1;
        request("GET", "/v1/campaigns/" + campaign + "/replays/" + std::to_string(k), "", false,
                [files, next, done](const engine::HttpResponse& r) {
                    if (r.status != 200 || r.body.empty()) {
                        // Replays fetched before the failure are not handed over; the caller gets
                        // all nine or none.
                        if (done) done(false, {}, reasonOf(r));
                        *next = nullptr;
                        return;
                    }
                    files->emplace_back(r.body.begin(), r.body.end());
                    if (files->size() == static_cast<std::size_t>(kFights)) {
                        if (done) done(true, std::move(*files), "");
                        *next = nullptr;
                        return;
                    }
                    (*next)();
                });
    };
    (*next)();
}

// Needs the token of an existing player, so before first contact it fails at once without a
// request.
void OnlineGameServices::rename(const std::string& name, RenameDone done) {
    if (m_token.empty()) {
        if (done) done(false, "the server has not made this player yet");
        return;
    }
    request("PATCH", "/v1/players/me", dumped(json{{"name", name}}), true, [this, done](const engine::HttpResponse& r) {
        const std::optional<json> j = r.status == 200 ? parsed(r.body) : std::nullopt;
        // The name in the server's answer is the one kept, as it may differ from the one asked
        // for. An answer without a name counts as a failure.
        const std::string given = j && j->is_object() ? textOf(*j, "name") : "";
        if (given.empty()) {
            if (done) done(false, reasonOf(r));
            return;
        }
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(records(), "UPDATE online_players SET name = ?2 WHERE server = ?1", -1, &s, nullptr) ==
            SQLITE_OK) {
            bindText(s, 1, m_server);
            bindText(s, 2, given);
            if (sqlite3_step(s) == SQLITE_DONE) engine::DurableStorage::committed();
            sqlite3_finalize(s);
        }
        m_name = given;
        engine::Trace::event("services", {{"op", "rename"}, {"result", "renamed"}});
        if (done) done(true, "");
    });
}
