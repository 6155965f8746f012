#include "server/ServerOptions.h"

#include <cstdlib>
#include <algorithm>
#include <filesystem>

namespace server {
namespace {

bool number(const std::string& text, double low, double high, double& out) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(v >= low && v <= high)) return false;
    out = v;
    return true;
}

}  // namespace

const char* ServerOptions::usage() {
    return "Usage: zanfray-server [options]          serve the game services\n"
           "       zanfray-server verify FILE...     check replay files offline and print each result\n"
           "                                         (nine fights, fight one first: also as one campaign)\n"
           "       zanfray-server ladder FIGHTER     the nine opponents a campaign of FIGHTER fights\n"
           "       zanfray-server admin --db DB COMMAND   operator commands (zanfray-server admin --help)\n"
           "\n"
           "Options:\n"
           "  --listen HOST:PORT     address to serve (default 127.0.0.1:8787)\n"
           "  --port PORT            port on 127.0.0.1\n"
           "  --db FILE|URL          SQLite file, or postgresql://... shared by several servers\n"
           "                         (default: zanfray-server.db in the data directory)\n"
           "  --data-dir DIR         the data directory (default $XDG_DATA_HOME/zanfray-server)\n"
           "  --tls-cert FILE        serve HTTPS with this certificate chain (PEM) ...\n"
           "  --tls-key FILE         ... and this private key (PEM)\n"
           "  --web DIR              also serve the browser build's files from DIR\n"
           "  --threads N            request threads, one per open connection (default 128)\n"
           "  --wait SECONDS         how long a campaign post waits for its verification (default 20);\n"
           "                         a longer one is answered 202 with its status route\n"
           "  --waiters N            campaign posts waiting at once (default a quarter of the threads);\n"
           "                         past that a post is answered 202 at once\n"
           "  --no-verify            take no verification jobs in this process\n"
           "  --rate-address N       requests per minute per address (default 600)\n"
           "  --rate-player N        requests per minute per player (default 240)\n"
           "  --rate-create N        new players per minute per address (default 20)\n"
           "  --rate-post N          campaign posts per minute per player (default 6)\n"
           "  --access-log           log each request (method, path, status; never a token)\n"
           "  --help                 this text\n";
}

std::string ServerOptions::defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/zanfray-server";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/zanfray-server";
    return "zanfray-server-data";
}

std::string ServerOptions::databaseLocation() const {
    if (!database.empty()) return database;
    return (std::filesystem::path(dataDir.empty() ? defaultDataDir() : dataDir) / "zanfray-server.db").string();
}

std::optional<ServerOptions> ServerOptions::parse(const std::vector<std::string>& args, std::string& error) {
    ServerOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        auto numeric = [&](double low, double high, double& out) {
            std::string text;
            if (!value(text)) return false;
            if (!number(text, low, high, out)) {
                error = a + " takes a number from " + std::to_string(static_cast<long long>(low)) + " to " +
                        std::to_string(static_cast<long long>(high));
                return false;
            }
            return true;
        };
        double n = 0;
        std::string text;
        if (a == "--listen") {
            if (!value(text)) return std::nullopt;
            const std::size_t colon = text.rfind(':');
            if (colon == std::string::npos || !number(text.substr(colon + 1), 0, 65535, n)) {
                error = "--listen takes HOST:PORT";
                return std::nullopt;
            }
            o.host = text.substr(0, colon);
            if (o.host.size() > 2 && o.host.front() == '[' && o.host.back() == ']') o.host = o.host.substr(1, o.host.size() - 2);
            o.port = static_cast<int>(n);
        } else if (a == "--port") {
            if (!numeric(0, 65535, n)) return std::nullopt;
            o.port = static_cast<int>(n);
        } else if (a == "--db") {
            if (!value(o.database)) return std::nullopt;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--tls-cert") {
            if (!value(o.tlsCert)) return std::nullopt;
        } else if (a == "--tls-key") {
            if (!value(o.tlsKey)) return std::nullopt;
        } else if (a == "--web") {
            if (!value(o.webDir)) return std::nullopt;
        } else if (a == "--threads") {
            if (!numeric(1, 1024, n)) return std::nullopt;
            o.threads = static_cast<int>(n);
        } else if (a == "--wait") {
            if (!numeric(0, 600, n)) return std::nullopt;
            o.waitSeconds = static_cast<int>(n);
        } else if (a == "--waiters") {
            if (!numeric(1, 1024, n)) return std::nullopt;
            o.waiters = static_cast<int>(n);
        } else if (a == "--no-verify") {
            o.verify = false;
        } else if (a == "--access-log") {
            o.accessLog = true;
        } else if (a == "--rate-address") {
            if (!numeric(1, 1e9, o.addressRate)) return std::nullopt;
            o.addressBurst = std::max(1.0, o.addressRate / 4);
        } else if (a == "--rate-player") {
            if (!numeric(1, 1e9, o.playerRate)) return std::nullopt;
            o.playerBurst = std::max(1.0, o.playerRate / 4);
        } else if (a == "--rate-create") {
            if (!numeric(1, 1e9, o.createRate)) return std::nullopt;
            o.createBurst = std::max(1.0, o.createRate / 2);
        } else if (a == "--rate-post") {
            if (!numeric(1, 1e9, o.postRate)) return std::nullopt;
            o.postBurst = std::max(1.0, o.postRate / 2);
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    if (o.tlsCert.empty() != o.tlsKey.empty()) {
        error = "--tls-cert and --tls-key go together";
        return std::nullopt;
    }
    return o;
}

}  // namespace server
