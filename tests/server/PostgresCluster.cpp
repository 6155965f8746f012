/*
 * Sets up one PostgreSQL cluster per test process and hands out empty databases in it. The first
 * get() runs start(), which finds the installed programs, makes a folder named after the process
 * id, and runs initdb and pg_ctl through run(); later calls reuse that result, good or bad.
 * freshDatabase() needs a started cluster and gives each caller a new name, so tests share the
 * server but not their data. The static pointer's destructor stops the server and removes the
 * folder at exit.
 */
#include "PostgresCluster.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "server/SqlDatabase.h"

namespace fs = std::filesystem;

namespace {

// Wraps without escaping, so the text must hold no single quote itself.
std::string quote(const std::string& s) { return "'" + s + "'"; }

}  // namespace

PostgresCluster* PostgresCluster::get(std::string& why) {
    static std::unique_ptr<PostgresCluster> cluster;
    static std::string failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        // A plain new, because make_unique cannot reach the private constructor.
        cluster.reset(new PostgresCluster());
        if (!cluster->start(failure)) cluster.reset();
    }
    why = failure;
    return cluster.get();
}

// Runs a shell command, under the other account when m_asUser is set, and appends its output to
// setup.log. Returns the exit code, or 128 when the command did not exit normally.
int PostgresCluster::run(const std::string& command) const {
    const int rc = std::system((m_asUser + command + " >>" + quote((m_dir / "setup.log").string()) + " 2>&1").c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : 128;
}

bool PostgresCluster::start(std::string& why) {
    // Newest first; the first version that has both programs is taken.
    for (const char* version : {"17", "16", "15", "14", "13"}) {
        const std::string bin = std::string("/usr/lib/postgresql/") + version + "/bin";
        if (fs::exists(bin + "/initdb") && fs::exists(bin + "/pg_ctl")) {
            m_bin = bin;
            break;
        }
    }
    if (m_bin.empty()) {
        why = "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb); its half of the suite is skipped";
        return false;
    }
    m_dir = fs::temp_directory_path() / ("zanfray-pg-" + std::to_string(getpid()));
    // An earlier process with the same id may have left its folder behind.
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    if (geteuid() == 0) {
        // initdb refuses root: the cluster belongs to the postgres account (or nobody).
        const std::string user = std::system("id -u postgres >/dev/null 2>&1") == 0 ? "postgres" : "nobody";
        if (std::system(("chown " + user + " " + quote(m_dir.string())).c_str()) != 0) {
            why = "cannot hand the cluster's folder to " + user;
            return false;
        }
        m_asUser = "runuser -u " + user + " -- ";
    }
    // Gives 20000 to 39999: process 45123 gets 20000 + 5123 = 25123. With no TCP address listened
    // on, the number only tells socket files apart.
    m_port = 20000 + static_cast<int>(getpid() % 20000);
    const std::string data = (m_dir / "data").string();
    if (run(m_bin + "/initdb -D " + quote(data) + " -A trust -U zanfray -E UTF8 --no-sync") != 0) {
        why = "initdb failed (see " + (m_dir / "setup.log").string() + ")";
        return false;
    }
    // The folder stands unquoted here because the whole string is quoted once, as the single
    // argument of -o. Skipping fsync costs nothing for data that is thrown away.
    const std::string options = "-k " + m_dir.string() + " -p " + std::to_string(m_port) +
                                " -c listen_addresses= -c fsync=off -c max_connections=200";
    // -w waits, for at most 60 s, until the server is up, so connections can follow at once.
    if (run(m_bin + "/pg_ctl -D " + quote(data) + " -o " + quote(options) + " -l " +
            quote((m_dir / "server.log").string()) + " -w -t 60 start") != 0) {
        why = "the cluster did not start (see " + (m_dir / "server.log").string() + ")";
        return false;
    }
    m_started = true;
    return true;
}

// Connects to the "postgres" database to create t1, t2 and so on, and lets that connection go at
// the end of the block. A host that starts with a slash is the folder of the Unix socket.
std::string PostgresCluster::freshDatabase() {
    const std::string name = "t" + std::to_string(++m_databases);
    const std::string base = "postgresql:///";
    const std::string params = "?host=" + m_dir.string() + "&port=" + std::to_string(m_port) + "&user=zanfray";
    {
        auto admin = server::SqlDatabase::open(base + "postgres" + params, 1);
        admin->withConnection([&](server::SqlConnection& c) { c.exec("CREATE DATABASE " + name); });
    }
    return base + name + params;
}

PostgresCluster::~PostgresCluster() {
    // An immediate stop skips the orderly shutdown, as the data is about to be deleted; -w makes
    // sure the server is gone before its files are.
    if (m_started) run(m_bin + "/pg_ctl -D " + quote((m_dir / "data").string()) + " -m immediate -w stop");
    std::error_code ec;
    // The error code form does not throw on a file system error, which would end the program
    // inside a destructor.
    fs::remove_all(m_dir, ec);
}
