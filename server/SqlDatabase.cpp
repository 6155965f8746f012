#include "server/SqlDatabase.h"

#include "server/PostgresConnection.h"
#include "server/SqliteConnection.h"

namespace server {

bool SqlRow::isNull(std::size_t i) const { return std::holds_alternative<std::nullptr_t>(m_fields.at(i)); }

std::int64_t SqlRow::integer(std::size_t i) const {
    const SqlValue& v = m_fields.at(i);
    if (auto p = std::get_if<std::int64_t>(&v)) return *p;
    if (auto p = std::get_if<double>(&v)) return static_cast<std::int64_t>(*p);
    if (auto p = std::get_if<std::string>(&v)) return p->empty() ? 0 : std::stoll(*p);
    return 0;
}

double SqlRow::real(std::size_t i) const {
    const SqlValue& v = m_fields.at(i);
    if (auto p = std::get_if<double>(&v)) return *p;
    if (auto p = std::get_if<std::int64_t>(&v)) return static_cast<double>(*p);
    if (auto p = std::get_if<std::string>(&v)) return p->empty() ? 0.0 : std::stod(*p);
    return 0.0;
}

std::string SqlRow::text(std::size_t i) const {
    const SqlValue& v = m_fields.at(i);
    if (auto p = std::get_if<std::string>(&v)) return *p;
    if (auto p = std::get_if<std::int64_t>(&v)) return std::to_string(*p);
    if (auto p = std::get_if<Blob>(&v)) return std::string(p->begin(), p->end());
    return {};
}

Blob SqlRow::blob(std::size_t i) const {
    const SqlValue& v = m_fields.at(i);
    if (auto p = std::get_if<Blob>(&v)) return *p;
    if (auto p = std::get_if<std::string>(&v)) return Blob(p->begin(), p->end());
    return {};
}

SqlDatabase::SqlDatabase(Factory factory, std::size_t size, SqlDialect dialect)
    : m_factory(std::move(factory)), m_dialect(dialect), m_size(size == 0 ? 1 : size) {
    // Fail at start, not on the first request, when the database cannot be reached.
    std::unique_ptr<SqlConnection> first = m_factory();
    m_idle.push_back(std::move(first));
    m_open = 1;
}

std::unique_ptr<SqlDatabase> SqlDatabase::open(const std::string& where, std::size_t poolSize) {
    if (where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0)
        return std::make_unique<SqlDatabase>([where] { return std::make_unique<PostgresConnection>(where); },
                                             poolSize, SqlDialect::Postgres);
    return std::make_unique<SqlDatabase>([where] { return std::make_unique<SqliteConnection>(where); }, poolSize,
                                         SqlDialect::Sqlite);
}

SqlDatabase::Lease::Lease(SqlDatabase& owner) : db(owner) {
    std::unique_lock lock(db.m_mutex);
    db.m_freed.wait(lock, [&] { return !db.m_idle.empty() || db.m_open < db.m_size; });
    if (!db.m_idle.empty()) {
        connection = std::move(db.m_idle.back());
        db.m_idle.pop_back();
        return;
    }
    ++db.m_open;
    lock.unlock();
    try {
        connection = db.m_factory();
    } catch (...) {
        std::lock_guard again(db.m_mutex);
        --db.m_open;
        db.m_freed.notify_one();
        throw;
    }
}

SqlDatabase::Lease::~Lease() {
    std::lock_guard lock(db.m_mutex);
    if (broken || !connection || !connection->healthy())
        --db.m_open;
    else
        db.m_idle.push_back(std::move(connection));
    db.m_freed.notify_one();
}

}  // namespace server
