// The services' routes on both databases: players, boards proven by replays, achievements, and every
// refusal a client can meet (400, 401, 403, 404, 409, 413, 422, 429) with CORS on each answer.
#include <gtest/gtest.h>

#include "ServerFixture.h"
#include "server/Api.h"
#include "server/Storage.h"
#include "server/Tokens.h"

namespace {

using nlohmann::json;

// Drives a running services server over HTTP and checks the status, the JSON and the headers of
// its answers, reaching into the server's storage only where a route cannot show or do what is
// needed. Each test starts a server with startServer, registers players for their ids and tokens,
// posts campaigns built from fake fights, then reads boards and replays back through public
// routes. A second startServer within a test goes on with the same database, so players, tokens
// and waiting jobs outlive the first server. The tests are parameterised, and each runs once on
// every database listed at the end.
class Api : public ServerTest {};

// Creation needs no token: it answers with the id and the token that the later requests use. The
// name is then read back by two routes, the player's own with the token and the public one by id,
// so a rename must reach both.
TEST_P(Api, PlayersAreCreatedNamedAndRenamedAndOnlyTheirTokenHashIsKept) {
    server::ServicesServer& s = startServer();
    httplib::Result r = send("POST", "/v1/players", "");
    ASSERT_EQ(r->status, 201);
    const json created = answer(r);
    const std::string token = created["token"], player = created["player"];
    EXPECT_GE(token.size(), 40u);
    EXPECT_FALSE(created["name"].get<std::string>().empty());  // a generated name

    // The tags stay in the stored name because it is treated as plain text; a page that shows
    // names has to escape them itself.
    r = send("PATCH", "/v1/players/me", R"({"name":"  <b>Ana</b> "})", token);
    ASSERT_EQ(r->status, 200);
    EXPECT_EQ(answer(r)["name"], "<b>Ana</b>");  // plain text, kept as typed, outer spaces dropped
    EXPECT_EQ(answer(send("GET", "/v1/players/me", "", token))["name"], "<b>Ana</b>");
    EXPECT_EQ(answer(send("GET", "/v1/players/" + player, "", ""))["name"], "<b>Ana</b>");
    EXPECT_EQ(answer(send("POST", "/v1/players", R"({"name":"Björn"})"))["name"], "Björn");

    // The database holds the token's digest, never the token.
    const std::string kept = s.storage().database().withConnection([&](server::SqlConnection& c) {
        // The digest is read straight from the table, since no answer checked here carries it. The
        // same $1 placeholder has to work on both databases.
        return c.query("SELECT token_hash FROM players WHERE id = $1", {player}).at(0).text(0);
    });
    EXPECT_EQ(kept, server::Tokens::sha256(token));
}

TEST_P(Api, AVerifiedCampaignReachesItsBoardBestFirstAndItsReplaysCanBeFetched) {
    startServer();
    const auto [ana, anaToken] = newPlayer("Ana");
    const auto [bo, boToken] = newPlayer("Bo");
    const auto [cy, cyToken] = newPlayer("Cy");
    // Posts nine fights of equal length, so totals are easy to compare: 30 s a fight gives 270 s,
    // 40 s gives 360 s.
    auto post = [&](const std::string& token, int fighter, float seconds) {
        std::vector<FakeFight> fights = ladderCampaign(fighter, std::vector<float>(9, seconds));
        return send("POST", "/v1/campaigns", campaignBody(fighter, fights).dump(), token);
    };
    httplib::Result r = post(anaToken, 3, 30.0f);
    ASSERT_EQ(r->status, 201) << r->body;
    const std::string anaCampaign = answer(r)["campaign"];
    EXPECT_EQ(answer(r)["rank"], 1);
    r = post(boToken, 5, 40.0f);  // a greater total is better
    ASSERT_EQ(r->status, 201) << r->body;
    EXPECT_EQ(answer(r)["rank"], 1);
    ASSERT_EQ(post(cyToken, 14, 50.0f)->status, 201);  // fighter 14: the other board
    r = post(anaToken, 2, 20.0f);                     // below Ana's best: kept, her best stays on the board
    ASSERT_EQ(r->status, 201) << r->body;
    // Only Bo's 360 s stands before Ana's best of 270 s, so she is second. Were campaigns ranked
    // one by one, this one of 180 s would come third.
    EXPECT_EQ(answer(r)["rank"], 2);

    const json board = answer(send("GET", "/v1/leaderboards/leaderboardMain?limit=10", ""))["entries"];
    // Three campaigns were posted to this board, but a player holds one row, so Ana's two count
    // once.
    ASSERT_EQ(board.size(), 2u) << board.dump();
    EXPECT_EQ(board[0]["player"], bo);
    EXPECT_EQ(board[0]["rank"], 1);
    EXPECT_EQ(board[0]["name"], "Bo");
    EXPECT_EQ(board[0]["fighter"], 5);
    EXPECT_EQ(board[0]["score"], scoreOf(ladderCampaign(5, std::vector<float>(9, 40.0f))));
    EXPECT_EQ(board[1]["player"], ana);
    // The campaign id tells which of Ana's two is shown: the first, with the greater total, not
    // the latest.
    EXPECT_EQ(board[1]["campaign"], anaCampaign);
    EXPECT_EQ(board[1]["date"].get<std::string>().size(), 20u);  // 2026-12-26T02:30:00Z
    const json special = answer(send("GET", "/v1/leaderboards/leaderboardSpecial?limit=10", ""))["entries"];
    ASSERT_EQ(special.size(), 1u);
    EXPECT_EQ(special[0]["player"], cy);

    EXPECT_EQ(answer(send("GET", "/v1/leaderboards/leaderboardMain?limit=1", ""))["entries"].size(), 1u);
    // With a limit of 1 the plain board gives Bo's row, while around must give Ana's, still with
    // her rank on the whole board, 2, and not her place in the answer.
    const json around = answer(send("GET", "/v1/leaderboards/leaderboardMain?limit=1&around=" + ana, ""))["entries"];
    ASSERT_EQ(around.size(), 1u);
    EXPECT_EQ(around[0]["rank"], 2);
    // Cy's only campaign is on the other board, so there is nothing to centre on here and the list
    // is empty.
    EXPECT_EQ(answer(send("GET", "/v1/leaderboards/leaderboardMain?around=" + cy, ""))["entries"].size(), 0u);

    // The same arguments build the same fights again, so these files can stand for the ones Ana
    // posted. The comparison below needs ladderCampaign to give the same bytes each time.
    const std::vector<FakeFight> fights = ladderCampaign(3, std::vector<float>(9, 30.0f));
    // The route counts replays from 1 and the vector from 0, hence k - 1. No token is sent:
    // replays are public.
    for (int k = 1; k <= 9; ++k) {
        r = send("GET", "/v1/campaigns/" + anaCampaign + "/replays/" + std::to_string(k), "");
        ASSERT_EQ(r->status, 200);
        const std::vector<std::uint8_t> file = fights[k - 1].file();
        // The string is built from the iterator pair, so zero bytes in the file are compared too
        // and do not end it.
        EXPECT_EQ(r->body, std::string(file.begin(), file.end()));
        EXPECT_EQ(r->get_header_value("Content-Type"), "application/octet-stream");
    }
    EXPECT_EQ(answer(send("GET", "/v1/campaigns/" + anaCampaign, ""))["score"], scoreOf(fights));
}

// One honest campaign goes in first, then Bo tries three dishonest ones. The board is read at the
// end, so a refusal that still left a row behind would show as a second entry.
TEST_P(Api, ForgedOrReusedCampaignsNeverReachTheBoard) {
    startServer();
    const auto [ana, anaToken] = newPlayer("Ana");
    const auto [bo, boToken] = newPlayer("Bo");
    std::vector<FakeFight> fights = ladderCampaign(3);
    ASSERT_EQ(send("POST", "/v1/campaigns", campaignBody(3, fights).dump(), anaToken)->status, 201);
    // The same nine fights posted again, by another player: refused by their content.
    httplib::Result r = send("POST", "/v1/campaigns", campaignBody(3, fights).dump(), boToken);
    EXPECT_EQ(r->status, 409);
    EXPECT_EQ(answer(r)["error"], "a replay is already part of a posted campaign");

    std::vector<FakeFight> edited = ladderCampaign(4);
    // Only the played outcome changes, so the file and the claimed sum still agree with each
    // other, and only playing the fight uncovers the difference. Index 3 is reported as fight 4.
    edited[3].played.time += 0.5f;  // recorded time no longer what the fight gives
    r = send("POST", "/v1/campaigns", campaignBody(4, edited).dump(), boToken);
    EXPECT_EQ(r->status, 422);
    EXPECT_NE(answer(r)["error"].get<std::string>().find("fight 4"), std::string::npos);
    json changedFighter = campaignBody(4, ladderCampaign(4));
    // The replays remain those of fighter 4. The board is set to one that fighter 6 may post to,
    // which leaves the fighter as the thing that does not match.
    changedFighter["fighter"] = 6;
    changedFighter["leaderboard"] = "leaderboardMain";
    EXPECT_EQ(send("POST", "/v1/campaigns", changedFighter.dump(), boToken)->status, 422);

    const json board = answer(send("GET", "/v1/leaderboards/leaderboardMain?limit=100", ""))["entries"];
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0]["player"], ana);
}

// The second post, 40 after 100, is answered with 200 like the first but must not lower the stored
// value: a client may send old progress again without harm or error.
TEST_P(Api, AchievementsKeepTheirGreatestProgress) {
    startServer();
    const auto [player, token] = newPlayer();
    ASSERT_EQ(send("POST", "/v1/achievements", R"({"id":"fighterAchievement3","progress":100})", token)->status, 200);
    ASSERT_EQ(send("POST", "/v1/achievements", R"({"id":"fighterAchievement3","progress":40})", token)->status, 200);
    ASSERT_EQ(send("POST", "/v1/achievements", R"({"id":"campaignAchievement","progress":50.5})", token)->status, 200);
    const json list = answer(send("GET", "/v1/players/" + player + "/achievements", ""))["achievements"];
    ASSERT_EQ(list.size(), 2u);
    // The list comes sorted by id, not by time of posting: campaignAchievement was posted last and
    // stands first.
    EXPECT_EQ(list[0]["id"], "campaignAchievement");
    // 50.5 has an exact binary form, so it can be compared for equality after its way through JSON
    // and the database.
    EXPECT_EQ(list[0]["progress"], 50.5);
    EXPECT_EQ(list[1]["id"], "fighterAchievement3");
    EXPECT_EQ(list[1]["progress"], 100.0);
}

// The table holds requests that each get an error status. All of them go to one server, so a
// refused request must also leave it able to answer the next.
TEST_P(Api, BadRequestsAreRefusedWithTheirStatusAndReason) {
    startServer();
    const auto [player, token] = newPlayer();
    const std::string bigName = json{{"name", std::string(25, 'n')}}.dump();
    json badBase64 = campaignBody(3, ladderCampaign(3));
    // The body is still valid JSON with nine strings, so the refusal has to come from decoding the
    // third one.
    badBase64["replays"][2] = "not base64!";
    json hugeReplay = campaignBody(3, ladderCampaign(3));
    // 819200 letters A are well-formed base64 for 614400 bytes, so this replay is refused for its
    // size and not for its encoding.
    hugeReplay["replays"][0] = std::string(800 * 1024, 'A');
    // One request and the status it must get. An empty token is used for routes that need none and
    // for the 401 cases alike.
    struct Case {
        const char* method;
        std::string path;
        std::string body;
        std::string token;
        int status;
    };
    // In the raw strings \t is two characters that the JSON parser turns into a tab, so that body
    // parses and the name itself is refused. The name of three spaces is empty once trimmed. A
    // name that is too long and a body that is too long both give 413, while a name of the wrong
    // type gives 400.
    const std::vector<Case> cases = {
        {"POST", "/v1/players", "{not json", "", 400},
        {"POST", "/v1/players", R"({"name":42})", "", 400},
        {"POST", "/v1/players", R"({"name":"tab\there"})", "", 400},
        {"POST", "/v1/players", R"({"name":"   "})", "", 400},
        {"POST", "/v1/players", bigName, "", 413},
        {"POST", "/v1/players", json{{"pad", std::string(20000, 'x')}}.dump(), "", 413},
        {"PATCH", "/v1/players/me", R"({"name":"Ana"})", "", 401},
        {"PATCH", "/v1/players/me", R"({"name":"Ana"})", "wrong-token", 401},
        {"PATCH", "/v1/players/me", R"({})", token, 400},
        {"POST", "/v1/achievements", R"({"id":"fighterAchievement3","progress":100})", "", 401},
        {"POST", "/v1/achievements", R"({"id":"fighterAchievement3","progress":"all"})", token, 400},
        {"POST", "/v1/achievements", R"({"id":"fighterAchievement3","progress":101})", token, 400},
        {"POST", "/v1/achievements", R"({"id":"noSuchAchievement","progress":100})", token, 404},
        {"POST", "/v1/campaigns", campaignBody(3, ladderCampaign(3)).dump(), "", 401},
        {"POST", "/v1/campaigns", R"({"leaderboard":"leaderboardMain"})", token, 400},
        {"POST", "/v1/campaigns", badBase64.dump(), token, 400},
        {"POST", "/v1/campaigns", hugeReplay.dump(), token, 413},
        {"GET", "/v1/leaderboards/noSuchBoard", "", "", 404},
        {"GET", "/v1/leaderboards/leaderboardMain?limit=abc", "", "", 400},
        {"GET", "/v1/leaderboards/leaderboardMain?limit=0", "", "", 400},
        {"GET", "/v1/campaigns/999/replays/1", "", "", 404},
        {"GET", "/v1/campaigns/1/replays/10", "", "", 404},
        {"GET", "/v1/players/0123456789abcdef/achievements", "", "", 404},
        {"GET", "/v1/nothing", "", "", 404},
    };
    for (const Case& c : cases) {
        httplib::Result r = send(c.method, c.path, c.body, c.token);
        // A Result without a response is false, and reading its status would then be invalid, so
        // the test stops here if the connection failed.
        ASSERT_TRUE(r);
        // The body is cut to 60 characters to keep a failure message readable when the case
        // carries a whole campaign.
        const std::string what = std::string(c.method) + " " + c.path + " " + c.body.substr(0, 60);
        EXPECT_EQ(r->status, c.status) << what << ": " << r->body;
        EXPECT_TRUE(answer(r).contains("error")) << what << ": " << r->body;
        // Errors need the header as well: without it a browser hides the status and the reason
        // from the page that made the request.
        EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), "*") << what;
    }
    // Too large for any route: the whole campaign body limit is passed.
    httplib::Result r = send("POST", "/v1/campaigns", std::string(server::Api::maxCampaignBody + 10, ' '), token);
    // The body is only spaces and so not JSON either; 413 rather than 400 shows that the size is
    // judged before the parsing.
    EXPECT_EQ(r->status, 413);
}

// Browsers send a preflight without credentials, so the OPTIONS request carries no token and has
// to succeed even on routes that otherwise ask for one.
TEST_P(Api, TheBrowserBuildsPreflightIsAnsweredForEveryRoute) {
    startServer();
    httplib::Client c = client();
    for (const char* path : {"/v1/players", "/v1/players/me", "/v1/campaigns", "/v1/achievements"}) {
        httplib::Result r = c.Options(path, {{"Origin", "https://game.example"},
                                             {"Access-Control-Request-Method", "POST"},
                                             {"Access-Control-Request-Headers", "authorization, content-type"}});
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 204) << path;
        EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), "*");
        EXPECT_NE(r->get_header_value("Access-Control-Allow-Headers").find("Authorization"), std::string::npos);
        // The request asks about POST, yet the answer must name PATCH too, which renaming a player
        // needs.
        EXPECT_NE(r->get_header_value("Access-Control-Allow-Methods").find("PATCH"), std::string::npos);
    }
}

// Three separate allowances are tried: new players, requests by one player, and requests from one
// address. The last gets its own server, so the small limits of the first do not disturb it.
TEST_P(Api, TooManyRequestsFromOneAddressOrPlayerAreRefused) {
    server::ServerOptions options;
    options.createRate = 2;
    options.createBurst = 2;
    options.playerRate = 3;
    options.playerBurst = 3;
    startServer(options);
    // The two calls of newPlayer use up the creation burst of 2, so the third creation below is
    // the first to be refused.
    const auto [player, token] = newPlayer();
    newPlayer();
    httplib::Result r = send("POST", "/v1/players", "{}");
    EXPECT_EQ(r->status, 429);
    EXPECT_FALSE(r->get_header_value("Retry-After").empty());
    // The burst of 3 passes and the fourth request is refused. Creating the player did not use up
    // any of it.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(send("GET", "/v1/players/me", "", token)->status, 200);
    EXPECT_EQ(send("GET", "/v1/players/me", "", token)->status, 429);
    EXPECT_EQ(send("GET", "/v1/leaderboards/leaderboardMain", "")->status, 200);  // others go on

    server::ServerOptions strict;
    strict.addressRate = 3;
    strict.addressBurst = 3;
    startServer(strict);
    // Two routes share the address's allowance of 3, so the fourth request is refused although it
    // is only the third to this route.
    EXPECT_EQ(send("GET", "/v1/health", "", "", 1)->status, 200);
    EXPECT_EQ(send("GET", "/v1/health", "", "", 1)->status, 200);
    EXPECT_EQ(send("GET", "/v1/leaderboards/leaderboardMain", "", "", 1)->status, 200);
    r = send("GET", "/v1/health", "", "", 1);
    EXPECT_EQ(r->status, 429);
    // The text tells this refusal from the others that also answer 429.
    EXPECT_EQ(answer(r)["error"], "too many requests from this address");
}

// Changes are made directly on the storage of the running server and checked through its routes,
// so a board must show a change at the very next request.
TEST_P(Api, TheOperatorHidesDeletesAndBans) {
    server::ServicesServer& s = startServer();
    const auto [ana, anaToken] = newPlayer("Ana");
    const auto [bo, boToken] = newPlayer("Bo");
    // The totals are chosen so that Bo falls between Ana's two campaigns: 9 x 40 = 360 s, 9 x 35 =
    // 315 s, 9 x 30 = 270 s. Losing her best therefore moves Ana below Bo instead of leaving the
    // order as it was.
    const json first = answer(send("POST", "/v1/campaigns", campaignBody(3, ladderCampaign(3, std::vector<float>(9, 40))).dump(), anaToken));
    const json second = answer(send("POST", "/v1/campaigns", campaignBody(2, ladderCampaign(2, std::vector<float>(9, 30))).dump(), anaToken));
    ASSERT_EQ(send("POST", "/v1/campaigns", campaignBody(5, ladderCampaign(5, std::vector<float>(9, 35))).dump(), boToken)->status, 201);
    auto boardPlayers = [&] {
        std::vector<std::pair<std::string, std::string>> out;
        const json board = answer(send("GET", "/v1/leaderboards/leaderboardMain?limit=100", ""));
        for (const json& e : board["entries"]) out.emplace_back(e["player"], e["campaign"]);
        return out;
    };
    using Board = std::vector<std::pair<std::string, std::string>>;
    // The size is asserted first because the next line reads the second row.
    ASSERT_EQ(boardPlayers().size(), 2u);
    const std::string boCampaign = boardPlayers()[1].second;
    EXPECT_EQ(boardPlayers(), (Board{{ana, first["campaign"]}, {bo, boCampaign}}));

    // Hiding Ana's best puts her next best in its place; its replays are no longer served.
    ASSERT_TRUE(s.storage().setHidden(first["campaign"], true));
    EXPECT_EQ(boardPlayers(), (Board{{bo, boCampaign}, {ana, second["campaign"]}}));
    EXPECT_EQ(send("GET", "/v1/campaigns/" + first["campaign"].get<std::string>() + "/replays/1", "")->status, 404);
    ASSERT_TRUE(s.storage().setHidden(first["campaign"], false));
    EXPECT_EQ(boardPlayers(), (Board{{ana, first["campaign"]}, {bo, boCampaign}}));

    // A ban takes the player off the boards and refuses their token.
    ASSERT_TRUE(s.storage().setBanned(ana, true));
    EXPECT_EQ(boardPlayers(), (Board{{bo, boCampaign}}));
    // 403 and not 401: the token is still recognised, but its player is banned.
    EXPECT_EQ(send("GET", "/v1/players/me", "", anaToken)->status, 403);
    // The ban is lifted before the deletion, as a banned player would be missing from the board
    // whatever campaigns remained.
    ASSERT_TRUE(s.storage().setBanned(ana, false));
    ASSERT_TRUE(s.storage().deleteCampaign(first["campaign"]));
    EXPECT_EQ(boardPlayers(), (Board{{bo, boCampaign}, {ana, second["campaign"]}}));
    ASSERT_TRUE(s.storage().deletePlayer(bo));
    EXPECT_EQ(boardPlayers(), (Board{{ana, second["campaign"]}}));
    // An id that matches no campaign is reported as false, which lets a caller tell it from a
    // change that was made.
    EXPECT_FALSE(s.storage().setHidden("424242", true));
}

// With verify off, the server only queues the campaign and answers 202 with the place to ask for
// its result. The job waits in the database until a verifying server takes it.
TEST_P(Api, AProcessThatDoesNotVerifyAnswersWithTheJobsStatusRoute) {
    server::ServerOptions front;
    front.verify = false;
    startServer(front);
    const auto [player, token] = newPlayer();
    httplib::Result r = send("POST", "/v1/campaigns", campaignBody(3, ladderCampaign(3)).dump(), token);
    ASSERT_EQ(r->status, 202) << r->body;
    const std::string where = answer(r)["location"];
    EXPECT_EQ(r->get_header_value("Location"), where);
    EXPECT_EQ(send("GET", where, "", token)->status, 202);
    const auto [other, otherToken] = newPlayer();
    // The answer is 404 rather than 403, so it does not tell another player that the job exists.
    EXPECT_EQ(send("GET", where, "", otherToken)->status, 404);  // only its own player sees a job

    startServer();  // a verifying process on the same database takes the job
    // Asks up to 200 times with 50 ms between, about 10 s in all, and stops at the first status
    // other than 202. The request after the loop fetches the final answer, so a job that never
    // finishes fails there and does not hang the test.
    for (int i = 0; i < 200 && send("GET", where, "", token)->status == 202; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    r = send("GET", where, "", token);
    // The finished job answers 201 with a rank, as a direct post to a verifying server does.
    EXPECT_EQ(r->status, 201) << r->body;
    EXPECT_EQ(answer(r)["rank"], 1);
}

// Without this line googletest has no values to run the TEST_P bodies with. The value picks the
// database, and databaseName forms the suffix of each test's name.
INSTANTIATE_TEST_SUITE_P(Databases, Api, ::testing::Values("sqlite", "postgres"), databaseName);

}  // namespace
