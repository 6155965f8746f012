/*
 * Turns one command line into one action on the services database and an exit code. The options
 * are taken out first, then the database is located and opened, and the first remaining word picks
 * the command. The two listings print rows and end with 0; the other commands pass one id to the
 * storage, whose answer of found or not found becomes 0 or 1.
 */
#include "server/Admin.h"

#include <ctime>
#include <filesystem>
#include <iomanip>

#include "server/ServerOptions.h"
#include "server/Storage.h"

namespace server {
namespace {

// Milliseconds since 1970 are cut to whole seconds and printed in UTC, so 2999 gives 1970-01-01
// 00:00:02.
std::string date(std::int64_t ms) {
    const std::time_t s = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&s, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

}  // namespace

const char* Admin::usage() {
    return "Usage: zanfray-server admin [--db FILE|URL] [--data-dir DIR] COMMAND\n"
           "  players [LIMIT]              newest players first: id, banned, created, name\n"
           "  campaigns [LIMIT] [--player PLAYER]  newest campaigns first: id, player, board, fighter, score, flags\n"
           "  hide CAMPAIGN | unhide CAMPAIGN   take a campaign off its board (its replays too) or back\n"
           "  delete CAMPAIGN              delete a campaign and its replays\n"
           "  delete-player PLAYER         delete a player with everything they posted\n"
           "  ban PLAYER | unban PLAYER    refuse a player's requests and hide their campaigns, or undo it\n";
}

int Admin::run(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
    std::string db, dataDir;
    std::vector<std::string> args;
    for (std::size_t i = 0; i < argv.size(); ++i) {
        // An option counts only when a value follows it; the extra increment steps over that value
        // so that it is not taken for the command.
        if ((argv[i] == "--db" || argv[i] == "--data-dir") && i + 1 < argv.size()) {
            (argv[i] == "--db" ? db : dataDir) = argv[i + 1];
            ++i;
        } else if (argv[i] == "--help") {
            // Help ends the run as soon as it is reached, before a database is looked for.
            out << usage();
            return 0;
        } else {
            args.push_back(argv[i]);
        }
    }
    if (args.empty()) {
        err << usage();
        return 2;
    }
    ServerOptions where;
    where.database = db;
    where.dataDir = dataDir;
    const std::string location = where.databaseLocation();
    // A location with "://" is a URL and has no file to look for. A path must exist already, so a
    // mistyped one ends here with a message and code 2.
    if (location.find("://") == std::string::npos && !std::filesystem::exists(location)) {
        err << "zanfray-server: no database at " << location << "\n";
        return 2;
    }
    std::unique_ptr<Storage> storage = Storage::open(location, 1);
    const std::string& command = args[0];
    // Listing arguments: a number is the limit, --player ID narrows campaigns to one player.
    int limit = 100;
    std::string player;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--player" && i + 1 < args.size())
            player = args[++i];
        else if (!args[i].empty() && args[i].size() < 7 && args[i].find_first_not_of("0123456789") == std::string::npos)
            limit = std::stoi(args[i]);
    }
    auto done = [&](bool found, const std::string& what) {
        if (!found) err << "zanfray-server: no such " << what << "\n";
        return found ? 0 : 1;
    };
    if (command == "players") {
        for (const Player& p : storage->players(limit))
            out << p.id << "  " << (p.banned ? "banned" : "      ") << "  " << date(p.created) << "  " << p.name << "\n";
        return 0;
    }
    if (command == "campaigns") {
        for (const CampaignRow& c : storage->campaigns(limit, player))
            out << std::setw(6) << c.id << "  " << c.player << "  " << c.leaderboard << "  fighter " << std::setw(2)
                << c.fighter << "  " << std::setw(8) << c.score << "  " << date(c.date) << (c.best ? "  on board" : "")
                << (c.hidden ? "  hidden" : "") << "  " << c.name << "\n";
        return 0;
    }
    // From here on a command needs exactly one id; anything else gets the usage text, before a row
    // is touched.
    if (args.size() != 2) {
        err << usage();
        return 2;
    }
    const std::string& id = args[1];
    // One storage call serves both directions: the comparison gives true for hide and false for
    // unhide. The ban commands below work the same way.
    if (command == "hide" || command == "unhide") return done(storage->setHidden(id, command == "hide"), "campaign");
    if (command == "delete") return done(storage->deleteCampaign(id), "campaign");
    if (command == "delete-player") return done(storage->deletePlayer(id), "player");
    if (command == "ban" || command == "unban") return done(storage->setBanned(id, command == "ban"), "player");
    err << usage();
    return 2;
}

}  // namespace server
