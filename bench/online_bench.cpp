// One posted total end to end from the game's side: the report kept with its outbox row in services.db,
// sent off the main thread, answered, handed back at a frame and struck off; against its floor, the same
// SQLite commit and the same POST made straight with libcurl, one after the other, to the same responder.
#include <benchmark/benchmark.h>

#include "bench/support/BenchStore.h"

#include <curl/curl.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "arcade/GameServicesClient.h"
#include "arcade/OnlineGameServices.h"
#include "arcade/PlayServices.h"
#include "engine/Engine.h"
#include "engine/Store.h"
#include "tests/support/FakeHttpServer.h"

namespace {

// Nine replay files of a 60 s fight's size class.
std::vector<std::vector<std::uint8_t>> nineFights() {
    // 6000 bytes take 8000 characters in base64, the length of each replay string in
    // BM_FloorCommitAndPost.
    return std::vector<std::vector<std::uint8_t>>(9, std::vector<std::uint8_t>(6000, 0x5A));
}

// Registering a player yields an id and a token; any other path gets the campaign reply, so both
// benchmarks receive the same answer to their posts.
FakeHttpServer::Answer answer(const FakeHttpServer::Request& r) {
    if (r.path == "/v1/players") return {201, R"({"player":"b0","token":"t","name":"Bench"})", {}, false};
    return {201, R"({"campaign":"1","rank":1})", {}, false};
}

// Registration is finished before timing starts. An iteration then covers handing in one score and
// running frames until nothing is waiting.
void BM_PostedTotalEndToEnd(benchmark::State& state) {
    FakeHttpServer server(answer);
    bench::BenchDir dir;
    engine::Store store(dir.path());
    engine::Store::setCurrent(&store);
    engine::EngineConfig config;
    config.headless = true;
    auto engine = std::make_unique<engine::Engine>(config);
    engine->init();
    // A static hook that ignores its argument and supplies the same nine fights each time, keeping
    // the payload constant.
    OnlineGameServices::campaignReplays = [](int) { return std::optional(nineFights()); };
    auto owned = std::make_unique<OnlineGameServices>(server.url());
    // Ownership moves away on the next line, so this plain pointer is kept for polling; it must
    // not be used once the platform is replaced.
    OnlineGameServices* client = owned.get();
    GameServicesClient::setPlatform(std::move(owned));
    PlayServices services;
    services.start();
    while (client->playerId().empty()) engine->runFrame(1.0f / 60.0f);
    int score = 1000;
    for (auto _ : state) {
        // The score rises with each iteration, 1001 first, so every report is a new best.
        // Completion is noticed only between frames, so the time includes the frame in progress.
        PlayServices::putscore("leaderboardMain", ++score);
        while (client->waiting() > 0) engine->runFrame(1.0f / 60.0f);
    }
    // The client goes first, then the hook, the engine and the store pointer, all while the local
    // store, directory and server still exist.
    GameServicesClient::setPlatform(nullptr);
    OnlineGameServices::campaignReplays = nullptr;
    engine.reset();
    engine::Store::setCurrent(nullptr);
}
BENCHMARK(BM_PostedTotalEndToEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

// libcurl takes any other return value as a write error and, without a callback, would print the
// reply to standard output.
size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

void BM_FloorCommitAndPost(benchmark::State& state) {
    FakeHttpServer server(answer);
    bench::BenchDir dir;
    sqlite3* db = nullptr;
    sqlite3_open((dir.path() + "/floor.db").c_str(), &db);
    // FULL makes SQLite sync the write-ahead log at every commit, and an INSERT outside a
    // transaction commits by itself, so each iteration pays for one durable write.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; CREATE TABLE t (score INTEGER, body TEXT)",
                 nullptr, nullptr, nullptr);
    // Built once outside the loop: nine strings of 8000 characters, about 72 kB, with a comma
    // before each but the first.
    std::string body = R"({"leaderboard":"leaderboardMain","score":1,"fighter":3,"replays":[)";
    for (int k = 0; k < 9; ++k) body += std::string(k ? "," : "") + "\"" + std::string(8000, 'W') + "\"";
    body += "]}";
    // One handle serves all iterations, which lets libcurl reuse an open connection.
    CURL* curl = curl_easy_init();
    const std::string url = server.url() + "/v1/campaigns";
    int score = 0;
    for (auto _ : state) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?1, ?2)", -1, &s, nullptr);
        sqlite3_bind_int(s, 1, ++score);
        // SQLITE_STATIC means no copy is made, so body must stay unchanged until the statement is
        // finalized.
        sqlite3_bind_text(s, 2, body.c_str(), -1, SQLITE_STATIC);
        sqlite3_step(s);
        sqlite3_finalize(s);
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        // This also turns the request into a POST. libcurl keeps only the pointer, so body has to
        // outlive the transfer.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
        curl_easy_perform(curl);
    }
    curl_easy_cleanup(curl);
    sqlite3_close(db);
}
BENCHMARK(BM_FloorCommitAndPost)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
