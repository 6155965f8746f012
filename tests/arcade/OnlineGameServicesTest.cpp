// The online client against a small fake of the game server: the outbox (kept in the same commit as the
// record, sent once whatever the first send meets, through restarts), refusals, the token kept secret, and
// the services screens online and offline.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "arcade/GameServicesClient.h"
#include "arcade/OnlineGameServices.h"
#include "arcade/PlayServices.h"
#include "arcade/ServicesScreens.h"
#include "engine/UI.h"
#include "tests/support/BinaryRun.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/MatchFixture.h"

namespace {

using json = nlohmann::json;
using Answer = FakeHttpServer::Answer;
using Request = FakeHttpServer::Request;
using Clock = std::chrono::steady_clock;

// Handed out by the fake when a player registers and demanded on every later post and patch. Its
// unusual text lets a test search files and requests for it.
constexpr const char* kToken = "tok-7f3a-SECRET-91c2";

// Stands in for the nine replays of a campaign. The third byte is the fight's number, so order can
// be checked, and 0xFF is never valid UTF-8, so the bytes can't travel in JSON as plain text.
std::vector<std::vector<std::uint8_t>> nineFights() {
    std::vector<std::vector<std::uint8_t>> out;
    for (std::uint8_t k = 1; k <= 9; ++k) out.push_back({'R', 'P', k, 0xFF});
    return out;
}

/// The game server as far as the client sees it: players, campaigns refused when their replays were
/// posted before, achievements, one board and its fights. `plan` answers the campaign posts first (one
/// entry each); an entry of 0 takes the post and then hangs up, as an answer lost on the way.
struct FakeServer {
    // Held by the handler for the whole of a request and by the tests while they set the plan or
    // the board.
    std::mutex mutex;
    // Used up from the front. 201 takes the post, 0 takes it and hangs up, -1 hangs up without
    // taking it, and any other number is sent back as the status. Once empty, every post is
    // treated as 201.
    std::vector<int> plan;
    std::set<std::string> posted;  // replay lists taken
    int accepted = 0;
    // One entry per authorized campaign post, whatever its answer, so the wait between two sends
    // can be measured.
    std::vector<Clock::time_point> postTimes;
    json board = json{{"entries", json::array()}};

    void reset() {
        std::lock_guard<std::mutex> lock(mutex);
        plan.clear();
        posted.clear();
        accepted = 0;
        postTimes.clear();
        board = json{{"entries", json::array()}};
    }

    // The last field is false for an ordinary answer; the two answers that drop the connection set
    // it to true.
    static Answer reply(int status, std::string body, std::vector<std::pair<std::string, std::string>> headers = {}) {
        return {status, std::move(body), std::move(headers), false};
    }

    Answer operator()(const Request& r) {
        std::lock_guard<std::mutex> lock(mutex);
        // The whole header must match, including the "Bearer " prefix. Its name is looked up in
        // lower case.
        const bool authorized = r.headers.count("authorization") && r.headers.at("authorization") == std::string("Bearer ") + kToken;
        if (r.method == "POST" && r.path == "/v1/players")
            return reply(201, json{{"player", "a1b2c3"}, {"token", kToken}, {"name", "Brave Fox"}}.dump());
        if (r.method == "POST" && r.path == "/v1/campaigns") {
            // Comes before the plan is read, so a post without the token doesn't use up a step.
            if (!authorized) return reply(401, R"({"error":"the token is not valid"})");
            postTimes.push_back(Clock::now());
            const json body = json::parse(r.body);
            const std::string replays = body["replays"].dump();
            int step = 201;
            if (!plan.empty()) {
                step = plan.front();
                plan.erase(plan.begin());
            }
            if (step == 201 || step == 0) {
                // insert reports false when the same replay list was taken before. After a step of
                // 0 the client's second send therefore meets 409, and accepted stays at 1: that is
                // how a lost answer is told from a lost post.
                if (!posted.insert(replays).second) return reply(409, R"({"error":"a replay is already part of a posted campaign"})");
                ++accepted;
                if (step == 0) return {0, "", {}, true};  // taken, and the answer lost
                return reply(201, R"({"campaign":"7","rank":1})");
            }
            // Nothing is recorded here, so the next send of the same report is accepted as new.
            if (step == -1) return {0, "", {}, true};
            // Asks the client to wait one second, far longer than the back-off the fixture sets.
            if (step == 429) return reply(step, R"({"error":"planned"})", {{"Retry-After", "1"}});
            return reply(step, R"({"error":"planned"})");
        }
        if (r.method == "POST" && r.path == "/v1/achievements")
            return authorized ? reply(200, r.body) : reply(401, R"({"error":"no"})");
        if (r.method == "PATCH" && r.path == "/v1/players/me") {
            if (!authorized) return reply(401, R"({"error":"no"})");
            return reply(200, json{{"player", "a1b2c3"}, {"name", json::parse(r.body)["name"]}}.dump());
        }
        if (r.method == "GET" && r.path.rfind("/v1/leaderboards/", 0) == 0) return reply(200, board.dump());
        if (r.method == "GET" && r.path.rfind("/v1/campaigns/7/replays/", 0) == 0) {
            // The fight's number is what follows the last slash: ".../replays/9" answers "fight
            // 9".
            const int k = std::stoi(r.path.substr(r.path.rfind('/') + 1));
            return reply(200, std::string("fight ") + std::to_string(k));
        }
        return reply(404, R"({"error":"no such route"})");
    }
};

class OnlineGameServicesTest : public MatchFixture {
protected:
    // The order matters: the base fixture makes the data directory and the store, the server must
    // be up before start() asks for its URL, and the replay hook must be in place before any total
    // is reported.
    void SetUp() override {
        MatchFixture::SetUp();
        OnlineGameServices::campaignReplays = [](int) { return std::optional(nineFights()); };
        fake.reset();
        server = std::make_unique<FakeHttpServer>([this](const Request& r) { return fake(r); });
        start();
    }
    void TearDown() override {
        // The client is taken off the platform before its server goes. The hooks are static and
        // would outlast the test; the one for watch may capture a test's local variables by
        // reference.
        GameServicesClient::setPlatform(nullptr);
        OnlineGameServices::campaignReplays = nullptr;
        ServicesScreens::watch = nullptr;
        server.reset();
        MatchFixture::TearDown();
    }
    /// A start of the game: a fresh client over the same records, its services object's start step.
    void start() {
        auto c = std::make_unique<OnlineGameServices>(server->url());
        // Short enough for several failed sends and their retries to fit well inside the ten
        // seconds of until().
        c->setFirstBackOff(std::chrono::milliseconds(30));
        // The raw pointer is taken before ownership moves to the platform. A second start()
        // replaces the client, so any older copy of this pointer must not be used after it.
        client = c.get();
        GameServicesClient::setPlatform(std::move(c));
        PlayServices services;
        services.start();
    }
    /// Frames until `done` holds, for at most ten seconds of the clock.
    template <class Done>
    bool until(Done done) {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (Clock::now() > deadline) return false;
            // The client moves on as frames run, so waiting without them would get nowhere. The
            // short sleep leaves time for the server to answer.
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    std::vector<Request> requestsTo(const std::string& path) const {
        std::vector<Request> out;
        for (const Request& r : server->requests())
            if (r.path == path) out.push_back(r);
        return out;
    }
    // Reads through its own read-only connection, which sees only what has been committed. Returns
    // -1 when the file or the query fails, so an expected 0 can't be met by a missing table. The
    // default condition "1" holds for every row.
    int rowsIn(const std::string& table, const std::string& where = "1") const {
        sqlite3* db = nullptr;
        int n = -1;
        if (sqlite3_open_v2((dataDir + "/services.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* s = nullptr;
            const std::string sql = "SELECT count(*) FROM " + table + " WHERE " + where;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
                n = sqlite3_column_int(s, 0);
            sqlite3_finalize(s);
        }
        // Needed even when the open failed, since SQLite usually hands back a handle then too.
        sqlite3_close(db);
        return n;
    }
    std::string text(const std::string& name) const {
        engine::GameObject* o = object(name);
        // A missing object gives a marker instead of a crash, so a test can poll a text before its
        // screen exists.
        return o ? o->getComponent<engine::Text>()->text : "<none>";
    }

    // Declared before the server so that it is destroyed after it: the server's handler calls into
    // it.
    FakeServer fake;
    std::unique_ptr<FakeHttpServer> server;
    OnlineGameServices* client = nullptr;
};

TEST_F(OnlineGameServicesTest, ATotalIsKeptWithItsOutboxRowAndPostedOnceWhateverTheFirstSendMeets) {
    const struct {
        const char* what;
        std::vector<int> plan;  // the server's answers to the first posts
        bool restart;           // the game is killed after the first failed send and started again
    } cases[] = {
        {"the server takes it at once", {}, false},
        {"no answer at first", {-1, -1}, false},
        {"server errors", {500, 503}, false},
        {"too many requests", {429}, false},
        {"the answer to a post it took is lost", {0}, false},
        {"killed while the server's answer was on its way, then started again", {0}, true},
        {"no answer, then a restart", {-1}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from new records and a new fake. The fixture has already set up once,
        // so that has to be undone first.
        TearDown();
        SetUp();
        {
            // The block lets go of the mutex before the score is reported; the handler needs it to
            // answer.
            std::lock_guard<std::mutex> lock(fake.mutex);
            fake.plan = c.plan;
        }
        store->setInt("ArcadeFighterChoose", 4);
        PlayServices::putscore("leaderboardMain", 95500);
        // Kept before any frame: the record and its outbox row, in one commit.
        EXPECT_EQ(rowsIn("scores", "score = 95500"), 1);
        // No frame has run yet, so this row can't be the result of a failed send: it is written
        // with the record, before the first try.
        EXPECT_EQ(rowsIn("outbox", "kind = 'campaign' AND state = 'waiting'"), 1);
        EXPECT_TRUE(PlayServices::unsent().empty());

        if (c.restart) {
            // Waits until the first post has reached the server, not until the client has dealt
            // with the answer. That is the moment at which the game is "killed".
            ASSERT_TRUE(until([&] { return requestsTo("/v1/campaigns").size() == 1; }));
            start();
            EXPECT_EQ(client->waiting(), 1) << "the row outlives the kill";
        }
        ASSERT_TRUE(until([&] { return client->waiting() == 0; }));
        const std::vector<Request> posts = requestsTo("/v1/campaigns");
        // With {500, 503} there are three posts, the last one accepted. With {0} there are two:
        // the first is taken, the second meets 409, and that also has to clear the row.
        ASSERT_EQ(posts.size(), c.plan.size() + 1) << "each planned failure, then the send that ends it";
        EXPECT_EQ(fake.accepted, 1) << "posted once";
        // The server knows a repeat by its replay list, so a resend that differed could be counted
        // as another campaign.
        for (const Request& p : posts) EXPECT_EQ(p.body, posts[0].body) << "every send is the same report";
        const json body = json::parse(posts[0].body);
        EXPECT_EQ(body["leaderboard"], "leaderboardMain");
        EXPECT_EQ(body["score"], 95500);
        EXPECT_EQ(body["fighter"], 4);
        ASSERT_EQ(body["replays"].size(), 9u);
        // Fight three is the bytes 52 50 03 FF in hex, which base64 turns into "UlAD/w==".
        EXPECT_EQ(body["replays"][2], "UlAD/w==") << "fight three's bytes, base64";
        if (c.plan == std::vector<int>{429}) {
            // Ten milliseconds of slack below the full second. The back-off alone would start at
            // 30 ms, so a gap this long can only come from the header.
            const auto gap = fake.postTimes[1] - fake.postTimes[0];
            EXPECT_GE(gap, std::chrono::milliseconds(990)) << "Retry-After is honoured";
        }
        // A report that was taken leaves the outbox, while the record itself stays.
        EXPECT_EQ(rowsIn("outbox"), 0);
        EXPECT_EQ(rowsIn("scores", "score = 95500"), 1) << "and kept once on this device";
    }
}

TEST_F(OnlineGameServicesTest, ARefusedReportIsKeptWithTheReasonAndNeverSentAgain) {
    {
        std::lock_guard<std::mutex> lock(fake.mutex);
        // Only one step is planned, so a wrong second send would be accepted and would show up in
        // the count of posts below.
        fake.plan = {422};
    }
    PlayServices::putscore("leaderboardMain", 1000);
    // A refused row no longer counts as waiting, though it is still in the table.
    ASSERT_TRUE(until([&] { return client->waiting() == 0; }));
    // Frames before and after a restart give the client two chances to send the row again.
    frames(30);
    start();
    frames(30);
    EXPECT_EQ(requestsTo("/v1/campaigns").size(), 1u);
    // The reason is built from the status and the "error" field of the server's answer.
    EXPECT_EQ(rowsIn("outbox", "state = 'refused' AND why = 'HTTP 422: planned'"), 1);
    bool said = false;
    for (const std::string& l : traced("services"))
        said = said || (field(l, "op") == "send" && field(l, "result") == "refused" && field(l, "why") == "HTTP 422: planned");
    EXPECT_TRUE(said);
}

TEST_F(OnlineGameServicesTest, AchievementsGoOutOnlyWhenTheyRise) {
    PlayServices::unlockCampaignAchivement(3);
    // The same unlock again: the progress is already 100, so it doesn't rise and nothing is sent.
    // Three calls make two requests.
    PlayServices::unlockCampaignAchivement(3);
    PlayServices::unlockCharacterAchivement("NiaRo");
    ASSERT_TRUE(until([&] { return client->waiting() == 0; }));
    const std::vector<Request> sent = requestsTo("/v1/achievements");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(json::parse(sent[0].body), (json{{"id", "campaignAchievement"}, {"progress", 100.0}}));
    EXPECT_EQ(json::parse(sent[1].body)["id"], "fighterAchievement3");
}

TEST_F(OnlineGameServicesTest, TheTokenStaysInServicesDbAndGoesOnlyToTheServer) {
    PlayServices::putscore("leaderboardMain", 2000);
    ASSERT_TRUE(until([&] { return client->waiting() == 0; }));
    bool renamed = false;
    client->rename("Quiet Owl", [&](bool ok, const std::string&) { renamed = ok; });
    ASSERT_TRUE(until([&] { return renamed; }));
    EXPECT_EQ(client->onlineName(), "Quiet Owl");

    for (const Request& r : server->requests()) {
        // Registering is the one request without the token, since its answer is what brings it.
        const bool needsToken = r.path != "/v1/players";
        EXPECT_EQ(r.headers.count("authorization") == 1, needsToken) << r.path;
        EXPECT_EQ(r.body.find(kToken), std::string::npos) << r.path;
    }
    EXPECT_EQ(binaryrun::readFile(tracePath).find(kToken), std::string::npos) << "not in the trace nor the log";
    EXPECT_EQ(binaryrun::readFile(dataDir + "/settings.db").find(kToken), std::string::npos);
    // Shows that the token is really stored, so the searches above weren't passed by its being
    // kept nowhere.
    EXPECT_EQ(rowsIn("online_players", std::string("token = '") + kToken + "'"), 1);
    struct stat st {};
    ASSERT_EQ(::stat((dataDir + "/services.db").c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "only the player's own account reads it";
}

TEST_F(OnlineGameServicesTest, TheBoardsShowEveryPlayerOnlineAndTheDevicesOwnRecordsOffline) {
    {
        std::lock_guard<std::mutex> lock(fake.mutex);
        // The second entry carries the player id the fake gives at registration, so that row is
        // the player's own. The first has markup in its name and campaign 7, the only one whose
        // replays the fake serves.
        fake.board = json{{"entries",
                           {{{"rank", 1}, {"player", "ff01"}, {"name", "<b>Eve</b>"}, {"score", 120500}, {"fighter", 2},
                             {"date", "2026-12-24T10:00:00Z"}, {"campaign", "7"}},
                            {{"rank", 2}, {"player", "a1b2c3"}, {"name", "Brave Fox"}, {"score", 95500}, {"fighter", 4},
                             {"date", "2026-12-25T10:00:00Z"}, {"campaign", "8"}}}}};
    }
    // Also leaves a record on this device, which the offline part at the end shows as 1:35.500.
    PlayServices::putscore("leaderboardMain", 95500);
    ASSERT_TRUE(until([&] { return client->waiting() == 0; }));

    PlayServices services;
    services.showleaderboard();
    // The rows can only appear once the server's answer is in, so the test waits for the second
    // one.
    ASSERT_TRUE(until([&] { return object("onlineRow1Total") != nullptr; }));
    EXPECT_EQ(text("leaderboardsStatus").rfind("Online", 0), 0u) << text("leaderboardsStatus");
    EXPECT_EQ(text("onlineRow0Name"), "<b>Eve</b>") << "a name is text, never markup";
    EXPECT_EQ(text("onlineRow0Total"), "2:00.500");
    EXPECT_EQ(text("onlineRow0Fighter"), "RoxBel");
    EXPECT_EQ(text("onlineRow0Date"), "2026-12-24");
    auto colour = [&](const std::string& name) { return object(name)->getComponent<engine::Image>()->color; };
    EXPECT_NE(colour("onlineRow1").r, colour("onlineRow0").r) << "the player's own row stands out";

    // Watch fetches the row's nine fights and plays them.
    std::vector<std::vector<std::uint8_t>> watched;
    // Catches the files instead of playing them.
    ServicesScreens::watch = [&](std::vector<std::vector<std::uint8_t>> files, const std::string&) { watched = files; };
    ASSERT_TRUE(tap("onlineRow0Watch"));
    ASSERT_TRUE(until([&] { return !watched.empty(); }));
    ASSERT_EQ(watched.size(), 9u);
    // The last file is fight 9, so the nine come in the order they were fought.
    EXPECT_EQ(std::string(watched[8].begin(), watched[8].end()), "fight 9");

    // The name, changed on the services screen by its keys.
    ASSERT_TRUE(tap("changeName"));
    frames(1);
    // "Brave Fox" is nine characters long, so nine deletes empty the field before OWL is typed.
    for (int i = 0; i < 9; ++i) ASSERT_TRUE(tap("nameDelete"));
    for (const char* key : {"nameKeyO", "nameKeyW", "nameKeyL"}) ASSERT_TRUE(tap(key));
    ASSERT_TRUE(tap("nameOk"));
    // The name changes only when the server's answer arrives, so the panel is read after that.
    ASSERT_TRUE(until([&] { return client->onlineName() == "OWL"; }));
    frames(1);
    EXPECT_EQ(text("leaderboardsPanelPlayer"), "Signed in as OWL");

    // The server gone: the same screen shows this device's records and says so, without Watch.
    server.reset();
    // The open screen still shows the online rows, so it is closed and opened again to make the
    // client ask anew.
    ServicesScreens::close(engine->world());
    services.showleaderboard();
    ASSERT_TRUE(until([&] { return text("leaderboardsStatus").rfind("Offline", 0) == 0; }));
    frames(1);
    EXPECT_EQ(text("onlineRow0Total"), "1:35.500");
    EXPECT_EQ(object("onlineRow0Watch"), nullptr);
    // This device kept one total, so a second row could only be left over from the online board.
    EXPECT_EQ(object("onlineRow1"), nullptr);
}

}  // namespace
