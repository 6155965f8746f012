/*
 * Lets server tests run without the game playing real fights: a fake replay is a short line of
 * text that holds both what its header claims and what playing it gives. FakeFight writes that
 * line and FakeReplayEngine reads it back, while ladderCampaign and campaignBody build whole
 * campaigns and their JSON. ServerTest gives each test its own folder and database, starts servers
 * on threads, sends requests and shuts everything down. A test can start several servers, and they
 * share its one database.
 */
#include "ServerFixture.h"

#include <unistd.h>

#include <bit>
#include <cstdio>
#include <sstream>

#include "PostgresCluster.h"
#include "arcade/ArcadeManager.h"
#include "arcade/LadderTable.h"
#include "data/StoredKeys.h"
#include "match/GameManager.h"
#include "server/Tokens.h"

namespace fs = std::filesystem;

namespace {

// A float by its bits, so a forged time can differ in the last bit only.
std::string bits(float f) { return std::to_string(std::bit_cast<std::uint32_t>(f)); }
// The exact reverse of bits(): 20.5f is written as 1101266944 and comes back as 20.5f, with no
// decimal rounding between.
float unbits(const std::string& s) { return std::bit_cast<float>(static_cast<std::uint32_t>(std::stoul(s))); }

// Proxies the test's engine so the server can own an engine while the test keeps a handle on it.
class SharedEngine : public server::ReplayEngine {
public:
    explicit SharedEngine(std::shared_ptr<FakeReplayEngine> e) : m_engine(std::move(e)) {}
    std::optional<server::FightHeader> read(std::span<const std::uint8_t> f, std::string& error) override {
        return m_engine->read(f, error);
    }
    server::FightReplay play(std::span<const std::uint8_t> f) override { return m_engine->play(f); }

private:
    std::shared_ptr<FakeReplayEngine> m_engine;
};

}  // namespace

// Writes the word "fake", the seven header fields and then the three results of playing, separated
// by blanks. No text field may be empty or contain a blank, or the readers would lose their place.
// Since header and result are written apart, a test can make a file whose header lies.
std::vector<std::uint8_t> FakeFight::file() const {
    std::ostringstream out;
    out << "fake " << recorded.mode << ' ' << recorded.fighter << ' ' << recorded.opponent << ' '
        << recorded.background << ' ' << recorded.fightKey << ' ' << recorded.winner << ' ' << bits(recorded.time)
        << ' ' << played.finished << ' ' << played.winner << ' ' << bits(played.time);
    const std::string text = out.str();
    return {text.begin(), text.end()};
}

// Reads the header fields only and does not look at the result, so a header that disagrees with
// its fight still reads well. Too few fields or another first word gives nullopt and sets `error`.
std::optional<server::FightHeader> FakeReplayEngine::read(std::span<const std::uint8_t> file, std::string& error) {
    std::istringstream in(std::string(file.begin(), file.end()));
    std::string magic, time;
    server::FightHeader h;
    if (!(in >> magic >> h.mode >> h.fighter >> h.opponent >> h.background >> h.fightKey >> h.winner >> time) ||
        magic != "fake") {
        error = "not a replay file";
        return std::nullopt;
    }
    h.time = unbits(time);
    return h;
}

// Plays nothing: it returns the result written in the file. The count goes up and onPlay runs
// before the file is read, so a damaged file counts too and a test can act while a fight is being
// played.
server::FightReplay FakeReplayEngine::play(std::span<const std::uint8_t> file) {
    ++plays;
    if (onPlay) onPlay();
    std::istringstream in(std::string(file.begin(), file.end()));
    std::string skip, time;
    server::FightReplay r;
    // Passes over the first word and the seven header fields, eight in all; what follows is the
    // result.
    for (int i = 0; i < 8; ++i) in >> skip;
    if (!(in >> r.finished >> r.winner >> time)) return server::FightReplay{false, {}, 0.0f, "damaged"};
    r.time = unbits(time);
    return r;
}

// Builds nine won fights whose header and result agree, with opponents, backgrounds and keys from
// the game's own tables so that they fit the ladder.
std::vector<FakeFight> ladderCampaign(int fighter, std::vector<float> seconds) {
    std::vector<FakeFight> fights;
    for (int k = 0; k < 9; ++k) {
        // Fights without a given time get 20.5 s plus an eighth per step, up to 21.5 s for the
        // last. Eighths are exact in a float, so the sum carries no rounding.
        const float t = k < static_cast<int>(seconds.size()) ? seconds[static_cast<std::size_t>(k)] : 20.5f + k / 8.0f;
        server::FightHeader h{StoredKeys::arcade,
                              fighter,
                              LadderTable::opponent(fighter, k),
                              GameManager::arcadeBackground(k, fighter == 14),
                              StoredKeys::fightKeys[static_cast<std::size_t>(k)],
                              "player",
                              t};
        fights.push_back(FakeFight{h, server::FightReplay{true, "player", t, {}}});
    }
    return fights;
}

// Adds the times as floats in fight order and converts once at the end; converting each fight by
// itself could round to another total.
std::int64_t scoreOf(const std::vector<FakeFight>& fights) {
    float total = 0.0f;
    for (const FakeFight& f : fights) total += f.recorded.time;
    return ArcadeManager::milliseconds(total);
}

// Builds the JSON body of a campaign post, with the board chosen by fighter: 14 has one of its
// own.
nlohmann::json campaignBody(int fighter, const std::vector<FakeFight>& fights) {
    nlohmann::json replays = nlohmann::json::array();
    for (const FakeFight& f : fights) replays.push_back(server::Tokens::encodeBase64(f.file()));
    return {{"leaderboard", fighter == 14 ? "leaderboardSpecial" : "leaderboardMain"},
            {"score", scoreOf(fights)},
            {"fighter", fighter},
            {"replays", replays}};
}

// The parameter becomes part of the test's name, where GoogleTest allows only letters, digits and
// underscores.
std::string databaseName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

void ServerTest::SetUp() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Names of parameterized tests contain a slash, which would make a nested folder:
    // "Name/sqlite" becomes "Name_sqlite".
    for (char& c : name)
        if (c == '/') c = '_';
    dir = fs::temp_directory_path() / ("zanfray-server-test-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (GetParam() == "postgres") {
        std::string why;
        PostgresCluster* cluster = PostgresCluster::get(why);
        // Skipping in SetUp also keeps the test's body from running.
        if (!cluster) GTEST_SKIP() << why;
        database = cluster->freshDatabase();
    } else {
        database = (dir / "services.db").string();
    }
}

void ServerTest::TearDown() {
    // Every server is told to stop before the first join, so they wind down together. The servers
    // are destroyed only after their threads have ended, because the threads use them through bare
    // pointers.
    for (Running& r : m_servers) r.server->stop();
    for (Running& r : m_servers)
        if (r.thread.joinable()) r.thread.join();
    m_servers.clear();
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// Replaces the port and the database of the given options and caps the threads at 16. The engine
// is kept in `engines` too, at the same index as its server, so a test can read its count or set
// its hook.
server::ServicesServer& ServerTest::startServer(server::ServerOptions options) {
    options.port = 0;
    options.database = database;
    options.threads = std::min(options.threads, 16);
    auto engine = std::make_shared<FakeReplayEngine>();
    engines.push_back(engine);
    Running r{std::make_unique<server::ServicesServer>(options, std::make_unique<SharedEngine>(engine)), {}};
    std::string error;
    if (!r.server->open(error)) ADD_FAILURE() << "the server did not start: " << error;
    // The server stays at its address when `r` is moved into the list, so this pointer and the
    // reference returned below hold until TearDown.
    r.thread = std::thread([s = r.server.get()] { s->run(); });
    m_servers.push_back(std::move(r));
    // Bound before it serves: a request sent now waits in the listening queue.
    return *m_servers.back().server;
}

// An index with no server behind it throws from at().
httplib::Client ServerTest::client(std::size_t index) {
    httplib::Client c("127.0.0.1", m_servers.at(index).server->port());
    c.set_read_timeout(60, 0);
    return c;
}

// Sends one request and fails the test when no answer comes. A method other than GET, PATCH and
// OPTIONS goes out as POST; GET and OPTIONS ignore `body`, and an empty token sends no
// Authorization header.
httplib::Result ServerTest::send(const std::string& method, const std::string& path, const std::string& body,
                                 const std::string& token, std::size_t index) {
    httplib::Client c = client(index);
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    httplib::Result r = method == "GET"     ? c.Get(path.c_str(), headers)
                        : method == "PATCH" ? c.Patch(path.c_str(), headers, body, "application/json")
                        : method == "OPTIONS" ? c.Options(path.c_str(), headers)
                                              : c.Post(path.c_str(), headers, body, "application/json");
    EXPECT_TRUE(r) << method << " " << path << " got no answer";
    return r;
}

// Gives a null value when there was no answer or its body is not JSON; the parser is told not to
// throw.
nlohmann::json ServerTest::answer(const httplib::Result& r) {
    if (!r) return nullptr;
    nlohmann::json j = nlohmann::json::parse(r->body, nullptr, false);
    return j.is_discarded() ? nlohmann::json(nullptr) : j;
}

// Creates a player and returns its id and token; without a name an empty object is posted. On
// failure both strings are empty and the test is marked as failed.
std::pair<std::string, std::string> ServerTest::newPlayer(const std::string& name, std::size_t index) {
    const std::string body = name.empty() ? "{}" : nlohmann::json{{"name", name}}.dump();
    httplib::Result r = send("POST", "/v1/players", body, "", index);
    if (!r || r->status != 201) {
        ADD_FAILURE() << "no player created";
        return {};
    }
    const nlohmann::json j = answer(r);
    return {j.value("player", ""), j.value("token", "")};
}
