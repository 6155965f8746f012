// Campaigns the game really played: the bot's nine won fights verify, every forgery made of them is
// refused, and two real server processes on one database post them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <functional>

#include "PostgresCluster.h"
#include "RecordedCampaign.h"
#include "ServerFixture.h"
#include "replay/Replay.h"
#include "server/CampaignVerifier.h"
#include "server/Tokens.h"
#include "tests/support/BinaryRun.h"

namespace {

using nlohmann::json;

// Reports a missing recording as a failure and returns an empty campaign, so a caller's check for
// nine replays ends the test instead of a null pointer being followed.
const RecordedCampaign& recorded() {
    std::string why;
    const RecordedCampaign* c = RecordedCampaign::get(why);
    if (!c) ADD_FAILURE() << why;
    static const RecordedCampaign none;
    return c ? *c : none;
}

// A file that does not decode fails the test but still yields a default Replay, so the caller can
// run on.
replay::Replay decoded(const std::vector<std::uint8_t>& file) {
    std::string error;
    std::optional<replay::Replay> r = replay::decode(file, &error);
    EXPECT_TRUE(r) << error;
    return r.value_or(replay::Replay{});
}

// Changes the integer of the entries with this key; when the key is absent nothing is added.
void setStored(replay::Replay& r, const std::string& key, std::int64_t value) {
    for (replay::StoredValue& v : r.stored)
        if (v.key == key) v.i = value;
}

// The genuine claim has to pass first, or the refusals after it would prove nothing. Each forgery
// then changes one aspect of that claim and must be refused for the matching reason.
TEST(RecordedCampaign, TheBotsWonCampaignVerifiesAndEveryForgeryOfItIsRefused) {
    const RecordedCampaign& c = recorded();
    ASSERT_EQ(c.replays.size(), 9u);
    std::unique_ptr<server::ReplayEngine> engine = server::ReplayEngine::game();
    const server::CampaignVerifier verifier(*engine);
    const server::CampaignClaim claim{server::CampaignVerifier::boardOf(c.fighter), c.fighter, c.score, c.replays};
    const server::Verdict good = verifier.verify(claim);
    ASSERT_TRUE(good.ok) << good.error;

    using Edit = std::function<void(server::CampaignClaim&)>;
    // Makes an edit that decodes replay `k`, changes it and encodes it again, so the file stays
    // well formed and only its content is forged. `k` counts from 0 and the messages from 1: an
    // edit of replay 4 is reported as "fight 5".
    auto reencoded = [](int k, std::function<void(replay::Replay&)> edit) -> Edit {
        return [k, edit](server::CampaignClaim& claim) {
            replay::Replay r = decoded(claim.replays[static_cast<std::size_t>(k)]);
            edit(r);
            claim.replays[static_cast<std::size_t>(k)] = replay::encode(r);
        };
    };
    const struct {
        const char* what;
        Edit edit;
        const char* reason;
    } forgeries[] = {
        {"a fight's inputs edited away (the player never fights back)",
         reencoded(4, [](replay::Replay& r) {
             r.events.clear();
             // Each frame points at its share of the event list, so these ranges must be emptied
             // along with it.
             for (replay::Frame& f : r.frames) f.firstEvent = f.eventCount = 0;
         }),
         "fight 5 "},
        {"a fight's time made one bit shorter, the score with it",
         [&](server::CampaignClaim& claim) {
             // nextafter gives the closest smaller float, the least a time can be shortened by.
             reencoded(2, [](replay::Replay& r) { r.time = std::nextafter(r.time, 0.0f); })(claim);
             std::vector<float> times;
             for (const auto& f : claim.replays) times.push_back(decoded(f).time);
             // The score is summed again from the edited times, so it agrees with the headers and
             // only playing the fight can show the difference.
             claim.score = server::CampaignVerifier::scoreOf(times);
         },
         "fight 3 does not end at its recorded time"},
        {"another fighter claimed", [](server::CampaignClaim& claim) { claim.fighter = (claim.fighter + 1) % 14; },
         "fought by another fighter"},
        {"a fight's header and store rewritten to another fighter",
         reencoded(6, [](replay::Replay& r) {
             // The modulo keeps the number within 0 to 13: fighter 13 becomes 0.
             r.fighter = (r.fighter + 1) % 14;
             // Header and store are changed together so that they agree with each other; what is
             // left to notice is that fight 7 differs from the claim.
             setStored(r, "ArcadeFighterChoose", r.fighter);
         }),
         "fight 7 was fought by another fighter"},
        {"an easier fight's replay behind a later fight's header",
         reencoded(8, [](replay::Replay& r) { setStored(r, "ArcadeOponent", 13); }),
         "its stored set-up is not the fight its header names"},
        {"two fights swapped", [](server::CampaignClaim& claim) { std::swap(claim.replays[0], claim.replays[1]); },
         "fight 1 is not the ladder's"},
        {"a byte of a file changed", [](server::CampaignClaim& claim) { claim.replays[3][claim.replays[3].size() / 2] ^= 0x40; },
         "fight 4: "},
        {"the score raised", [](server::CampaignClaim& claim) { claim.score += 1; }, "not the sum"},
    };
    for (const auto& forgery : forgeries) {
        // Starts from the genuine claim each time, so edits do not add up.
        server::CampaignClaim forged = claim;
        forgery.edit(forged);
        const server::Verdict v = verifier.verify(forged);
        EXPECT_FALSE(v.ok) << forgery.what;
        // Matching the reason shows that the intended check refused the claim, and not another one
        // that happened to fail first.
        EXPECT_NE(v.error.find(forgery.reason), std::string::npos) << forgery.what << ": " << v.error;
    }
}

/// The real binary serving on `db` at a port it chose; stopped at the end.
class ServerProcess {
public:
    // Starts the program in a child process with its output in `log`, then reads the chosen port
    // from there. A port still 0 after the wait fails the test and prints the log.
    ServerProcess(const std::string& db, const std::filesystem::path& log, std::vector<std::string> extra) {
        std::vector<std::string> args = {ZANFRAY_SERVER_BINARY, "--db", db, "--port", "0"};
        args.insert(args.end(), extra.begin(), extra.end());
        m_pid = fork();
        if (m_pid == 0) {
            const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // Both output streams go to the log file, which the parent polls.
            dup2(fd, 1);
            dup2(fd, 2);
            std::vector<char*> argv;
            // The pointers refer to the strings in `args`, which must stay unchanged until execv;
            // the list has to end in a null pointer.
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached only when execv fails. _exit skips the exit handlers and static destructors,
            // which in this copy of the test process would otherwise stop the shared PostgreSQL
            // cluster.
            _exit(127);
        }
        // It names its port on its first line: "zanfray-server: serving http://127.0.0.1:PORT/v1/ ...".
        for (int i = 0; i < 500 && m_port == 0; ++i) {
            const std::string text = binaryrun::readFile(log);
            const std::size_t at = text.find("127.0.0.1:");
            // The "/v1/" after the address shows that the port was written out in full; without it
            // a half-written line could give a shortened number. The address with its colon is 10
            // characters, hence the offset.
            if (at != std::string::npos && text.find("/v1/", at) != std::string::npos) m_port = std::atoi(text.c_str() + at + 10);
            if (m_port == 0) usleep(20000);
        }
        EXPECT_NE(m_port, 0) << binaryrun::readFile(log);
    }
    // Waits for the process to end, so it no longer uses the database or its log when the test
    // removes the folder.
    ~ServerProcess() {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
    httplib::Client client() const {
        httplib::Client c("127.0.0.1", m_port);
        c.set_read_timeout(60, 0);
        return c;
    }

private:
    pid_t m_pid = -1;
    int m_port = 0;
};

// The parameter names the kind of database that both processes share.
class RecordedCampaignServers : public ::testing::TestWithParam<std::string> {};

// One player posts to a process that does not verify, and polls it until the other process has
// settled the job. A second player then posts the same replays to the other process and must be
// refused.
TEST_P(RecordedCampaignServers, APostToOneProcessIsVerifiedByAnotherAndCannotBePostedAgain) {
    const RecordedCampaign& c = recorded();
    ASSERT_EQ(c.replays.size(), 9u);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zanfray-recorded-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string db = (dir / "services.db").string();
    if (GetParam() == "postgres") {
        std::string why;
        PostgresCluster* cluster = PostgresCluster::get(why);
        if (!cluster) GTEST_SKIP() << why;
        // Replaces the SQLite path with a URL; both kinds go to the server through the same --db
        // option.
        db = cluster->freshDatabase();
    }
    {
        // The front takes requests only; the verifier process finds the job in the shared database.
        ServerProcess front(db, dir / "front.log", {"--no-verify", "--wait", "60"});
        ServerProcess verifier(db, dir / "verifier.log", {});
        json body{{"leaderboard", server::CampaignVerifier::boardOf(c.fighter)}, {"score", c.score}, {"fighter", c.fighter}};
        // The key does not exist at first; push_back turns the null value it starts as into an
        // array.
        for (const auto& f : c.replays) body["replays"].push_back(server::Tokens::encodeBase64(f));
        // Gives the new player's token, or an empty string when the player was not created.
        auto newPlayer = [&](const ServerProcess& p) {
            httplib::Result r = p.client().Post("/v1/players", "{}", "application/json");
            return r && r->status == 201 ? json::parse(r->body)["token"].get<std::string>() : std::string();
        };
        const std::string ana = newPlayer(front), bo = newPlayer(verifier);
        httplib::Result r = front.client().Post("/v1/campaigns", {{"Authorization", "Bearer " + ana}}, body.dump(), "application/json");
        ASSERT_TRUE(r);
        // Without a verifier of its own the front answers 202 and the job's route says how it ended.
        ASSERT_EQ(r->status, 202) << r->body;
        const std::string where = json::parse(r->body)["location"];
        // Up to 600 polls with 50 ms between them, 30 s of waiting besides the requests
        // themselves.
        for (int i = 0; i < 600; ++i) {
            r = front.client().Get(where.c_str(), {{"Authorization", "Bearer " + ana}});
            // Stops on a lost answer as well as on a final status; the checks after the loop tell
            // them apart.
            if (!r || r->status != 202) break;
            usleep(50000);
        }
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 201) << r->body;
        EXPECT_EQ(json::parse(r->body)["rank"], 1);
        // Another player and another process, so neither the account nor one process's memory can
        // explain the refusal: it has to come from the shared database.
        r = verifier.client().Post("/v1/campaigns", {{"Authorization", "Bearer " + bo}}, body.dump(), "application/json");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 409) << r->body;
        r = verifier.client().Get(("/v1/leaderboards/" + server::CampaignVerifier::boardOf(c.fighter)).c_str());
        ASSERT_TRUE(r);
        const json entries = json::parse(r->body)["entries"];
        // The refused post left no second entry.
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0]["score"], c.score);
        // The route counts fights from 1, so number 9 is replays[8]; the file must come back byte
        // for byte.
        r = verifier.client().Get(("/v1/campaigns/" + entries[0]["campaign"].get<std::string>() + "/replays/9").c_str());
        ASSERT_TRUE(r);
        EXPECT_EQ(r->body, std::string(c.replays[8].begin(), c.replays[8].end()));
    }
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Databases, RecordedCampaignServers, ::testing::Values("sqlite", "postgres"), databaseName);

}  // namespace
