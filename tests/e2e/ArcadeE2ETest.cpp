// A whole campaign by the real binary: eight fights already won, the last one played by the autoplay bot
// from the ladder screen, then back to the ladder for the completion, the reports and the best score.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Store.h"
#include "tests/support/BinaryRun.h"
#include "tests/support/TraceLines.h"


namespace {

using binaryrun::readFile;

using tracelines::findFrom;
using tracelines::has;
using tracelines::lines;

class ArcadeE2ETest : public binaryrun::GameRunTest {
protected:

    int play(const std::string& script) {
        return GameRunTest::play(script, {"--scene", "ArcadeScene", "--seed", "11", "--autoplay"});
    }
};

TEST_F(ArcadeE2ETest, TheLastFightOfACampaignIsWonAndTheLadderCompletes) {
    {
        // The first fight is left to play: its opponent is the ladder's gentlest.
        engine::Store seed(dataDir.string());
        seed.setString("ArcadeOrNormal", "Arcade");
        seed.setInt("ArcadeFighterChoose", 3);
        seed.setInt("ArcadeChosen", 1);
        seed.setInt("tutorial", 1);
        seed.setString("CustomAdPlayed", "Yes");
        seed.setString("SoundOFFON", "ON");
        for (const char* key : {"FightTwo", "FightThree", "FightFour", "FightFive", "FightSix", "FightSeven",
                                "FightEight", "FightNine"})
            seed.setFloat(key, 30.0f);
    }
    std::string script =
        "expect-scene ArcadeScene\n"
        "frames 2\n"
        "tap playbtn\n"
        "until-scene GameScene 5\n";
    // The bot fights (and retries a lost fight by itself); the next-fight button appears only after a win.
    for (int i = 0; i < 400; ++i) script += "wait 1\ntry tap arcadenextbtn\n";
    script += "expect-scene ArcadeScene\nframes 2\nquit\n";

    const int code = play(script);
    const std::vector<std::string> trace = lines(readFile(root / "trace.jsonl"));
    ASSERT_EQ(code, 0) << readFile(root / "err.txt");

    // The ladder: fight one is next, its opponent stored, the match loaded.
    long at = findFrom(trace, 0, {"\"ev\":\"scene\"", "\"name\":\"ArcadeScene\""});
    ASSERT_GE(at, 0);
    ASSERT_GE(at = findFrom(trace, at, {"\"ev\":\"play\"", "\"clip\":\"normal\""}), 0);
    ASSERT_GE(at = findFrom(trace, at, {"\"key\":\"FightNumber\"", "\"value\":\"FightOne\""}), 0);
    ASSERT_GE(at = findFrom(trace, at, {"\"key\":\"ArcadeOponent\"", "\"value\":11"}), 0);
    ASSERT_GE(at = findFrom(trace, at, {"\"ev\":\"scene\"", "\"name\":\"GameScene\""}), 0);
    // The fight, until the player wins it; a lost one stores 0 and is fought again.
    long won = -1;
    for (long from = at; won < 0;) {
        const long end = findFrom(trace, from, {"\"ev\":\"match\"", "\"phase\":\"end\""});
        ASSERT_GE(end, 0) << "no fight was won";
        if (has(trace[static_cast<std::size_t>(end)], "\"winner\":\"player\"")) won = end;
        from = end + 1;
    }
    ASSERT_GE(at = findFrom(trace, won - 3, {"\"key\":\"FightOne\"", "\"type\":\"float\""}), 0);
    EXPECT_FALSE(has(trace[static_cast<std::size_t>(at)], "\"value\":0}")) << trace[static_cast<std::size_t>(at)];
    ASSERT_GE(at = findFrom(trace, at, {"\"input\"", "\"target\":\"arcadenextbtn\""}), 0);
    // Back on the ladder: complete, reported in order, the best score stored, the win music.
    ASSERT_GE(at = findFrom(trace, at, {"\"ev\":\"scene\"", "\"name\":\"ArcadeScene\""}), 0);
    const long back = at;
    ASSERT_GE(at = findFrom(trace, at, {"\"services\"", "\"op\":\"initialize\""}), 0);
    ASSERT_GE(at = findFrom(trace, at, {"\"services\"", "\"op\":\"activate\""}), 0);
    ASSERT_GE(at = findFrom(trace, at, {"\"services\"", "\"op\":\"reportAchievement\"", "\"id\":\"campaignAchievement\""}), 0);
    ASSERT_GE(at = findFrom(trace, at, {"\"services\"", "\"op\":\"reportAchievement\"", "\"id\":\"fighterAchievement3\""}), 0);
    // The total is written down as unsent, kept by the services, struck off, and only then the best moves on.
    ASSERT_GE(at = findFrom(trace, at, {"\"key\":\"UnsentScores\"", "\"value\":\"leaderboardMain\\u0009"}), 0);
    ASSERT_GE(at = findFrom(trace, at, {"\"services\"", "\"op\":\"isSignedIn\"", "\"user\":\"local\""}), 0);
    ASSERT_GE(at = findFrom(trace, at, {"\"services\"", "\"op\":\"reportScore\"", "\"id\":\"leaderboardMain\"",
                                        "\"result\":\"kept\""}),
              0);
    const long reported = at;
    ASSERT_GE(at = findFrom(trace, at, {"\"key\":\"UnsentScores\"", "\"value\":\"\""}), 0);
    ASSERT_GE(at = findFrom(trace, at, {"\"key\":\"bestscore\""}), 0);
    ASSERT_GE(findFrom(trace, back, {"\"ev\":\"play\"", "\"clip\":\"win\"", "\"loop\":true"}), 0);

    // What the store and the services' records hold afterwards.
    engine::Store after(dataDir.string());
    const float total = after.getFloat("FightOne") + 8 * 30.0f;
    EXPECT_GT(after.getFloat("FightOne"), 0.0f);
    EXPECT_FLOAT_EQ(after.getFloat("bestscore"), total);
    const std::string scoreLine = trace[static_cast<std::size_t>(reported)];
    EXPECT_TRUE(has(scoreLine, "\"score\":" + std::to_string(static_cast<int>(total * 1000.0f)))) << scoreLine;

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((dataDir / "services.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT score, fighter FROM scores WHERE board = 'leaderboardMain'", -1, &s,
                                 nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int64(s, 0), static_cast<long long>(total * 1000.0f));
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)), "NiaRo");
    sqlite3_finalize(s);
    sqlite3_close(db);
}

}  // namespace
