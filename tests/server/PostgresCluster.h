#pragma once

#include <filesystem>
#include <optional>
#include <string>

/// A private PostgreSQL cluster for the tests: initdb and pg_ctl in a temporary folder, reached on a
/// Unix socket only, run by an unprivileged user when the tests run as root; stopped at exit.
class PostgresCluster {
public:
    /// The shared cluster, started on first use; null (with `why`) when PostgreSQL is not installed
    /// or does not start.
    static PostgresCluster* get(std::string& why);
    /// A URL to a new, empty database of its own.
    std::string freshDatabase();
    ~PostgresCluster();

private:
    PostgresCluster() = default;
    bool start(std::string& why);
    int run(const std::string& command) const;

    std::filesystem::path m_dir;
    std::string m_bin;
    std::string m_asUser;  // the runuser prefix when root
    int m_port = 0;
    int m_databases = 0;
    bool m_started = false;
};
