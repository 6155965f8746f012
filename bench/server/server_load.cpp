// Load for zanfray-server's benchmarks (bench/server/run.sh).
//   server_load serve --db DB [--port P] [--threads N]   a server whose replays are stand-ins that verify
//                                                         at once, so the figures are HTTP and database work
//   server_load load --ports P[,P...] --posters N --seconds S
//                                                         N players posting campaigns at once, over and over
//   server_load seed --ports P --players N                N players with a campaign each on the main board
#include <httplib.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>
#include <vector>

#include "arcade/ArcadeManager.h"
#include "arcade/LadderTable.h"
#include "data/StoredKeys.h"
#include "match/GameManager.h"
#include "server/ServicesServer.h"
#include "server/Tokens.h"

namespace {

using Clock = std::chrono::steady_clock;

// "standin FIGHTER SLOT TIMEBITS NONCE": an arcade win of the ladder's fight SLOT, of that length.
class StandInReplays : public server::ReplayEngine {
public:
    // The trailing nonce is never read, so two files that differ only there give the same header.
    // A short or non-numeric file fails the same test as a wrong first word.
    std::optional<server::FightHeader> read(std::span<const std::uint8_t> file, std::string& error) override {
        std::istringstream in(std::string(file.begin(), file.end()));
        std::string magic;
        int fighter = 0, slot = 0;
        std::uint32_t bits = 0;
        // The slot is held to 0..8 because it indexes the ladder and fightKeys just below. The
        // fighter number is not checked here.
        if (!(in >> magic >> fighter >> slot >> bits) || magic != "standin" || slot < 0 || slot > 8) {
            error = "not a stand-in replay";
            return std::nullopt;
        }
        // Opponent, arena and key are looked up from the fighter and slot, so the text need not
        // carry them. The time is rebuilt from its bits and equals the poster's float exactly.
        return server::FightHeader{StoredKeys::arcade, fighter, LadderTable::opponent(fighter, slot),
                                   GameManager::arcadeBackground(slot, fighter == 14),
                                   StoredKeys::fightKeys[static_cast<std::size_t>(slot)], "player",
                                   std::bit_cast<float>(bits)};
    }
    // Nothing is simulated: the verdict rests on read() alone, and the time comes straight from
    // the header. An unreadable file gives a failed replay carrying read()'s error.
    server::FightReplay play(std::span<const std::uint8_t> file) override {
        std::string error;
        const auto h = read(file, error);
        return h ? server::FightReplay{true, "player", h->time, {}} : server::FightReplay{false, {}, 0.0f, error};
    }
};

// The first match wins. The loop stops one short of the end so that a value always follows, hence
// a flag given last without one yields the fallback.
std::string arg(const std::vector<std::string>& args, const std::string& name, const std::string& fallback) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == name) return args[i + 1];
    return fallback;
}

// "8787,8788" gives {8787, 8788}. std::stoi throws on a piece that does not start with a number,
// such as the gap in "1,,2".
std::vector<int> ports(const std::string& list) {
    std::vector<int> out;
    std::stringstream in(list);
    for (std::string p; std::getline(in, p, ',');) out.push_back(std::stoi(p));
    return out;
}

// Builds one campaign of nine wins, slots 0 to 8, all of the same length. The text must keep the
// field order StandInReplays::read() parses.
std::string campaignBody(const std::string& nonce, int fighter, float seconds) {
    nlohmann::json replays = nlohmann::json::array();
    float total = 0.0f;
    for (int k = 0; k < 9; ++k) {
        // The length travels as the float's bit pattern, so no decimal rounding creeps in: 20.0f
        // is written as 1101004800. The nonce makes the files of different campaigns differ.
        const std::string file = "standin " + std::to_string(fighter) + " " + std::to_string(k) + " " +
                                 std::to_string(std::bit_cast<std::uint32_t>(seconds)) + " " + nonce;
        replays.push_back(server::Tokens::encodeBase64(std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size())));
        // Added fight by fight in float, so the score carries the rounding of a running sum.
        total += seconds;
    }
    return nlohmann::json{{"leaderboard", fighter == 14 ? "leaderboardSpecial" : "leaderboardMain"},
                          {"score", ArcadeManager::milliseconds(total)},
                          {"fighter", fighter},
                          {"replays", replays}}
        .dump();
}

// Sixteen threads share one counter. Each token lands at its player's own index, so the vector
// needs no lock, and a player whose request failed keeps an empty token.
std::vector<std::string> newPlayers(const std::vector<int>& to, int count) {
    std::vector<std::string> tokens(static_cast<std::size_t>(count));
    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 16; ++t)
        threads.emplace_back([&] {
            // The fetch-and-increment hands each index to one thread. The counter runs past count
            // as the threads finish, which is harmless because the value is tested before use.
            for (int i; (i = next++) < count;) {
                httplib::Client c("127.0.0.1", to[static_cast<std::size_t>(i) % to.size()]);
                auto r = c.Post("/v1/players", "{}", "application/json");
                if (r && r->status == 201) tokens[static_cast<std::size_t>(i)] = nlohmann::json::parse(r->body)["token"];
            }
        });
    for (auto& t : threads) t.join();
    return tokens;
}

int serve(const std::vector<std::string>& args) {
    server::ServerOptions o;
    o.database = arg(args, "--db", "");
    o.port = std::stoi(arg(args, "--port", "0"));
    o.threads = std::stoi(arg(args, "--threads", "128"));
    o.addressRate = o.addressBurst = o.playerRate = o.playerBurst = 1e9;
    o.createRate = o.createBurst = o.postRate = o.postBurst = 1e9;
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocked before the server and the stopper thread exist, because new threads inherit the
    // mask. Otherwise a signal could end the process instead of waiting for sigwait.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    server::ServicesServer s(o, std::make_unique<StandInReplays>());
    std::string error;
    if (!s.open(error)) {
        std::cerr << "server_load: " << error << "\n";
        return 1;
    }
    // std::endl flushes, so a script reading this through a pipe gets the port at once.
    std::cout << "port " << s.port() << std::endl;
    std::thread stopper([&] {
        int sig = 0;
        sigwait(&signals, &sig);
        s.stop();
    });
    s.run();
    stopper.join();
    return 0;
}

int seed(const std::vector<std::string>& args) {
    const std::vector<int> to = ports(arg(args, "--ports", "8787"));
    const int count = std::stoi(arg(args, "--players", "1000"));
    const std::vector<std::string> tokens = newPlayers(to, count);
    std::atomic<int> next{0}, posted{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 16; ++t)
        threads.emplace_back([&] {
            for (int i; (i = next++) < count;) {
                httplib::Client c("127.0.0.1", to[static_cast<std::size_t>(i) % to.size()]);
                httplib::Headers h{{"Authorization", "Bearer " + tokens[static_cast<std::size_t>(i)]}};
                // Player 1000 gets fighter 6 and fights of 10.3 s (1000 % 997 = 3). Fighters stay
                // within 0..13, which keeps every campaign on leaderboardMain.
                auto r = c.Post("/v1/campaigns", h, campaignBody("seed" + std::to_string(i), i % 14, 10.0f + i % 997 / 10.0f), "application/json");
                // Only 201 counts here, while load() takes 202 as well. One campaign short makes
                // seed() return 1.
                if (r && r->status == 201) ++posted;
            }
        });
    for (auto& t : threads) t.join();
    std::cout << "seeded " << posted << " campaigns\n";
    return posted == count ? 0 : 1;
}

// Players are created and threads started before the clock runs, so neither is in the figures.
int load(const std::vector<std::string>& args) {
    const std::vector<int> to = ports(arg(args, "--ports", "8787"));
    const int posters = std::stoi(arg(args, "--posters", "1000"));
    const double seconds = std::stod(arg(args, "--seconds", "10"));
    const std::vector<std::string> tokens = newPlayers(to, posters);
    std::atomic<bool> go{false};
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(posters));
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    // Gives the current time, not the deadline; the deadline is stopAt.
    const auto end = [&] { return Clock::now(); };
    Clock::time_point stopAt;
    for (int i = 0; i < posters; ++i)
        threads.emplace_back([&, i] {
            while (!go) std::this_thread::yield();
            httplib::Headers h{{"Authorization", "Bearer " + tokens[static_cast<std::size_t>(i)]}};
            // The deadline is tested only between posts, so a post already under way finishes and
            // the measured time can exceed --seconds.
            for (int n = 0; end() < stopAt; ++n) {
                // One connection a post, as a player posting a finished campaign opens one.
                httplib::Client c("127.0.0.1", to[static_cast<std::size_t>(i + n) % to.size()]);
                c.set_tcp_nodelay(true);
                c.set_read_timeout(60, 0);
                const std::string body = campaignBody(std::to_string(i) + "-" + std::to_string(n), i % 14, 20.0f + n % 50);
                // Taken after the body is built but before the client connects, so connecting is
                // part of the latency.
                const auto start = Clock::now();
                auto r = c.Post("/v1/campaigns", h, body, "application/json");
                if (!r || (r->status != 201 && r->status != 202)) {
                    ++failures;
                    // A failed post leaves no latency, so it is missing from both the rate and the
                    // percentiles.
                    continue;
                }
                latencies[static_cast<std::size_t>(i)].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
        });
    // stopAt is a plain variable: it must be set before go, whose atomic store makes it visible to
    // the waiting threads.
    stopAt = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    const auto started = Clock::now();
    go = true;
    for (auto& t : threads) t.join();
    const double took = std::chrono::duration<double>(Clock::now() - started).count();
    std::vector<double> all;
    for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    // Takes the sample at index p * size, rounded down: with 5 samples p50 reads index 2, the
    // third. No samples give 0.
    auto pct = [&](double p) { return all.empty() ? 0.0 : all[std::min(all.size() - 1, static_cast<std::size_t>(p * all.size()))]; };
    std::printf("posts %zu in %.1f s: %.0f/s, p50 %.1f ms, p99 %.1f ms, failures %d\n", all.size(), took,
                all.size() / took, pct(0.50), pct(0.99), failures.load());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Without this, writing to a connection the other side has closed would kill the process
    // instead of returning an error.
    signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::string mode = args.empty() ? "" : args[0];
    if (mode == "serve") return serve(args);
    if (mode == "seed") return seed(args);
    if (mode == "load") return load(args);
    std::cerr << "usage: server_load serve|seed|load ... (see bench/server/run.sh)\n";
    return 2;
}
