#include "server/SqliteConnection.h"

#include <sqlite3.h>

namespace server {

SqliteConnection::SqliteConnection(const std::string& path) {
    const int rc = sqlite3_open_v2(path.c_str(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const std::string why = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw SqlError("cannot open the database " + path + ": " + why, false);
    }
    sqlite3_busy_timeout(m_db, 10000);
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    exec("PRAGMA foreign_keys=ON");
}

SqliteConnection::~SqliteConnection() {
    for (auto& [sql, prepared] : m_statements) sqlite3_finalize(prepared.statement);
    sqlite3_close(m_db);
}

void SqliteConnection::fail(const std::string& what, int code) {
    const int primary = code & 0xff;
    const bool unique = code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY;
    throw SqlError(what + ": " + sqlite3_errmsg(m_db), unique && primary == SQLITE_CONSTRAINT);
}

SqliteConnection::Prepared& SqliteConnection::prepare(std::string_view sql) {
    if (auto it = m_statements.find(sql); it != m_statements.end()) return it->second;
    Prepared prepared;
    const int rc = sqlite3_prepare_v3(m_db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                      &prepared.statement, nullptr);
    if (rc != SQLITE_OK) fail("cannot prepare a statement", rc);
    const int count = sqlite3_bind_parameter_count(prepared.statement);
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(prepared.statement, i);
        prepared.parameterOf.push_back(name && name[0] == '$' ? std::atoi(name + 1) - 1 : i - 1);
    }
    return m_statements.emplace(std::string(sql), prepared).first->second;
}

std::vector<SqlRow> SqliteConnection::query(std::string_view sql, const std::vector<SqlValue>& params) {
    Prepared& prepared = prepare(sql);
    sqlite3_stmt* st = prepared.statement;
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    for (std::size_t i = 0; i < prepared.parameterOf.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        const int p = prepared.parameterOf[i];
        if (p < 0 || static_cast<std::size_t>(p) >= params.size()) throw SqlError("a statement parameter is missing", false);
        const SqlValue& v = params[static_cast<std::size_t>(p)];
        int rc = SQLITE_OK;
        if (auto n = std::get_if<std::int64_t>(&v))
            rc = sqlite3_bind_int64(st, index, *n);
        else if (auto d = std::get_if<double>(&v))
            rc = sqlite3_bind_double(st, index, *d);
        else if (auto s = std::get_if<std::string>(&v))
            rc = sqlite3_bind_text(st, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
        else if (auto b = std::get_if<Blob>(&v))
            rc = sqlite3_bind_blob(st, index, b->empty() ? "" : static_cast<const void*>(b->data()),
                                   static_cast<int>(b->size()), SQLITE_TRANSIENT);
        else
            rc = sqlite3_bind_null(st, index);
        if (rc != SQLITE_OK) fail("cannot bind a parameter", rc);
    }
    std::vector<SqlRow> rows;
    for (;;) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) {
            const int code = sqlite3_extended_errcode(m_db);
            sqlite3_reset(st);
            fail("a statement failed", code);
        }
        const int columns = sqlite3_column_count(st);
        std::vector<SqlValue> fields;
        fields.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: fields.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(st, c))); break;
            case SQLITE_FLOAT: fields.emplace_back(sqlite3_column_double(st, c)); break;
            case SQLITE_TEXT:
                fields.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                                static_cast<std::size_t>(sqlite3_column_bytes(st, c))));
                break;
            case SQLITE_BLOB: {
                const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(st, c));
                fields.emplace_back(Blob(data, data + sqlite3_column_bytes(st, c)));
                break;
            }
            default: fields.emplace_back(nullptr);
            }
        }
        rows.emplace_back(std::move(fields));
    }
    sqlite3_reset(st);
    return rows;
}

void SqliteConnection::exec(std::string_view sql) {
    const std::string text(sql);
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const std::string why = message ? message : "unknown";
        sqlite3_free(message);
        throw SqlError("a statement failed: " + why, (sqlite3_extended_errcode(m_db) & 0xff) == SQLITE_CONSTRAINT);
    }
}

void SqliteConnection::begin(bool write) { exec(write ? "BEGIN IMMEDIATE" : "BEGIN"); }

}  // namespace server
