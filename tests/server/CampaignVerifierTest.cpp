// The rules a posted campaign meets before its total reaches a board, each forgery refused with its reason.
#include <gtest/gtest.h>

#include <functional>

#include "ServerFixture.h"
#include "server/CampaignVerifier.h"

namespace {

// Checks the campaign verifier alone, with a fake engine in place of the real game and no server
// or storage. claimOf turns fake fights into the claim an honest client would send: the fighter's
// board (14 has its own), the sum of the times and the nine files. The tests pass such claims as
// they are or spoil one thing in them, then look at the verdict and at how many fights the engine
// played.
server::CampaignClaim claimOf(int fighter, const std::vector<FakeFight>& fights) {
    server::CampaignClaim claim{fighter == 14 ? "leaderboardSpecial" : "leaderboardMain", fighter, scoreOf(fights), {}};
    for (const FakeFight& f : fights) claim.replays.push_back(f.file());
    return claim;
}

TEST(CampaignVerifier, NineWonLadderFightsWithTheirOwnTimesPassForEveryFighter) {
    FakeReplayEngine engine;
    server::CampaignVerifier verifier(engine);
    // One verifier judges all fifteen claims, so nothing kept from one campaign may affect the
    // next. The engine's count of 135 shows that each fight is played exactly once.
    for (int fighter = 0; fighter < 15; ++fighter) {
        const server::Verdict v = verifier.verify(claimOf(fighter, ladderCampaign(fighter)));
        EXPECT_TRUE(v.ok) << "fighter " << fighter << ": " << v.error;
        EXPECT_EQ(v.hashes.size(), 9u);
    }
    EXPECT_EQ(engine.plays, 15 * 9);
}

TEST(CampaignVerifier, TheScoreIsTheSingleSumInLadderOrderTruncatedToMilliseconds) {
    // In single precision the eight short fights vanish beside the long first one (16777.216 s): the
    // total stays 16777216 ms, where a sum in double precision would give 16777219.
    FakeReplayEngine engine;
    server::CampaignVerifier verifier(engine);
    // Floats near 16777 lie 1/512 s apart, so adding 0.0004 s, less than half a step, changes
    // nothing. The first time is stored as 16777.216796875. Order matters too: with the short
    // fights added first, their 0.0032 s would count and the total would be about 16777220 ms.
    const std::vector<float> times = {16777.216f, 0.0004f, 0.0004f, 0.0004f, 0.0004f,
                                      0.0004f,    0.0004f, 0.0004f, 0.0004f};
    server::CampaignClaim claim = claimOf(3, ladderCampaign(3, times));
    // The wrong scores are what other methods would give: 16777219 from a double sum, 16777217
    // from rounding 16777216.8 instead of truncating it. The claim has to match to the
    // millisecond.
    for (const std::int64_t score : {16777216, 16777219, 16777217}) {
        claim.score = score;
        EXPECT_EQ(verifier.verify(claim).ok, score == 16777216) << score;
    }
    // 0.2509 s in all is 250 ms: truncated, not rounded.
    claim = claimOf(3, ladderCampaign(3, {0.2509f, 1e-9f, 1e-9f, 1e-9f, 1e-9f, 1e-9f, 1e-9f, 1e-9f, 1e-9f}));
    // The eight times of 1e-9 s are too small to change 0.2509 in single precision, so the product
    // is about 250.9, and rounding would give 251.
    claim.score = 250;
    EXPECT_TRUE(verifier.verify(claim).ok) << verifier.verify(claim).error;
}

struct Forgery {
    const char* what;
    // Gets the claim and its fights and may change either. In a fight, recorded is what the file
    // states and played is what the engine then gives. Changes to claim.replays would be lost,
    // because the test builds the files again afterwards.
    std::function<void(server::CampaignClaim&, std::vector<FakeFight>&)> forge;
    int status;
    const char* reason;  // a part of the refusal's text
};

// Indexes count from 0 and reasons from 1, so spoiling f[4] must be reported as fight 5. A claim
// of the wrong shape gives 400, a repeated replay 409 and a claim its fights do not bear out 422.
TEST(CampaignVerifier, EveryForgeryIsRefusedWithItsReason) {
    const std::vector<Forgery> forgeries = {
        {"an edited replay whose fight ends otherwise when played",
         [](auto&, auto& f) { f[4].played.winner = "ai"; }, 422, "fight 5 is not won when played"},
        {"a changed time in a replay (the score follows it)",
         [](auto& c, auto& f) {
             // The claimed score is updated as well, so the sum agrees with the files and only
             // playing the fight can expose the longer time.
             f[2].recorded.time += 1.0f;
             c.score = scoreOf(f);
         },
         422, "fight 3 does not end at its recorded time"},
        {"a time one bit off the played one",
         [](auto& c, auto& f) {
             // nextafter moves the time by the smallest step a float can take: the times must be
             // equal, with no tolerance.
             f[0].recorded.time = std::nextafter(f[0].recorded.time, 100.0f);
             c.score = scoreOf(f);
         },
         422, "fight 1 does not end at its recorded time"},
        {"a different fighter claimed", [](auto& c, auto&) { c.fighter = 4; }, 422, "fought by another fighter"},
        {"a replay of another fighter among the nine",
         [](auto&, auto& f) { f[6].recorded.fighter = 5; }, 422, "fight 7 was fought by another fighter"},
        {"two fights swapped", [](auto&, auto& f) { std::swap(f[1], f[2]); }, 422, "fight 2 is not the ladder's"},
        {"a fight against another opponent",
         [](auto&, auto& f) { f[8].recorded.opponent = 12; }, 422, "fight 9 was against another opponent"},
        {"a fight in another arena", [](auto&, auto& f) { f[3].recorded.background += 1; }, 422, "another arena"},
        {"a lost fight", [](auto&, auto& f) { f[5].recorded.winner = "ai"; }, 422, "fight 6 is not a win"},
        {"a one-against-one fight", [](auto&, auto& f) { f[0].recorded.mode = "Normal"; }, 422, "not an arcade fight"},
        {"a wrong sum", [](auto& c, auto&) { c.score += 1000; }, 422, "not the sum of the nine fight times"},
        {"a fight that never ends when played",
         [](auto&, auto& f) { f[7].played.finished = false; }, 422, "fight 8 does not reach its end"},
        {"the same replay twice", [](auto&, auto& f) { f[1] = f[0]; }, 409, "fight 2 repeats a replay"},
        {"the other board", [](auto& c, auto&) { c.leaderboard = "leaderboardSpecial"; }, 422, "go to leaderboardMain"},
        {"eight replays", [](auto&, auto& f) { f.pop_back(); }, 400, "nine replays"},
        {"no such fighter", [](auto& c, auto&) { c.fighter = 15; }, 400, "no such fighter"},
    };
    for (const Forgery& forgery : forgeries) {
        // A new engine and verifier for each forgery keep one case from influencing another.
        FakeReplayEngine engine;
        server::CampaignVerifier verifier(engine);
        std::vector<FakeFight> fights = ladderCampaign(3);
        server::CampaignClaim claim = claimOf(3, fights);
        forgery.forge(claim, fights);
        // The files made before the forgery are dropped and written again from the changed fights.
        // The score is left alone, so a forgery that should pass the sum check has to set it
        // itself.
        claim.replays.clear();
        for (const FakeFight& f : fights) claim.replays.push_back(f.file());
        const server::Verdict v = verifier.verify(claim);
        EXPECT_FALSE(v.ok) << forgery.what;
        EXPECT_EQ(v.status, forgery.status) << forgery.what << ": " << v.error;
        EXPECT_NE(v.error.find(forgery.reason), std::string::npos) << forgery.what << ": " << v.error;
    }
}

TEST(CampaignVerifier, ADamagedFileIsRefusedBeforeAnyFightIsPlayed) {
    FakeReplayEngine engine;
    server::CampaignVerifier verifier(engine);
    server::CampaignClaim claim = claimOf(14, ladderCampaign(14));
    // The last file is the damaged one. If each file were read just before its fight, eight fights
    // would have been played by then, so a count of 0 shows that all nine are read first.
    claim.replays[8] = {'x', 'y'};
    const server::Verdict v = verifier.verify(claim);
    EXPECT_EQ(v.status, 422);
    EXPECT_EQ(v.error, "fight 9: not a replay file");
    EXPECT_EQ(engine.plays, 0);
}

}  // namespace
