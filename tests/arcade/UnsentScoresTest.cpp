// A campaign total reaches the services' records whatever fails on the way: a game that dies before the
// client keeps it, a locked or read-only services file; the next start completes it, once.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "arcade/LocalGameServices.h"
#include "arcade/PlayServices.h"
#include "arcade/ServicesScreens.h"
#include "engine/Store.h"
#include "tests/arcade/ArcadeFixture.h"

namespace fs = std::filesystem;

namespace {

void noop(bool) {}

/// Makes a file, or a folder and the game's databases in it, unwritable while it lives, for root too (the
/// immutable attribute).
class ReadOnly {
public:
    explicit ReadOnly(const fs::path& path) : m_paths{path} {
        if (fs::is_directory(path))
            for (const auto& e : fs::directory_iterator(path))
                if (e.path().filename().string().find(".db") != std::string::npos) m_paths.push_back(e.path());
        apply(true);
    }
    ~ReadOnly() { apply(false); }
    /// True when the first path can be written no more.
    bool holds() const {
        const bool folder = fs::is_directory(m_paths[0]);
        const fs::path probe = folder ? m_paths[0] / "probe" : m_paths[0];
        std::ofstream out(probe, std::ios::app);
        const bool refused = !out;
        if (!refused && folder) {
            out.close();
            fs::remove(probe);
        }
        return refused;
    }

private:
    void apply(bool on) {
        // The mode first when locking and last when unlocking: an immutable file's mode cannot change.
        for (const fs::path& p : m_paths) {
            std::error_code ec;
            if (on) fs::permissions(p, kWrite, fs::perm_options::remove, ec);
            if (geteuid() == 0) {
                const std::string cmd = std::string("chattr ") + (on ? "+i" : "-i") + " '" + p.string() + "' 2>/dev/null";
                [[maybe_unused]] const int rc = std::system(cmd.c_str());
            }
            if (!on) fs::permissions(p, kWrite, fs::perm_options::add, ec);
        }
    }
    static constexpr fs::perms kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    std::vector<fs::path> m_paths;
};

/// Rows of the services' file for a board, read by a connection of the test's own.
std::vector<long long> rowsOf(const std::string& dir, const std::string& board) {
    std::vector<long long> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((dir + "/services.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT score FROM scores WHERE board = ?1", -1, &s, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(s, 1, board.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(s) == SQLITE_ROW) out.push_back(sqlite3_column_int64(s, 0));
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

class UnsentScoresTest : public ArcadeFixture {
protected:
    /// The shipped client from now on, as a later start of the game has it.
    void restartWithTheLocalClient() { GameServicesClient::setPlatform(std::make_unique<LocalGameServices>()); }
    std::vector<std::string> serviceEvents(const std::string& op) const {
        std::vector<std::string> out;
        for (const std::string& l : traced("services"))
            if (field(l, "op") == op) out.push_back(l);
        return out;
    }
};

TEST_F(UnsentScoresTest, ATotalNotKeptWhenTheLadderCompletedIsKeptOnceAtTheNextStart) {
    const struct {
        const char* what;
        bool dies;      // the game dies before the client answers
        bool readOnly;  // services.db cannot be written
    } cases[] = {
        {"the game dies between the best score and the services' record", true, false},
        {"services.db is read-only", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        seedComplete(3);
        std::unique_ptr<ReadOnly> readOnly;
        if (c.dies) {
            fake->signedIn = true;
            fake->answers = false;
        } else {
            // Records made before the folder became read-only.
            LocalGameServices before(dataDir);
            before.signIn(noop);
            before.reportScore(50000, "leaderboardMain", noop);
            restartWithTheLocalClient();
            readOnly = std::make_unique<ReadOnly>(dataDir + "/services.db");
            ASSERT_TRUE(readOnly->holds());
        }
        enter();
        EXPECT_FLOAT_EQ(store->getFloat("bestscore"), 90.0f);
        if (c.readOnly) {
            std::vector<std::string> reports;
            for (const std::string& l : serviceEvents("reportScore"))
                if (l.find("\"score\":90000") != std::string::npos) reports.push_back(l);
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(field(reports[0], "result"), "failed");
            EXPECT_NE(field(reports[0], "why").find("read-only"), std::string::npos) << reports[0];
            readOnly.reset();
        }

        // The next start, with nothing in the way: the total is kept, and no later visit keeps it again.
        restartWithTheLocalClient();
        enter();
        enter();
        std::vector<long long> expected{90000};
        if (c.readOnly) expected.push_back(50000);
        std::vector<long long> rows = rowsOf(dataDir, "leaderboardMain");
        std::sort(rows.rbegin(), rows.rend());
        EXPECT_EQ(rows, expected);
        EXPECT_TRUE(PlayServices::unsent().empty());
    }
}

TEST_F(UnsentScoresTest, ALockedFileFailsTheReportWithItsReasonAndTheTotalWaitsForTheNextStart) {
    restartWithTheLocalClient();
    store->setInt("ArcadeFighterChoose", 6);
    PlayServices services;
    services.start();
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open((dataDir + "/services.db").c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    PlayServices::putscore("leaderboardMain", 123456);
    const std::vector<std::string> failed = serviceEvents("reportScore");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(field(failed[0], "result"), "failed");
    EXPECT_EQ(field(failed[0], "why"), "database is locked");
    EXPECT_EQ(PlayServices::unsent().size(), 1u);

    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    store->setInt("ArcadeFighterChoose", 0);  // another campaign fighter chosen since: the record keeps the first
    services.start();
    const std::vector<std::string> all = serviceEvents("reportScore");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(field(all[1], "result"), "kept");
    EXPECT_EQ(field(all[1], "fighter"), "FenZuIr");
    EXPECT_EQ(rowsOf(dataDir, "leaderboardMain"), std::vector<long long>{123456});
    EXPECT_TRUE(PlayServices::unsent().empty());
}

TEST_F(UnsentScoresTest, ATotalKeptButNotStruckOffBeforeAKillIsNotRecordedTwice) {
    restartWithTheLocalClient();
    PlayServices services;
    services.start();
    PlayServices::putscore("leaderboardSpecial", 77000);
    // As a kill leaves it after the services' commit and before the unsent list was written again.
    store->setString("UnsentScores", "leaderboardSpecial\t77000\t14\n");
    services.start();
    EXPECT_EQ(rowsOf(dataDir, "leaderboardSpecial"), std::vector<long long>{77000});
    EXPECT_TRUE(PlayServices::unsent().empty());
}

TEST_F(UnsentScoresTest, ADamagedUnsentListKeepsItsGoodLinesAndSaysSoOnce) {
    store->setString("UnsentScores", "leaderboardMain\t9000\t2\nnonsense\nleaderboardMain\tx\t2\n"
                                     "leaderboardMain\t1\t99\n\nleaderboardSpecial\t5\t14\n");
    const std::vector<GameServicesClient::ScoreReport> kept = PlayServices::unsent();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].score, 9000);
    EXPECT_EQ(kept[1].board, "leaderboardSpecial");
    PlayServices::unsent();
    int lines = 0;
    for (const std::string& l : traced("log"))
        if (l.find("UnsentScores") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
}

TEST_F(UnsentScoresTest, WithAReadOnlyDataFolderTheScreensShowWhatServicesDbHoldsAndTheLogSaysWhy) {
    {
        LocalGameServices before(dataDir);
        before.signIn(noop);
        store->setInt("ArcadeFighterChoose", 2);
        before.reportScore(95500, "leaderboardMain", noop);
        before.reportAchievement("fighterAchievement2", 100.0, noop);
    }
    ReadOnly readOnly(dataDir);
    ASSERT_TRUE(readOnly.holds());
    // The game's start over that folder: its settings cannot be written either.
    engine::Store::setCurrent(nullptr);
    auto settings = std::make_unique<engine::Store>(dataDir);
    engine::Store::setCurrent(settings.get());
    LocalGameServices client;
    client.initialize({});
    client.signIn(noop);
    ServicesScreens::showLeaderboards(engine->world(), client);
    frames(1);
    EXPECT_EQ(object("leaderboardMainRow0Total")->getComponent<engine::Text>()->text, "1:35.500");
    EXPECT_EQ(object("leaderboardMainRow0Fighter")->getComponent<engine::Text>()->text, "RoxBel");
    EXPECT_EQ(client.achievements().count("fighterAchievement2"), 1u);

    std::vector<std::string> said;
    for (const std::string& l : traced("log"))
        if (l.find("services.db") != std::string::npos) said.push_back(l);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("cannot write " + dataDir + "/services.db"), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("read-only"), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("the 2 records it holds are shown"), std::string::npos) << said[0];
    engine::Store::setCurrent(store);
}

}  // namespace
