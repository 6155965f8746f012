#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace server {

using Blob = std::vector<std::uint8_t>;
/// A bound parameter or a result field. Statements only ever take input through these.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string, Blob>;

/// A statement failed; `unique` tells a broken uniqueness constraint from other failures.
class SqlError : public std::runtime_error {
public:
    SqlError(const std::string& what, bool unique) : std::runtime_error(what), m_unique(unique) {}
    bool unique() const { return m_unique; }

private:
    bool m_unique;
};

/// One result row, fields converted on read.
class SqlRow {
public:
    explicit SqlRow(std::vector<SqlValue> fields) : m_fields(std::move(fields)) {}
    bool isNull(std::size_t i) const;
    std::int64_t integer(std::size_t i) const;
    double real(std::size_t i) const;
    std::string text(std::size_t i) const;
    Blob blob(std::size_t i) const;

private:
    std::vector<SqlValue> m_fields;
};

enum class SqlDialect { Sqlite, Postgres };

/// One connection to the database. Statements are written once, with `$1`, `$2`... placeholders, and
/// both back ends bind them as parameters (never by text substitution).
class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    /// Runs one statement with `params`; returns its rows. Throws SqlError.
    virtual std::vector<SqlRow> query(std::string_view sql, const std::vector<SqlValue>& params = {}) = 0;
    /// Runs statements without parameters (schema, transaction control).
    virtual void exec(std::string_view sql) = 0;
    /// Opens a transaction; `write` takes the write lock up front where the back end has one.
    virtual void begin(bool write) = 0;
    virtual SqlDialect dialect() const = 0;
    /// False once the link to the database is lost: the pool drops the connection.
    virtual bool healthy() const { return true; }
};

/// A pool of connections to one database: SQLite file (WAL) or PostgreSQL URL.
class SqlDatabase {
public:
    using Factory = std::function<std::unique_ptr<SqlConnection>()>;
    SqlDatabase(Factory factory, std::size_t size, SqlDialect dialect);

    /// Opens `where`: a "postgresql://" or "postgres://" URL, else a SQLite file path. Throws SqlError.
    static std::unique_ptr<SqlDatabase> open(const std::string& where, std::size_t poolSize = 8);

    SqlDialect dialect() const { return m_dialect; }

    /// Runs `work` on a pooled connection outside any transaction.
    template <class F>
    auto withConnection(F&& work) {
        Lease lease(*this);
        return work(*lease.connection);
    }
    /// Runs `work` in one transaction: committed when it returns, rolled back when it throws.
    template <class F>
    auto transact(bool write, F&& work) {
        Lease lease(*this);
        lease.connection->begin(write);
        try {
            if constexpr (std::is_void_v<decltype(work(*lease.connection))>) {
                work(*lease.connection);
                lease.connection->exec("COMMIT");
            } else {
                auto result = work(*lease.connection);
                lease.connection->exec("COMMIT");
                return result;
            }
        } catch (...) {
            try {
                lease.connection->exec("ROLLBACK");
            } catch (...) {
                lease.broken = true;
            }
            throw;
        }
    }

private:
    struct Lease {
        explicit Lease(SqlDatabase& db);
        ~Lease();
        SqlDatabase& db;
        std::unique_ptr<SqlConnection> connection;
        bool broken = false;
    };

    Factory m_factory;
    SqlDialect m_dialect;
    std::mutex m_mutex;
    std::condition_variable m_freed;
    std::vector<std::unique_ptr<SqlConnection>> m_idle;
    std::size_t m_open = 0;
    std::size_t m_size;
};

}  // namespace server
