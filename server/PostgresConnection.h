#pragma once

#include <map>
#include <string>

#include "server/SqlDatabase.h"

struct pg_conn;

namespace server {

/// A libpq connection to a PostgreSQL database; every statement goes out with its parameters apart
/// from its text (PQexecParams / prepared statements), never spliced in.
class PostgresConnection : public SqlConnection {
public:
    explicit PostgresConnection(const std::string& url);
    ~PostgresConnection() override;
    std::vector<SqlRow> query(std::string_view sql, const std::vector<SqlValue>& params) override;
    void exec(std::string_view sql) override;
    void begin(bool write) override;
    SqlDialect dialect() const override { return SqlDialect::Postgres; }
    bool healthy() const override;

private:
    pg_conn* m_conn = nullptr;
    std::map<std::string, std::string, std::less<>> m_prepared;  // statement text -> prepared name
};

}  // namespace server
