// zanfray-server: the game services (players, boards proven by replays, achievements) over HTTP.
#include <pthread.h>
#include <signal.h>

#include <bit>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <thread>

#include "arcade/LadderTable.h"
#include "server/Admin.h"
#include "server/CampaignVerifier.h"
#include "server/ReplayEngine.h"
#include "server/ServerOptions.h"
#include "server/ServicesServer.h"

namespace {

// Checks replay files one by one: prints what each records and how it ends when played again.
int verifyFiles(const std::vector<std::string>& files) {
    // The exit status is 2 for a wrong call, 1 when a file or the campaign fails, and 0 when
    // everything is verified.
    if (files.empty()) {
        std::cerr << "zanfray-server: verify needs a replay file\n";
        return 2;
    }
    std::unique_ptr<server::ReplayEngine> engine = server::ReplayEngine::game();
    int failures = 0;
    server::CampaignClaim campaign;
    std::vector<float> times;
    for (const std::string& name : files) {
        std::ifstream in(name, std::ios::binary);
        if (!in) {
            std::cout << name << ": cannot be read\n";
            // A bad file does not end the run: the rest are still checked, but the count rules out
            // the campaign check and makes the exit status 1.
            ++failures;
            continue;
        }
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        // The header holds what the file claims; `play` below produces the result it is measured
        // against.
        const std::optional<server::FightHeader> h = engine->read(bytes, error);
        if (!h) {
            std::cout << name << ": refused: " << error << "\n";
            ++failures;
            continue;
        }
        // Nine significant digits are enough to tell any two different floats apart, so times that
        // print alike are the same value.
        std::printf("%s: %s fight %s, fighter %d against %d, arena %d, recorded %s in %.9g s\n", name.c_str(),
                    h->mode.c_str(), h->fightKey.empty() ? "-" : h->fightKey.c_str(), h->fighter, h->opponent,
                    h->background, h->winner.c_str(), static_cast<double>(h->time));
        const server::FightReplay played = engine->play(bytes);
        // The times must agree bit for bit, so a difference in the last binary digit refuses the
        // file. An unfinished replay is refused even when its winner and time agree.
        const bool same = played.error.empty() && played.finished && played.winner == h->winner &&
                          std::bit_cast<std::uint32_t>(played.time) == std::bit_cast<std::uint32_t>(h->time);
        if (!played.error.empty())
            std::printf("%s: refused: %s\n", name.c_str(), played.error.c_str());
        else
            std::printf("%s: played again: %s%s in %.9g s: %s\n", name.c_str(), played.finished ? "" : "unfinished, ",
                        played.winner.c_str(), static_cast<double>(played.time), same ? "verified" : "refused");
        if (!same) ++failures;
        // Overwritten by each file, so the campaign claims the fighter of the last one. Replays
        // and times are appended together and keep the order of the command line.
        campaign.fighter = h->fighter;
        campaign.replays.push_back(bytes);
        times.push_back(h->time);
    }
    // Nine fights are also checked as one campaign, with the score they give.
    if (files.size() == server::CampaignVerifier::fights && failures == 0) {
        // No player's claim exists here, so the board and the score are worked out from the
        // replays and then put through the same kind of claim that a posted campaign makes.
        campaign.leaderboard = server::CampaignVerifier::boardOf(campaign.fighter);
        campaign.score = server::CampaignVerifier::scoreOf(times);
        const server::Verdict v = server::CampaignVerifier(*engine).check(campaign);
        std::printf("campaign: fighter %d, %s, score %lld: %s%s\n", campaign.fighter, campaign.leaderboard.c_str(),
                    static_cast<long long>(campaign.score), v.ok ? "verified" : "refused: ", v.error.c_str());
        if (!v.ok) ++failures;
    }
    return failures == 0 ? 0 : 1;
}

// The nine opponents of `fighter`'s ladder, fight one first.
int printLadder(const std::vector<std::string>& args) {
    // One or two digits are the only form that reaches `stoi`, which therefore can neither throw
    // nor overflow. "7" and "07" both give 7; "+3", "300" and a missing argument give -1.
    const int fighter = args.size() == 1 && !args[0].empty() && args[0].size() < 3 &&
                                args[0].find_first_not_of("0123456789") == std::string::npos
                            ? std::stoi(args[0])
                            : -1;
    const LadderTable::Row* row = LadderTable::row(fighter);
    if (!row) {
        std::cerr << "zanfray-server: ladder takes a fighter 0..14\n";
        return 2;
    }
    // The space goes before each number but the first, so the line has none at its end.
    for (std::size_t k = 0; k < row->size(); ++k) std::cout << (k ? " " : "") << (*row)[k];
    std::cout << "\n";
    return 0;
}

// Runs until a signal arrives or listening ends by itself. The exit status is 2 for bad options, 1
// when the services cannot open, and 0 after help or an orderly stop.
int serve(const std::vector<std::string>& args) {
    // Looked for before parsing, so help is shown even beside options that would be refused.
    for (const std::string& a : args)
        if (a == "--help") {
            std::cout << server::ServerOptions::usage();
            return 0;
        }
    std::string error;
    const std::optional<server::ServerOptions> options = server::ServerOptions::parse(args, error);
    if (!options) {
        std::cerr << "zanfray-server: " << error << "\n" << server::ServerOptions::usage();
        return 2;
    }
    // SIGINT and SIGTERM end the serving loop from a thread of their own.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Must come before any thread is started, because threads inherit the mask. A thread with
    // these signals unblocked could receive one and end the process at once, past the orderly stop
    // below.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Writing to a connection the client has closed raises SIGPIPE, which by default ends the
    // process; ignored, the write just fails.
    signal(SIGPIPE, SIG_IGN);

    server::ServicesServer services(*options);
    if (!services.open(error)) {
        std::cerr << "zanfray-server: " << error << "\n";
        return 1;
    }
    const std::string where = options->databaseLocation();
    // A location with "://" is shown only as a word, since a database URL can contain a password.
    // A file path is printed as it stands.
    std::cout << "zanfray-server: serving " << (options->tlsCert.empty() ? "http" : "https") << "://" << options->host
              << ":" << services.port() << "/v1/ (database: "
              << (where.find("://") == std::string::npos ? where : std::string("PostgreSQL"))
              << (options->verify ? "" : "; not verifying") << ")" << std::endl;
    // The signal only ends the listening; the verifier is stopped here, after it.
    std::thread stopper([&] {
        int signal = 0;
        // Takes the blocked signal on an ordinary thread, where any function may be called; a
        // signal handler could not call `stopListening` so freely.
        sigwait(&signals, &signal);
        services.stopListening();
    });
    services.run();
    // When `run` ends without a signal, the stopper still sits in `sigwait` and the join would
    // hang; this wakes it. When a signal did come, the extra one stays blocked and does nothing.
    pthread_kill(stopper.native_handle(), SIGTERM);
    // The stopper uses `services` by reference, so it must be finished before `services` is
    // stopped and destroyed.
    stopper.join();
    services.stop();
    return 0;
}

}  // namespace

// The first argument picks the command. Anything not recognised, and no argument at all, goes to
// `serve`, whose parser has the say on wrong words.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
        std::cout << server::ServerOptions::usage();
        return 0;
    }
    if (!args.empty() && args[0] == "verify") return verifyFiles({args.begin() + 1, args.end()});
    if (!args.empty() && args[0] == "ladder") return printLadder({args.begin() + 1, args.end()});
    if (!args.empty() && args[0] == "admin") {
        // An exception from the admin commands becomes one line and status 1 instead of an abort.
        try {
            return server::Admin::run({args.begin() + 1, args.end()}, std::cout, std::cerr);
        } catch (const std::exception& e) {
            std::cerr << "zanfray-server: " << e.what() << "\n";
            return 1;
        }
    }
    return serve(args);
}
