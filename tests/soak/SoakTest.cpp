// Many unattended matches in one process: the bot against the computer at every difficulty, with
// different seeds and fighter pairs. Every match must come to an end with a winner, the bot must let go
// of the controls, and the process must not grow from match to match.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Trace.h"

#include "tests/soak/BotFixture.h"

namespace {

struct Difficulty {
    const char* name;
    const char* mode;
    const char* fight;
};

// Normal mode (mid range 2, close range 1) and one ladder fight of each arcade level 0, 1, 2.
const Difficulty kDifficulties[] = {
    {"normal", "Normal", ""},
    {"arcade level 0", "Arcade", "FightOne"},
    {"arcade level 1", "Arcade", "FightFive"},
    {"arcade level 2", "Arcade", "FightEight"},
};

// Pairs cover the thrown specials, both held-weapon fighters (3, 8) and the special fighter (14).
const int kPairs[][2] = {{0, 1},  {3, 7}, {14, 5},  {9, 8}, {12, 13},
                         {6, 10}, {4, 2}, {11, 14}, {8, 3}, {5, 12}};

// Matches per difficulty; ZANFRAY_SOAK_MATCHES overrides it for a longer run.
int matchesPerDifficulty() {
    if (const char* env = std::getenv("ZANFRAY_SOAK_MATCHES")) {
        const int n = std::atoi(env);
        if (n > 0) return n;
    }
    return 40;
}

// Under AddressSanitizer the resident size also follows its quarantine of freed blocks (up to 256 MB), so
// the sanitized run only reports it; LeakSanitizer reports lost blocks exactly at exit there, and the plain
// build holds the resident size to this bound.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCheckResidentSize = false;
#else
constexpr bool kCheckResidentSize = true;
#endif
constexpr long kGrowthAllowedKb = 4 * 1024;

long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

class SoakTest : public BotFixture {
protected:
    void SetUp() override {
        BotFixture::SetUp();
        // Hundreds of thousands of events would only slow the soak down; nothing here reads them.
        engine::Trace::close();
    }
};

TEST_F(SoakTest, EveryMatchEndsWithAWinnerAndMemoryStaysFlat) {
    const int perDifficulty = matchesPerDifficulty();
    std::vector<BotMatch> matches;
    for (int round = 0; round < perDifficulty; ++round) {
        for (size_t d = 0; d < std::size(kDifficulties); ++d) {
            const int* pair = kPairs[(round * std::size(kDifficulties) + d) % std::size(kPairs)];
            const std::uint64_t seed = 7919u * static_cast<std::uint64_t>(round + 1) + 104729u * d;
            matches.push_back({kDifficulties[d].mode, kDifficulties[d].fight, pair[0], pair[1], seed});
        }
    }

    // Pictures are made once per background and fighter and then kept: load every set-up of the list once
    // first, so that growth between the measures is what matches leave behind, not art made on first use.
    for (const BotMatch& m : matches) {
        seedMatch(m);
        build();
        frames(3);
    }

    std::map<std::string, int> wins;
    std::map<std::string, int> losses;
    long afterSecond = 0;
    for (size_t i = 0; i < matches.size(); ++i) {
        const BotMatch& m = matches[i];
        const Difficulty& level = kDifficulties[i % std::size(kDifficulties)];
        SCOPED_TRACE(std::string(level.name) + ", fighters " + std::to_string(m.player) + " vs " +
                     std::to_string(m.opponent) + ", seed " + std::to_string(m.seed));
        const BotMatchResult r = play(m);
        EXPECT_TRUE(r.ended) << "no end panel after " << r.seconds << " s";
        EXPECT_TRUE(r.winner == "player" || r.winner == "ai") << "winner '" << r.winner << "'";
        EXPECT_EQ(r.fingersLeftDown, 0) << "the bot still holds controls after the end";
        (r.winner == "player" ? wins : losses)[level.name]++;
        if (i == 1) afterSecond = residentKb();
    }
    const long afterLast = residentKb();
    for (const Difficulty& level : kDifficulties)
        std::printf("[ soak     ] %-15s bot won %d, lost %d\n", level.name, wins[level.name],
                    losses[level.name]);
    std::printf("[ soak     ] resident %ld kB after match 2, %ld kB after match %zu\n", afterSecond,
                afterLast, matches.size());

    // The plan must be able to both win and lose, or it does not play the game.
    int totalWins = 0, totalLosses = 0;
    for (const auto& [name, n] : wins) totalWins += n;
    for (const auto& [name, n] : losses) totalLosses += n;
    EXPECT_GT(totalWins, 0);
    EXPECT_GT(totalLosses, 0);
    if (kCheckResidentSize) {
        EXPECT_LT(afterLast - afterSecond, kGrowthAllowedKb) << "the process grew from match 2 to the last match";
    }
}

}  // namespace
