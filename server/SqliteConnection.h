#pragma once

#include <map>
#include <string>

#include "server/SqlDatabase.h"

struct sqlite3;
struct sqlite3_stmt;

namespace server {

/// A connection to a SQLite file in WAL mode, with foreign keys on, a busy wait instead of an
/// immediate failure when another process writes, and its prepared statements kept.
class SqliteConnection : public SqlConnection {
public:
    explicit SqliteConnection(const std::string& path);
    ~SqliteConnection() override;
    std::vector<SqlRow> query(std::string_view sql, const std::vector<SqlValue>& params) override;
    void exec(std::string_view sql) override;
    void begin(bool write) override;
    SqlDialect dialect() const override { return SqlDialect::Sqlite; }

private:
    struct Prepared {
        sqlite3_stmt* statement = nullptr;
        std::vector<int> parameterOf;  // per bind index: the 0-based parameter it takes ($1 is 0)
    };
    Prepared& prepare(std::string_view sql);
    [[noreturn]] void fail(const std::string& what, int code);

    sqlite3* m_db = nullptr;
    std::map<std::string, Prepared, std::less<>> m_statements;
};

}  // namespace server
