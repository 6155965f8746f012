#pragma once

#include <optional>
#include <string>
#include <vector>

namespace server {

/// The server's settings, from its command line.
struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8787;
    std::string dataDir;   // default: $XDG_DATA_HOME/zanfray-server (or ~/.local/share/zanfray-server)
    std::string database;  // SQLite file or postgresql:// URL; default: zanfray-server.db in dataDir
    std::string tlsCert;
    std::string tlsKey;
    std::string webDir;    // the browser build's files, served beside the services
    int threads = 128;     // request threads (one per open connection)
    int waitSeconds = 20;  // how long a campaign post waits for its verification before answering 202
    int waiters = 0;       // campaign posts that may wait at once (0: a quarter of the threads); more get 202 at once
    bool verify = true;    // whether this process takes verification jobs
    bool accessLog = false;
    // Requests per minute (and bursts): per address, per player, new players per address, campaign
    // posts per player.
    double addressRate = 600, addressBurst = 150;
    double playerRate = 240, playerBurst = 60;
    double createRate = 20, createBurst = 10;
    double postRate = 6, postBurst = 3;

    /// Parses the serving arguments; nullopt with `error` set for a bad one.
    static std::optional<ServerOptions> parse(const std::vector<std::string>& args, std::string& error);
    /// The database to open: `database`, else the file in the data directory.
    std::string databaseLocation() const;
    static std::string defaultDataDir();
    static const char* usage();
};

}  // namespace server
