#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "server/ReplayEngine.h"
#include "server/ServerOptions.h"
#include "server/ServicesServer.h"

/// Stand-in replay files for the verifier's rules: a line of text holding the recorded header and how
/// the fight ends when played again (so a test can forge either side).
struct FakeFight {
    server::FightHeader recorded;
    server::FightReplay played;
    std::vector<std::uint8_t> file() const;
};

/// Reads FakeFight files. `onPlay`, when set, runs at each play (tests that hold a worker mid-fight).
class FakeReplayEngine : public server::ReplayEngine {
public:
    std::optional<server::FightHeader> read(std::span<const std::uint8_t> file, std::string& error) override;
    server::FightReplay play(std::span<const std::uint8_t> file) override;
    std::function<void()> onPlay;
    std::atomic<int> plays{0};
};

/// Nine won fights of `fighter`'s ladder, each `seconds[k]` long (default 20.5 + k / 8), as they would be
/// recorded: opponents, arenas and fight keys from the ladder tables.
std::vector<FakeFight> ladderCampaign(int fighter, std::vector<float> seconds = {});
/// The board score of nine fights: their times summed in order in single precision, as milliseconds.
std::int64_t scoreOf(const std::vector<FakeFight>& fights);
/// The POST /v1/campaigns body for `fights`.
nlohmann::json campaignBody(int fighter, const std::vector<FakeFight>& fights);

/// The database a suite runs on: "sqlite" always, "postgres" on a private cluster.
class ServerTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Starts a server on this test's database (a fresh one per test) with `options` (port chosen freely).
    server::ServicesServer& startServer(server::ServerOptions options = {});
    /// A client of the server started `index`-th.
    httplib::Client client(std::size_t index = 0);
    /// A new player on server `index`: its id and token.
    std::pair<std::string, std::string> newPlayer(const std::string& name = "", std::size_t index = 0);
    /// Sends `body` as JSON with an optional bearer token; the response (fails the test when none).
    httplib::Result send(const std::string& method, const std::string& path, const std::string& body,
                         const std::string& token = "", std::size_t index = 0);
    static nlohmann::json answer(const httplib::Result& r);

    std::string database;  // the URL or file every server of this test shares
    std::filesystem::path dir;
    std::vector<std::shared_ptr<FakeReplayEngine>> engines;

private:
    struct Running {
        std::unique_ptr<server::ServicesServer> server;
        std::thread thread;
    };
    std::vector<Running> m_servers;
};

/// Names a parameterized server test by its database.
std::string databaseName(const ::testing::TestParamInfo<std::string>& info);
