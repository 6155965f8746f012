// Verification work spread over the server processes sharing one database.
#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>

#include "ServerFixture.h"

namespace {

using nlohmann::json;

class VerificationQueue : public ServerTest {};

TEST_P(VerificationQueue, TwoServersOnOneDatabaseBothTakeJobsAndEachJobIsAnsweredOnce) {
    // Each fight waits until both servers are playing one, so neither can take every job alone.
    std::mutex m;
    std::condition_variable cv;
    std::set<const void*> playing;
    auto meet = [&](const void* who) {
        std::unique_lock lock(m);
        playing.insert(who);
        cv.notify_all();
        cv.wait_for(lock, std::chrono::seconds(30), [&] { return playing.size() >= 2; });
    };
    startServer();
    startServer();
    engines[0]->onPlay = [&, e = engines[0].get()] { meet(e); };
    engines[1]->onPlay = [&, e = engines[1].get()] { meet(e); };

    std::vector<std::future<httplib::Result>> posts;
    std::vector<std::string> tokens;
    for (int i = 0; i < 4; ++i) tokens.push_back(newPlayer().second);
    for (int i = 0; i < 4; ++i)
        posts.push_back(std::async(std::launch::async, [&, i] {
            // All posted to the first server; the second finds them in the database.
            return send("POST", "/v1/campaigns", campaignBody(i, ladderCampaign(i)).dump(), tokens[i], 0);
        }));
    for (auto& p : posts) {
        httplib::Result r = p.get();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 201) << r->body;
    }
    EXPECT_EQ(answer(send("GET", "/v1/leaderboards/leaderboardMain?limit=10", ""))["entries"].size(), 4u);
    EXPECT_GT(engines[0]->plays, 0);
    EXPECT_GT(engines[1]->plays, 0);
    EXPECT_EQ(engines[0]->plays + engines[1]->plays, 4 * 9);  // no job played twice
}

INSTANTIATE_TEST_SUITE_P(Databases, VerificationQueue, ::testing::Values("sqlite", "postgres"), databaseName);

}  // namespace
