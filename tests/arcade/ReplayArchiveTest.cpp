// The replays beside the ladder's times in services.db: each won slot's fight, a completed campaign sealed
// as its nine when its total is posted, and a reset that forgets the slots but keeps the sealed campaign.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/StoredKeys.h"
#include "replay/Replay.h"
#include "replay/ReplayArchive.h"
#include "tests/arcade/ArcadeFixture.h"

namespace {

/// A small replay file of a won fight of `seconds`.
std::vector<std::uint8_t> fightFile(float seconds) {
    replay::Replay r;
    r.gameVersion = "1.0.0";
    r.mode = "Arcade";
    r.winner = "player";
    r.time = seconds;
    r.frames = {{1.0f / 60.0f, 0, 0}};
    return replay::encode(r);
}

class ReplayArchiveTest : public ArcadeFixture {
protected:
    /// The nine slots of `fighter` kept, fight one lasting 11 s, fight two 12 s...
    std::vector<std::vector<std::uint8_t>> keepNine(int fighter) {
        std::vector<std::vector<std::uint8_t>> files;
        for (int i = 0; i < 9; ++i) {
            files.push_back(fightFile(11.0f + static_cast<float>(i)));
            ReplayArchive::keepSlot(fighter, StoredKeys::fightKeys[static_cast<std::size_t>(i)], files.back());
        }
        return files;
    }
    int rowsOf(const char* table) const {
        sqlite3* db = nullptr;
        int rows = -1;
        const std::string path = (std::filesystem::path(dataDir) / "services.db").string();
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* q = nullptr;
            const std::string sql = std::string("SELECT COUNT(*) FROM ") + table;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW)
                rows = sqlite3_column_int(q, 0);
            sqlite3_finalize(q);
        }
        sqlite3_close_v2(db);
        return rows;
    }
};

TEST_F(ReplayArchiveTest, SlotsAreKeptInTheServicesFileAndSealedOnceAsACampaign) {
    EXPECT_FALSE(ReplayArchive::sealCampaign(3)) << "nothing to seal yet";
    const auto files = keepNine(3);
    ReplayArchive::keepSlot(3, "Complete", fightFile(1.0f));  // no slot of the ladder: ignored
    EXPECT_EQ(ReplayArchive::slot(3, "FightFive"), files[4]);
    EXPECT_FALSE(ReplayArchive::slot(4, "FightFive")) << "another fighter's ladder";

    const auto id = ReplayArchive::sealCampaign(3);
    ASSERT_TRUE(id);
    EXPECT_EQ(ReplayArchive::sealCampaign(3), id) << "the same nine sealed twice";
    EXPECT_EQ(ReplayArchive::campaign(*id), files);
    EXPECT_FALSE(ReplayArchive::campaign(*id + 100));

    // Committed to the file: another connection (the next run) reads them.
    ReplayArchive::close();
    EXPECT_EQ(rowsOf("replay_slots"), 9);
    EXPECT_EQ(rowsOf("replay_campaign_fights"), 9);
    EXPECT_EQ(ReplayArchive::slot(3, "FightNine"), files[8]);

    // A slot won again is another campaign.
    ReplayArchive::keepSlot(3, "FightNine", fightFile(9.0f));
    const auto second = ReplayArchive::sealCampaign(3);
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *id);
    EXPECT_EQ(ReplayArchive::campaigns(), (std::vector<std::int64_t>{*second, *id}));
}

TEST_F(ReplayArchiveTest, ACompletedLadderIsSealedAndAResetKeepsIt) {
    seedComplete(5);
    store->setInt("campaigncomplete", 1);  // the completion panel was left before
    const auto files = keepNine(5);
    enter();
    const std::vector<std::int64_t> sealed = ReplayArchive::campaigns();
    ASSERT_EQ(sealed.size(), 1u) << "the posted total's nine fights";
    // The ladder shown again seals nothing new.
    enter();
    EXPECT_EQ(ReplayArchive::campaigns(), sealed);

    ASSERT_TRUE(tap("restartbtn"));
    ASSERT_TRUE(tap("ResetYES"));
    for (const char* key : StoredKeys::fightKeys) EXPECT_FALSE(ReplayArchive::slot(5, key)) << key;
    EXPECT_EQ(ReplayArchive::campaign(sealed.front()), files);
}

TEST_F(ReplayArchiveTest, ALadderCompletedWithoutItsReplaysSealsNothing) {
    seedComplete(5);
    ReplayArchive::keepSlot(5, "FightOne", fightFile(10.0f));
    enter();
    EXPECT_TRUE(ReplayArchive::campaigns().empty());
    EXPECT_EQ(store->getFloat("bestscore"), 90.0f) << "the total is posted all the same";
}

}  // namespace
