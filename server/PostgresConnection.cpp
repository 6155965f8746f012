/*
 * Runs SQL over one libpq connection that the object owns until its destructor. query prepares
 * each distinct SQL text once, sends parameters apart from the text and copies the rows into
 * SqlValue fields; exec sends plain text without parameters. When a statement fails in either,
 * fail frees the result and throws SqlError.
 */
#include "server/PostgresConnection.h"

#include <libpq-fe.h>

#include <cstdio>
#include <cstring>

namespace server {
namespace {

// Result type oids (pg_type.h): the ones the schema uses.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat4 = 700, kFloat8 = 701,
              kNumeric = 1700;

// Takes over the result: the SQLSTATE points into it, so it is compared before PQclear. A null
// result, as libpq gives when out of memory, falls back to the connection's message. 23505 is
// PostgreSQL's unique violation, passed on as a flag so callers need not parse text.
[[noreturn]] void fail(const char* what, PGconn* conn, PGresult* result) {
    std::string why = result ? PQresultErrorMessage(result) : PQerrorMessage(conn);
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const bool unique = state && std::strcmp(state, "23505") == 0;
    if (result) PQclear(result);
    throw SqlError(std::string(what) + ": " + why, unique);
}

// Replaces libpq's default notice processor, which prints to stderr.
void quiet(void*, const char*) {}

}  // namespace

PostgresConnection::PostgresConnection(const std::string& url) {
    m_conn = PQconnectdb(url.c_str());
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) {
        std::string why = m_conn ? PQerrorMessage(m_conn) : "out of memory";
        while (!why.empty() && why.back() == '\n') why.pop_back();
        // The destructor does not run when the constructor throws, so the connection is closed
        // here; PQfinish accepts null.
        PQfinish(m_conn);
        m_conn = nullptr;
        // The URL may hold a password: it is not repeated in the message.
        throw SqlError("cannot connect to PostgreSQL: " + why, false);
    }
    PQsetNoticeProcessor(m_conn, quiet, nullptr);
}

PostgresConnection::~PostgresConnection() { PQfinish(m_conn); }

std::vector<SqlRow> PostgresConnection::query(std::string_view sql, const std::vector<SqlValue>& params) {
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end()) {
        // Names run s0, s1 and so on. Entries leave the map only all together, so the size is
        // never a name still in the map.
        const std::string name = "s" + std::to_string(m_prepared.size());
        const std::string text(sql);
        PGresult* r = PQprepare(m_conn, name.c_str(), text.c_str(), 0, nullptr);
        if (PQresultStatus(r) != PGRES_COMMAND_OK) fail("cannot prepare a statement", m_conn, r);
        PQclear(r);
        it = m_prepared.emplace(text, name).first;
    }
    // Owns the text that values points into; sized up front, since a reallocation could move the
    // strings and leave dangling pointers.
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size());
    std::vector<int> lengths(params.size()), formats(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) {
        const SqlValue& v = params[i];
        if (std::holds_alternative<std::nullptr_t>(v)) {
            values[i] = nullptr;
            continue;
        }
        if (auto b = std::get_if<Blob>(&v)) {
            values[i] = reinterpret_cast<const char*>(b->data());
            lengths[i] = static_cast<int>(b->size());
            // Format 1 is binary: the bytes go as they are, zeros included, with the length given
            // above.
            formats[i] = 1;
            // data() of an empty blob may be null, which libpq would send as SQL NULL instead of
            // an empty value.
            if (b->empty()) values[i] = "";
            continue;
        }
        if (auto n = std::get_if<std::int64_t>(&v))
            texts[i] = std::to_string(*n);
        else if (auto d = std::get_if<double>(&v)) {
            char buf[40];
            // 17 significant digits bring a double back unchanged.
            std::snprintf(buf, sizeof buf, "%.17g", *d);
            texts[i] = buf;
        } else
            texts[i] = std::get<std::string>(v);
        values[i] = texts[i].c_str();
        lengths[i] = static_cast<int>(texts[i].size());
    }
    PGresult* r = PQexecPrepared(m_conn, it->second.c_str(), static_cast<int>(params.size()), values.data(),
                                 lengths.data(), formats.data(), 0);
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        // Prepared statements end with their session, so the names are forgotten once the
        // connection is lost.
        if (PQstatus(m_conn) != CONNECTION_OK) m_prepared.clear();
        fail("a statement failed", m_conn, r);
    }
    std::vector<SqlRow> rows;
    const int count = PQntuples(r), columns = PQnfields(r);
    rows.reserve(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row) {
        std::vector<SqlValue> fields;
        fields.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            // Tested first because PQgetvalue returns an empty string for NULL too.
            if (PQgetisnull(r, row, c)) {
                fields.emplace_back(nullptr);
                continue;
            }
            const char* text = PQgetvalue(r, row, c);
            switch (PQftype(r, c)) {
            case kInt2:
            case kInt4:
            case kInt8: fields.emplace_back(static_cast<std::int64_t>(std::strtoll(text, nullptr, 10))); break;
            case kFloat4:
            case kFloat8:
            case kNumeric: fields.emplace_back(std::strtod(text, nullptr)); break;
            case kBool: fields.emplace_back(static_cast<std::int64_t>(text[0] == 't')); break;
            case kBytea: {
                std::size_t length = 0;
                unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
                if (!raw) fail("cannot read a binary field", m_conn, r);
                fields.emplace_back(Blob(raw, raw + length));
                PQfreemem(raw);
                break;
            }
            default: fields.emplace_back(std::string(text, static_cast<std::size_t>(PQgetlength(r, row, c))));
            }
        }
        rows.emplace_back(std::move(fields));
    }
    PQclear(r);
    return rows;
}

// PQexec uses the simple protocol, so one call may hold several statements separated by
// semicolons; any rows are dropped.
void PostgresConnection::exec(std::string_view sql) {
    const std::string text(sql);
    PGresult* r = PQexec(m_conn, text.c_str());
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail("a statement failed", m_conn, r);
    PQclear(r);
}

// The flag is ignored: the transaction starts with a plain BEGIN either way.
void PostgresConnection::begin(bool) { exec("BEGIN"); }

// Reads the state libpq last recorded, without asking the server.
bool PostgresConnection::healthy() const { return PQstatus(m_conn) == CONNECTION_OK; }

}  // namespace server
