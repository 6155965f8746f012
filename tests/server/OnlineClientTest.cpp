// The game's online client against the real server (its routes, JSON, tokens and verification, with
// stand-in replay files): a campaign posted through the outbox, another player's beside it on the board,
// Watch fetching that player's fights, and a send repeated after a lost answer posting nothing twice.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "ServerFixture.h"
#include "arcade/GameServicesClient.h"
#include "arcade/OnlineGameServices.h"
#include "arcade/PlayServices.h"
#include "arcade/ServicesScreens.h"
#include "engine/UI.h"
#include "server/ServicesServer.h"
#include "tests/support/MatchFixture.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::vector<std::vector<std::uint8_t>> filesOf(const std::vector<FakeFight>& fights) {
    std::vector<std::vector<std::uint8_t>> out;
    for (const FakeFight& f : fights) out.push_back(f.file());
    return out;
}

// Runs the real server on a thread of the test process and installs the real client as the game's
// platform, so a test drives both through the game's own calls. The client is owned by
// GameServicesClient once installed; `client` only borrows it.
class OnlineClientTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        server::ServerOptions options;
        // Port 0 lets the system pick a free port; the number is known only after open() and is
        // read back for the URL.
        options.port = 0;
        options.threads = 4;
        options.database = dataDir + "/server.db";
        m_server = std::make_unique<server::ServicesServer>(options, std::make_unique<FakeReplayEngine>());
        std::string error;
        ASSERT_TRUE(m_server->open(error)) << error;
        // The thread holds a bare pointer to the server, so the server must outlive it: TearDown
        // joins before it resets.
        m_thread = std::thread([s = m_server.get()] { s->run(); });
        url = "http://127.0.0.1:" + std::to_string(m_server->port());
        auto c = std::make_unique<OnlineGameServices>(url);
        // A first back-off of 30 ms is short beside the 20 s that until() allows, so a retried
        // send need not run a test into its deadline.
        c->setFirstBackOff(std::chrono::milliseconds(30));
        // The pointer is taken before the move below, which leaves `c` empty.
        client = c.get();
        GameServicesClient::setPlatform(std::move(c));
        PlayServices services;
        services.start();
    }
    // The order matters. The client goes first, while the server can still answer it, and the two
    // static callbacks are cleared because they capture locals of the test by reference. Then the
    // server is stopped so that run() returns, the thread is joined, and only then is the server
    // destroyed.
    void TearDown() override {
        GameServicesClient::setPlatform(nullptr);
        OnlineGameServices::campaignReplays = nullptr;
        ServicesScreens::watch = nullptr;
        if (m_server) m_server->stop();
        if (m_thread.joinable()) m_thread.join();
        m_server.reset();
        MatchFixture::TearDown();
    }
    // Polls `done` for up to 20 s, running one game frame and sleeping 2 ms between tries, so the
    // game moves on while the other threads work. The condition is tested before the clock: one
    // that already holds returns true without running a frame.
    template <class Done>
    bool until(Done done) {
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (Clock::now() > deadline) return false;
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    std::string text(const std::string& name) const {
        engine::GameObject* o = object(name);
        return o ? o->getComponent<engine::Text>()->text : "<none>";
    }

    std::string url;
    OnlineGameServices* client = nullptr;

private:
    std::unique_ptr<server::ServicesServer> m_server;
    std::thread m_thread;
};

TEST_F(OnlineClientTest, TwoPlayersCampaignsMeetOnOneBoardAndEachCanWatchTheOthers) {
    const std::vector<FakeFight> mine = ladderCampaign(3);
    // Has files for fighter 3 only; a request for another fighter gets nullopt.
    OnlineGameServices::campaignReplays = [&](int fighter) {
        return fighter == 3 ? std::optional(filesOf(mine)) : std::nullopt;
    };
    // putscore is given a board and a total but no fighter, so the choice has to be in the store
    // before the call.
    store->setInt("ArcadeFighterChoose", 3);
    // The default times run from 20.5 s to 21.5 s in steps of an eighth, 189 s in all, well below
    // the rival's total.
    PlayServices::putscore("leaderboardMain", static_cast<int>(scoreOf(mine)));
    // An empty outbox alone could also mean that nothing had been sent yet; the player id shows
    // that the server has answered this client.
    ASSERT_TRUE(until([&] { return client->waiting() == 0 && !client->playerId().empty(); }));

    // Another player, straight through the API.
    httplib::Client other("127.0.0.1", std::stoi(url.substr(url.rfind(':') + 1)));
    const httplib::Result made = other.Post("/v1/players", R"({"name":"Rival"})", "application/json");
    ASSERT_TRUE(made && made->status == 201);
    const std::string token = nlohmann::json::parse(made->body)["token"];
    const std::vector<FakeFight> theirs = ladderCampaign(5, std::vector<float>(9, 40.0f));
    const httplib::Result posted = other.Post("/v1/campaigns", {{"Authorization", "Bearer " + token}},
                                              campaignBody(5, theirs).dump(), "application/json");
    ASSERT_TRUE(posted && posted->status == 201) << (posted ? posted->body : "no answer");

    PlayServices services;
    services.showleaderboard();
    // Waits for the second row, since the checks below read both rows.
    ASSERT_TRUE(until([&] { return object("onlineRow1Total") != nullptr; }));
    // rfind with position 0 tests for a prefix: the result is 0 only when the text starts with
    // "Online".
    EXPECT_EQ(text("leaderboardsStatus").rfind("Online", 0), 0u);
    // Greater totals first: the rival's 360 s above this player's.
    EXPECT_EQ(text("onlineRow0Name"), "Rival");
    EXPECT_EQ(text("onlineRow0Fighter"), "ZorEn");
    EXPECT_EQ(text("onlineRow1Name"), client->onlineName());
    EXPECT_EQ(text("onlineRow1Fighter"), "NiaRo");
    EXPECT_EQ(text("onlineRow1Total"), ServicesScreens::totalText(scoreOf(mine)));

    std::vector<std::vector<std::uint8_t>> watched;
    ServicesScreens::watch = [&](std::vector<std::vector<std::uint8_t>> files, const std::string&) { watched = files; };
    // Row 0 is the rival's, so the files handed to the callback must be `theirs`, byte for byte
    // and in fight order.
    ASSERT_TRUE(tap("onlineRow0Watch"));
    ASSERT_TRUE(until([&] { return !watched.empty(); }));
    EXPECT_EQ(watched, filesOf(theirs));

    // A row whose answer was lost goes out again: the server refuses its replays, the board stays as it was.
    sqlite3* db = nullptr;
    // Opens the client's own store, not the server's server.db in the same folder, and adds a row
    // with the same campaign that was posted above.
    ASSERT_EQ(sqlite3_open((dataDir + "/services.db").c_str(), &db), SQLITE_OK);
    const std::string body = campaignBody(3, mine).dump();
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO outbox (server, kind, body) VALUES (?1, 'campaign', ?2)", -1, &s, nullptr);
    // SQLITE_TRANSIENT makes SQLite take its own copy of the text.
    sqlite3_bind_text(s, 1, url.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, body.c_str(), -1, SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(s), SQLITE_DONE);
    sqlite3_finalize(s);
    sqlite3_close(db);
    ASSERT_TRUE(until([&] { return client->waiting() == 0; }));
    const httplib::Result board = other.Get("/v1/leaderboards/leaderboardMain?limit=10");
    ASSERT_TRUE(board);
    // Still one entry for each player.
    EXPECT_EQ(nlohmann::json::parse(board->body)["entries"].size(), 2u);
    bool alreadyPosted = false;
    // An unchanged board would also fit a row that was dropped unsent; the trace shows that the
    // send was made and how it was settled.
    for (const std::string& l : traced("services")) alreadyPosted = alreadyPosted || field(l, "result") == "already posted";
    EXPECT_TRUE(alreadyPosted);
}

TEST_F(OnlineClientTest, AchievementsAndTheNewNameReachTheServer) {
    PlayServices::unlockCampaignAchivement(14);
    ASSERT_TRUE(until([&] { return client->waiting() == 0 && !client->playerId().empty(); }));
    bool renamed = false;
    // The callback sets a local by reference, so the test has to wait for it before it goes on.
    client->rename("NEW NAME", [&](bool ok, const std::string& why) {
        EXPECT_TRUE(ok) << why;
        renamed = true;
    });
    ASSERT_TRUE(until([&] { return renamed; }));
    httplib::Client c("127.0.0.1", std::stoi(url.substr(url.rfind(':') + 1)));
    // Asks the server through a separate connection, so the answer shows what was stored there and
    // not what the client remembers.
    const httplib::Result a = c.Get(("/v1/players/" + client->playerId() + "/achievements").c_str());
    ASSERT_TRUE(a && a->status == 200);
    const nlohmann::json list = nlohmann::json::parse(a->body)["achievements"];
    // Exactly one entry: unlocking number 14 must not bring others with it.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["id"], "campaignAchievementSpecial");
    const httplib::Result p = c.Get(("/v1/players/" + client->playerId()).c_str());
    ASSERT_TRUE(p);
    EXPECT_EQ(nlohmann::json::parse(p->body)["name"], "NEW NAME");
}

}  // namespace
