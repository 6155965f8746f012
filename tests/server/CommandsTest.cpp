// zanfray-server's own command line: its usage, the operator's commands and the offline replay check.
#include <gtest/gtest.h>

#include <unistd.h>

#include "server/Storage.h"
#include "server/Tokens.h"
#include "tests/support/BinaryRun.h"

namespace {

namespace fs = std::filesystem;

// Runs the real zanfray-server program as a separate process and judges it by its exit code, its
// output and what it leaves in the database file. Each test gets an empty directory that holds the
// database and the captured output. Tests fill the database through Storage, run commands on it,
// then open it again to see the effect.
class Commands : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's files. A
        // directory left by an earlier process with the same id is removed first.
        dir = fs::temp_directory_path() / ("zanfray-server-commands-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        db = (dir / "services.db").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    /// Runs zanfray-server with `args`; its exit code, standard output in `out`.
    int run(std::vector<std::string> args) {
        // The program's path goes in front of its arguments. args is a copy, so the caller's list
        // stays as it was.
        args.insert(args.begin(), ZANFRAY_SERVER_BINARY);
        const int rc = binaryrun::run(args, dir / "out.txt", dir / "err.txt");
        out = binaryrun::readFile(dir / "out.txt");
        err = binaryrun::readFile(dir / "err.txt");
        return rc;
    }

    fs::path dir;
    // out and err hold the latest run only, so check them before the next call of run.
    std::string db, out, err;
};

// A posted campaign of `player`, put on the board the way the verifier does.
std::string post(server::Storage& storage, const std::string& player, std::int64_t score) {
    std::vector<server::Blob> files;
    std::vector<std::string> hashes;
    for (int k = 0; k < 9; ++k) {
        // Player, score and index make each text, and so each hash, different:
        // "aaaa000000000001300000-0" is the first. The texts need not be replays, because no
        // verifier reads them here.
        const std::string text = player + std::to_string(score) + "-" + std::to_string(k);
        files.emplace_back(text.begin(), text.end());
        hashes.push_back(server::Tokens::sha256(text));
    }
    storage.enqueue(server::Job{0, player, "leaderboardMain", 3, score, files});
    // The job is claimed and completed before post returns, so the queue is empty again when the
    // next campaign is added.
    const std::optional<server::Job> job = storage.claim("test", 1000);
    return storage.complete(*job, hashes).campaign;
}

TEST_F(Commands, TheOperatorListsHidesDeletesAndBans) {
    std::string ana, cheat;
    {
        // The block ends the test's own use of the database before the program opens the same
        // file.
        auto storage = server::Storage::open(db);
        storage->createPlayer({"aaaa000000000001", "Ana", false, 1}, "hash-a");
        storage->createPlayer({"bbbb000000000002", "Cheat", false, 2}, "hash-b");
        ana = post(*storage, "aaaa000000000001", 300000);
        cheat = post(*storage, "bbbb000000000002", 900000);
    }
    ASSERT_EQ(run({"admin", "--db", db, "players"}), 0) << err;
    EXPECT_NE(out.find("aaaa000000000001"), std::string::npos);
    EXPECT_NE(out.find("Cheat"), std::string::npos);
    ASSERT_EQ(run({"admin", "--db", db, "campaigns", "--player", "bbbb000000000002"}), 0) << err;
    EXPECT_NE(out.find("900000"), std::string::npos);
    // Ana's score must be missing, which shows that --player filters the list.
    EXPECT_EQ(out.find("300000"), std::string::npos);

    EXPECT_EQ(run({"admin", "--db", db, "hide", cheat}), 0) << err;
    EXPECT_EQ(run({"admin", "--db", db, "ban", "bbbb000000000002"}), 0) << err;
    EXPECT_EQ(run({"admin", "--db", db, "delete", ana}), 0) << err;
    {
        // The storage is opened again to read what the other process wrote. The board is empty for
        // two reasons: Ana's campaign is deleted, and the other one is hidden and its player
        // banned.
        auto storage = server::Storage::open(db);
        EXPECT_TRUE(storage->board("leaderboardMain", 10, 0).empty());
        EXPECT_TRUE(storage->player("bbbb000000000002")->banned);
        EXPECT_FALSE(storage->replay(ana, 0));
    }
    // Exit code 1 means a well-formed command that found nothing to act on; 2 means a missing
    // argument or a database that is not there.
    EXPECT_EQ(run({"admin", "--db", db, "unhide", "999"}), 1);
    EXPECT_NE(err.find("no such campaign"), std::string::npos);
    EXPECT_EQ(run({"admin", "--db", db, "ban"}), 2);
    EXPECT_EQ(run({"admin", "--db", (dir / "none.db").string(), "players"}), 2);
    EXPECT_FALSE(fs::exists(dir / "none.db"));  // a mistyped path creates nothing
}

TEST_F(Commands, UsageAndTheOfflineCheckAnswerWithTheirExitCodes) {
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_NE(out.find("--tls-cert"), std::string::npos);
    EXPECT_NE(out.find("verify FILE"), std::string::npos);
    EXPECT_EQ(run({"--listen", "nowhere"}), 2);
    EXPECT_NE(err.find("--listen takes HOST:PORT"), std::string::npos);
    EXPECT_EQ(run({"--tls-cert", "c.pem"}), 2);
    binaryrun::writeFile(dir / "damaged.replay", "not a replay at all");
    // The first file is refused, yet the second is still reported: one bad file does not end the
    // check, and the exit code 1 covers them all.
    EXPECT_EQ(run({"verify", (dir / "damaged.replay").string(), (dir / "missing.replay").string()}), 1);
    EXPECT_NE(out.find("damaged.replay: refused"), std::string::npos) << out;
    EXPECT_NE(out.find("missing.replay: cannot be read"), std::string::npos) << out;
    EXPECT_EQ(run({"verify"}), 2);
}

}  // namespace
