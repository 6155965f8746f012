// The local services client: records that outlast a restart, a damaged file moved aside, and its screens.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "arcade/GameServicesClient.h"
#include "arcade/LocalGameServices.h"
#include "arcade/PlayServices.h"
#include "arcade/ServicesScreens.h"
#include "engine/GameObject.h"
#include "engine/UI.h"
#include "tests/support/BinaryRun.h"
#include "tests/support/GameTestState.h"
#include "tests/support/MatchFixture.h"

namespace fs = std::filesystem;

namespace {

// For calls whose answer the test doesn't look at; those tests judge by the records read back
// afterwards.
void noop(bool) {}

// A signed-in client over `dir`, as the game's start leaves it.
std::unique_ptr<LocalGameServices> signedIn(const std::string& dir) {
    auto client = std::make_unique<LocalGameServices>(dir);
    // Reports made while signed out are refused, so this has to come before the first one.
    client->signIn(noop);
    return client;
}

std::vector<fs::path> asideCopies(const std::string& dir) {
    std::vector<fs::path> out;
    // rfind with position 0 matches only at the start of the name, so services.db itself isn't
    // counted. Directory order is unspecified, so callers check that there is exactly one copy
    // before they use the first.
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("services.db.corrupt-", 0) == 0) out.push_back(e.path());
    return out;
}

// Gives each test its own data directory and settings store. The client's file is reached both
// through the client and directly by path, which lets a test damage or edit it behind the client's
// back.
class LocalGameServicesTest : public ::testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, so no test runs without its
    // directory.
    void SetUp() override { ASSERT_TRUE(gametest::open(data, "zanfray-services")); }
    void TearDown() override { gametest::close(data); }
    std::string file() const { return data.path + "/services.db"; }
    gametest::DataDir data;
};

TEST_F(LocalGameServicesTest, ScoresAndUnlocksOutlastARestart) {
    // The chosen fighter is read from the settings when a score is kept: index 3 comes back below
    // as "NiaRo".
    data.store->setInt("ArcadeFighterChoose", 3);
    {
        // The inner block destroys this client before the second one is made, so what the second
        // reads can only have come from the file.
        auto client = signedIn(data.path);
        bool ok = false;
        // The flag is checked on the very next line, so the local client has to answer before
        // reportScore returns.
        client->reportScore(90000, "leaderboardMain", [&](bool s) { ok = s; });
        EXPECT_TRUE(ok);
        client->reportScore(120500, "leaderboardMain", noop);
        client->reportScore(70000, "leaderboardSpecial", noop);
        client->reportAchievement("fighterAchievement3", 100.0, noop);
        client->reportAchievement("campaignAchievement", 40.0, noop);
    }
    // This client is never signed in: reading records doesn't need it, only reporting does.
    auto client = std::make_unique<LocalGameServices>(data.path);
    EXPECT_EQ(client->filePath(), file());
    const auto main = client->scores("leaderboardMain");
    ASSERT_EQ(main.size(), 2u);
    EXPECT_EQ(main[0].score, 120500) << "greatest first";
    EXPECT_EQ(main[1].score, 90000);
    EXPECT_EQ(main[0].fighter, "NiaRo");
    // Twenty characters is the length of a UTC stamp such as 2020-01-02T03:04:05Z: ten for the
    // date, the T, eight for the time and the Z.
    EXPECT_EQ(main[0].submitted.size(), 20u);
    // 120500 was reported after 90000, so here the latest row is also the greatest. The
    // leaderboard screen test below tells the two apart.
    EXPECT_EQ(client->latestScore("leaderboardMain"), main[0].id);
    EXPECT_EQ(client->scores("leaderboardSpecial").size(), 1u);
    const auto unlocks = client->achievements();
    // Fatal, because at() below would throw on a missing id.
    ASSERT_EQ(unlocks.count("fighterAchievement3"), 1u);
    EXPECT_FALSE(unlocks.at("fighterAchievement3").unlocked.empty());
    EXPECT_DOUBLE_EQ(unlocks.at("campaignAchievement").progress, 40.0);
    EXPECT_TRUE(unlocks.at("campaignAchievement").unlocked.empty()) << "40% is not unlocked";
}

TEST_F(LocalGameServicesTest, ProgressNeverGoesBackAndTheFirstUnlockStays) {
    auto client = signedIn(data.path);
    client->reportAchievement("campaignAchievementSpecial", 100.0, noop);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    // The stamp is set far in the past by a second connection. Reports made within the same second
    // would carry equal stamps, and a rewritten unlock time would then go unnoticed.
    sqlite3_exec(db, "UPDATE achievements SET unlocked = '2020-01-02T03:04:05Z'", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // Two ways to spoil the row: 10 after 100 must not lower the progress, and another 100 must
    // not stamp a new unlock time.
    client->reportAchievement("campaignAchievementSpecial", 10.0, noop);
    client->reportAchievement("campaignAchievementSpecial", 100.0, noop);
    const auto a = client->achievements().at("campaignAchievementSpecial");
    EXPECT_DOUBLE_EQ(a.progress, 100.0);
    EXPECT_EQ(a.unlocked, "2020-01-02T03:04:05Z");
}

TEST_F(LocalGameServicesTest, WhatTheClientRefusesIsNotKept) {
    auto client = std::make_unique<LocalGameServices>(data.path);
    // Starts as true, so the first check fails unless the callback really runs and says false.
    bool ok = true;
    client->reportScore(5, "leaderboardMain", [&](bool s) { ok = s; });
    EXPECT_FALSE(ok) << "signed out";
    client->signIn(noop);
    // A board id that holds SQL text is turned down like any other unknown board.
    client->reportScore(5, "leaderboard'); DROP TABLE scores; --", [&](bool s) { ok = s; });
    EXPECT_FALSE(ok) << "no such board";
    // The fighters' achievements run from 0 to 14, so 15 is the first id past the end.
    client->reportAchievement("fighterAchievement15", 100.0, [&](bool s) { ok = s; });
    EXPECT_FALSE(ok) << "no such achievement";
    // NaN compares false with everything, so a plain range test such as progress < 0 || progress >
    // 100 would let it through.
    client->reportAchievement("fighterAchievement2", std::nan(""), [&](bool s) { ok = s; });
    EXPECT_FALSE(ok);
    // A refusal must leave no trace: neither the scores nor the achievements hold a row after the
    // four refused reports.
    EXPECT_TRUE(client->scores("leaderboardMain").empty());
    EXPECT_TRUE(client->achievements().empty());
}

TEST_F(LocalGameServicesTest, ADamagedFileIsMovedAsideWithOneLogLineAndFreshRecordsStart) {
    const struct {
        const char* what;
        std::string content;  // written as services.db; empty: a table of another shape
    } cases[] = {
        {"not a database", std::string(4096, 'x')},
        {"a database of another shape", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a new directory, since the counts of copies and log lines below would
        // otherwise add up over the cases. The fixture's own SetUp has already run once, hence the
        // TearDown first.
        TearDown();
        SetUp();
        if (c.content.empty()) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
            // A sound SQLite file whose scores table has only the column "who". It opens without
            // error, so the client can find out only by looking at the table's shape.
            sqlite3_exec(db, "CREATE TABLE scores (who TEXT); INSERT INTO scores VALUES ('kept')", nullptr, nullptr,
                         nullptr);
            sqlite3_close(db);
        } else {
            binaryrun::writeFile(file(), c.content);
        }
        // Taken before the client touches the file, for the byte-by-byte comparison with the copy.
        const std::string before = binaryrun::readFile(file());

        auto client = signedIn(data.path);
        // The same call that meets the damage must still be kept, in a new file under the old
        // name.
        client->reportScore(1000, "leaderboardMain", noop);
        EXPECT_EQ(client->scores("leaderboardMain").size(), 1u);

        const auto copies = asideCopies(data.path);
        ASSERT_EQ(copies.size(), 1u);
        if (c.content.empty()) {
            // What the file held is still there to read.
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(copies[0].c_str(), &db), SQLITE_OK);
            std::vector<std::string> rows;
            // Lists the copy's tables and then the old rows. Had the client created its own tables
            // in the file before moving it, their names would show up here as extra entries.
            sqlite3_exec(
                db, "SELECT name FROM sqlite_master WHERE type = 'table' UNION ALL SELECT who FROM scores",
                [](void* out, int, char** values, char**) {
                    static_cast<std::vector<std::string>*>(out)->push_back(values[0]);
                    // Zero tells sqlite3_exec to go on to the next row; anything else would stop
                    // it.
                    return 0;
                },
                &rows, nullptr);
            sqlite3_close(db);
            EXPECT_EQ(rows, (std::vector<std::string>{"scores", "kept"})) << "nothing was added or lost";
        } else {
            EXPECT_TRUE(binaryrun::readFile(copies[0]) == before) << "the damaged file is kept as it was";
        }
        std::ifstream trace(data.tracePath);
        int lines = 0;
        // Counts only log events that name the file. The sign-in, the report and the read together
        // may add just one, so the damage isn't announced again at each use.
        for (std::string l; std::getline(trace, l);)
            if (l.find("\"ev\":\"log\"") != std::string::npos && l.find("services.db") != std::string::npos) ++lines;
        EXPECT_EQ(lines, 1);
    }
}

TEST_F(LocalGameServicesTest, TheShippedClientKeepsItsRecordsBesideTheSettings) {
    // Clears any client set earlier, so that the one found after start() is the one that start()
    // chose by itself.
    GameServicesClient::setPlatform(nullptr);
    PlayServices services;
    services.start();
    ASSERT_NE(GameServicesClient::active(), nullptr);
    PlayServices::putscore("leaderboardMain", 4321);
    // Opened over the test's data directory: finding 4321 there shows that the shipped client uses
    // the same place without being told.
    auto reopened = std::make_unique<LocalGameServices>(data.path);
    ASSERT_EQ(reopened->scores("leaderboardMain").size(), 1u);
    EXPECT_EQ(reopened->scores("leaderboardMain")[0].score, 4321);
}

TEST(ServicesScreensText, TotalsAndDates) {
    const struct {
        long long ms;
        const char* text;
    } cases[] = {{250, "0:00.250"}, {73370, "1:13.370"}, {0, "0:00.000"}, {3600000, "60:00.000"}, {-1500, "-0:01.500"}};
    // Milliseconds become minutes, seconds and three decimals: 73370 is 1 minute and 13370 ms, so
    // "1:13.370". Minutes don't roll over into hours, which makes 3600000 "60:00.000", and a minus
    // sign goes in front of the whole text.
    for (const auto& c : cases) EXPECT_EQ(ServicesScreens::totalText(c.ms), c.text);
    EXPECT_EQ(ServicesScreens::dateText("2026-12-24T05:40:00Z"), "2026-12-24");
    EXPECT_EQ(ServicesScreens::dateText(""), "");
}

class ServicesScreensTest : public MatchFixture {};

TEST_F(ServicesScreensTest, TheLeaderboardsListBothBoardsGreatestFirstWithTheLatestHighlighted) {
    auto client = signedIn(dataDir);
    // The fighter is stored with each record as it is made, so changing the setting between
    // reports gives the two boards different names: 14 is Zebrun, 2 is RoxBel.
    store->setInt("ArcadeFighterChoose", 14);
    client->reportScore(200000, "leaderboardSpecial", noop);
    store->setInt("ArcadeFighterChoose", 2);
    client->reportScore(90000, "leaderboardMain", noop);
    client->reportScore(95500, "leaderboardMain", noop);
    // Reported last but only second best: sorted, the board reads 95500, 91000, 90000. So the
    // highlight must follow the latest report to row 1, not the top score.
    client->reportScore(91000, "leaderboardMain", noop);
    ServicesScreens::showLeaderboards(engine->world(), *client);
    frames(1);
    auto text = [&](const std::string& name) { return object(name)->getComponent<engine::Text>()->text; };
    EXPECT_EQ(text("leaderboardMainRow0Total"), "1:35.500");
    EXPECT_EQ(text("leaderboardMainRow1Total"), "1:31.000");
    EXPECT_EQ(text("leaderboardMainRow2Fighter"), "RoxBel");
    EXPECT_EQ(text("leaderboardSpecialRow0Fighter"), "Zebrun");
    auto colour = [&](const std::string& name) { return object(name)->getComponent<engine::Image>()->color; };
    // Colours are only compared with each other, so the palette can change without breaking the
    // test.
    EXPECT_NE(colour("leaderboardMainRow1").r, colour("leaderboardMainRow0").r) << "the latest row stands out";
    EXPECT_EQ(colour("leaderboardMainRow0").r, colour("leaderboardMainRow2").r);

    ASSERT_TRUE(tap("closeServices"));
    frames(1);
    EXPECT_EQ(object("servicesOverlay"), nullptr);
}

TEST_F(ServicesScreensTest, TheAchievementsShowEveryOneLockedOrUnlockedWithItsPortrait) {
    auto client = signedIn(dataDir);
    client->reportAchievement("fighterAchievement3", 100.0, noop);
    client->reportAchievement("campaignAchievement", 100.0, noop);
    ServicesScreens::showAchievements(engine->world(), *client);
    frames(1);
    auto text = [&](const std::string& name) { return object(name)->getComponent<engine::Text>()->text; };
    // Only the start is compared, up to the "20" of the year, because the rest is the day of the
    // run. Fighter tiles put the date on a second line, the campaign ones on the same line.
    EXPECT_EQ(text("fighterAchievement3State").rfind("Unlocked\n20", 0), 0u) << text("fighterAchievement3State");
    EXPECT_EQ(text("fighterAchievement4State"), "Locked");
    EXPECT_EQ(text("campaignAchievementSpecialState"), "Locked");
    EXPECT_EQ(text("campaignAchievementState").rfind("Unlocked 20", 0), 0u);
    for (int i = 0; i < 15; ++i) {
        auto* portrait = object("fighterAchievement" + std::to_string(i) + "Portrait")->getComponent<engine::Image>();
        // Locked fighters need a portrait too. Fatal, since the name is read through the sprite
        // below.
        ASSERT_TRUE(portrait->sprite);
    }
    EXPECT_EQ(object("fighterAchievement14Portrait")->getComponent<engine::Image>()->sprite->name(), "Zebrun");
    // Opening the other screen replaces this one.
    ServicesScreens::showLeaderboards(engine->world(), *client);
    frames(1);
    EXPECT_EQ(object("achievementsPanel"), nullptr);
    EXPECT_NE(object("leaderboardsPanel"), nullptr);
}

}  // namespace
