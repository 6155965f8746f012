/*
 * Keeps typed settings in a map and saves changes to an SQLite table. The constructor opens
 * settings.db, starts a fresh file after moving an unusable one aside, or falls back to an
 * in-memory database, filled from a read-only look where possible. Getters read the map alone.
 * Setters go through write(), which updates the map, notes the key in m_unsaved and calls flush().
 * Keys leave m_unsaved only when their values are committed, so a failed save goes along with the
 * next change or with the destructor's last try.
 */
#include "engine/Store.h"

#include <sqlite3.h>
#include <SDL2/SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/DurableStorage.h"
#include "engine/FrameParts.h"
#include "engine/Log.h"
#include "engine/SqliteFile.h"
#include "engine/Trace.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// `value` has no declared type, so SQLite keeps 1 as an integer, 1.5 as a real and '1' as text.
// loadRows() relies on that to compare the stored form with `type`.
constexpr const char* kCreateTable =
    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN "
    "('int','float','string')), value NOT NULL)";
// The same table, for a copy that may meet another creating it at the same moment.
constexpr const char* kCreateTableIfMissing =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN "
    "('int','float','string')), value NOT NULL)";
constexpr const char* kSelectAll = "SELECT key, type, value FROM settings";
// The conflict clause compiles only when `key` is unique, which inspect() uses as a test of the
// table.
constexpr const char* kUpsert =
    "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kMemoryNote = "settings are kept in memory for this run and will not be saved";

// Not owned: setCurrent() sets it, and the destructor of the store it points to clears it.
Store* g_current = nullptr;

using sqlitefile::errorText;
using sqlitefile::fileUri;
using sqlitefile::isDamage;
using sqlitefile::kBusyTimeoutMs;
using sqlitefile::query;
using sqlitefile::untilUnlocked;

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// The length comes from SQLite, so a zero byte inside the text does not cut it short. NULL gives
// an empty string.
std::string columnString(sqlite3_stmt* stmt, int column) {
    const void* data = sqlite3_column_blob(stmt, column);
    const int bytes = sqlite3_column_bytes(stmt, column);
    return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(bytes)) : std::string();
}

// A stored key or type as a log line quotes it.
std::string shown(const std::string& key) { return "\"" + logValue(key) + "\""; }

}  // namespace

Store::Store() { openMemory(); }

Store::Store(const std::string& dataDir) {
    if (dataDir.empty()) {
        debugLog(std::string("no data directory is available; ") + kMemoryNote);
        openMemory();
        return;
    }
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec || !fs::is_directory(dataDir)) {
        // If the path is no directory although no error was reported, a reason is filled in for
        // the log line.
        if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
        debugLog("cannot create the data directory " + logValue(dataDir) + " (" + ec.message() + "); " +
                 kMemoryNote);
        openMemory();
        return;
    }
    m_dir = dataDir;
    m_path = (fs::path(dataDir) / "settings.db").string();

    std::string problem;
    OpenResult result = openFile(problem);
    if (result == OpenResult::Ok) return;
    // Only an unusable file is moved. One that is merely unavailable, because it is locked or
    // read-only for example, may hold good values and stays where it is.
    if (result == OpenResult::Unusable) {
        std::string moveProblem;
        const std::string aside = moveAside(moveProblem);
        if (aside.empty()) {
            debugLog(logValue(m_path) + " is not a usable database (" + problem +
                     ") and could not be moved aside (" + moveProblem + "); " + kMemoryNote);
            openMemory();
            return;
        }
        std::string reopenProblem;
        // The path is free now, so this second open creates a new file. It gets its own problem
        // text, because the log lines still need the first one.
        if (openFile(reopenProblem) == OpenResult::Ok) {
            // moveProblem is empty here or starts with "; its", so it reads on directly after the
            // new name.
            debugLog("settings.db was not a usable database (" + problem + "); moved it aside as " +
                     logValue(aside) + moveProblem + " and started a fresh store");
            return;
        }
        debugLog("settings.db was not a usable database (" + problem + "); moved it aside as " +
                 logValue(aside) + moveProblem + ", but a fresh " + logValue(m_path) + " cannot be opened (" +
                 reopenProblem + "); " + kMemoryNote);
        openMemory();
        return;
    }
    // The file may still be readable: this run then starts from what it holds.
    const std::string path = m_path;
    // openMemory() clears m_path and m_values, hence the copy of the path before it and the
    // loading after it.
    openMemory();
    loadReadOnly(path);
    const std::string loaded =
        m_values.empty() ? "" : " (the " + std::to_string(m_values.size()) + " values it holds are used)";
    debugLog("cannot write " + logValue(path) + " (" + problem + "); " + kMemoryNote + loaded);
}

Store::~Store() {
    // Last try for values whose save failed earlier; it needs the connection, so it comes before
    // closeDatabase().
    if (!m_unsaved.empty()) {
        std::string problem;
        flush(problem);
    }
    closeDatabase();
    // Another store may have been made current since, and that one must stay.
    if (g_current == this) g_current = nullptr;
}

// The statement goes before its connection: sqlite3_close_v2 would otherwise keep the connection
// alive until the statement is finalized. Clearing both pointers makes a second call do nothing.
void Store::closeDatabase() {
    if (m_upsert) sqlite3_finalize(m_upsert);
    m_upsert = nullptr;
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
}

// Works on local variables and hands them to the members only at the very end. After a failure the
// store therefore has no database, no values and m_persistent false, and the constructor must open
// something else. Unusable means that the file can be moved aside for a new one, Unavailable that
// it should be left alone.
Store::OpenResult Store::openFile(std::string& problem) {
    closeDatabase();
    m_values.clear();
    m_persistent = false;

    std::error_code ec;
    const auto status = fs::status(m_path, ec);
    // A directory in the file's place ends here as Unusable, so the constructor moves it aside.
    // fs::status follows links, so a link to a regular file passes.
    if (!ec && fs::exists(status) && !fs::is_regular_file(status)) {
        problem = "not a regular file";
        return OpenResult::Unusable;
    }

    // First a look that cannot change anything: a read-write connection would fold a -wal file into a
    // damaged main file, or delete it, before the damage shows. The file's integrity is checked once: by
    // that look when it passes, else by the read-write connection; a file this open makes is new.
    const bool existed = !ec && fs::exists(status) && fs::file_size(m_path, ec) > 0 && !ec;
    bool checked = false;
    if (existed) {
        sqlite3* look = nullptr;
        const std::string uri = fileUri(m_path);
        if (sqlite3_open_v2(uri.c_str(), &look, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
            // This answer is dropped on purpose. The look reads the main file as it is, so a table
            // that so far exists only in the -wal file can seem missing; the read-write inspect()
            // below has the final say.
            bool missing = false;
            const OpenResult r = inspect(look, missing, problem);
            sqlite3_close_v2(look);
            // Any other failure of the look is not final: `checked` stays false, and the
            // read-write connection repeats the integrity check.
            if (r == OpenResult::Unusable) return r;
            checked = r == OpenResult::Ok;
        } else if (look) {
            sqlite3_close_v2(look);
        }
    }

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(m_path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code, const std::string& what) {
        // The text has to be taken before the close, because it comes from the connection.
        problem = what.empty() ? errorText(db, code) : what;
        if (db) sqlite3_close_v2(db);
        return isDamage(code) ? OpenResult::Unusable : OpenResult::Unavailable;
    };
    if (rc != SQLITE_OK) return fail(rc, "");
    sqlite3_extended_result_codes(db, 1);
    // Another copy of the game may hold the lock for a moment; a locked file is not a damaged one.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    // SQLite waits this long by itself for ordinary locks. The deadline above is for the two
    // untilUnlocked() steps, which share it instead of getting two seconds each.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // SQLite may open a write-protected file read-only and still report success, so this has to be
    // asked.
    if (sqlite3_db_readonly(db, "main") == 1) return fail(SQLITE_READONLY, "the file is read-only");

    bool missing = false;
    // The integrity check runs here only for a file that existed and did not pass the look.
    if (OpenResult r = inspect(db, missing, problem, existed && !checked); r != OpenResult::Ok) {
        sqlite3_close_v2(db);
        return r;
    }

    sqlite3_stmt* upsert = nullptr;
    std::map<std::string, Value> values;
    // Like `fail`, but it also finalizes the upsert statement, which may be prepared from here on.
    auto failWith = [&](int code) {
        problem = errorText(db, code);
        if (upsert) sqlite3_finalize(upsert);
        sqlite3_close_v2(db);
        return isDamage(code) ? OpenResult::Unusable : OpenResult::Unavailable;
    };
    // Without the table neither statement would compile, so for a new file both steps wait until
    // it has been created below.
    if (!missing) {
        if ((rc = sqlite3_prepare_v2(db, kUpsert, -1, &upsert, nullptr)) != SQLITE_OK) return failWith(rc);
        if ((rc = loadRows(db, values)) != SQLITE_OK) return failWith(rc);
    }

    // The switch to WAL is written into the file. Coming after the checks and the loading, it
    // leaves a file that failed them in its old journal mode.
    if ((rc = untilUnlocked(deadline, [&] { return query(db, "PRAGMA journal_mode=WAL"); })) != SQLITE_OK)
        return failWith(rc);
    // In WAL mode FULL syncs the log at every commit, so a committed setting outlasts a power cut.
    // That cost is why write() skips unchanged values.
    if ((rc = query(db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return failWith(rc);
    if (missing) {
        // Another copy starting at the same moment may have made the table (and written to it) meanwhile.
        rc = untilUnlocked(deadline, [&] { return sqlite3_exec(db, kCreateTableIfMissing, nullptr, nullptr, nullptr); });
        if (rc != SQLITE_OK) return failWith(rc);
        if ((rc = sqlite3_prepare_v2(db, kUpsert, -1, &upsert, nullptr)) != SQLITE_OK) return failWith(rc);
        if ((rc = loadRows(db, values)) != SQLITE_OK) return failWith(rc);
    }
    // From here on the members own the connection and the statement, and closeDatabase() releases
    // them.
    m_db = db;
    m_upsert = upsert;
    m_values = std::move(values);
    m_persistent = true;
    return OpenResult::Ok;
}

// Reads the file's integrity (when `checkIntegrity`) and layout without writing: Unusable when the game
// cannot keep its values in it, Unavailable when it cannot be read now, Ok otherwise (`missing`: no
// settings table yet).
Store::OpenResult Store::inspect(sqlite3* db, bool& missing, std::string& problem, bool checkIntegrity) {
    int rc = SQLITE_OK;
    auto failed = [&](int code) {
        problem = errorText(db, code);
        return isDamage(code) ? OpenResult::Unusable : OpenResult::Unavailable;
    };
    std::vector<std::string> rows;
    if (checkIntegrity) {
        if ((rc = query(db, "PRAGMA quick_check", &rows)) != SQLITE_OK) return failed(rc);
        if (rows.empty() || rows.front() != "ok") {
            problem = "damaged: " + (rows.empty() ? std::string("no integrity result") : rows.front());
            return OpenResult::Unusable;
        }
    }

    rows.clear();
    // Asks for any object of that name, not just tables: a view called "settings" would also block
    // creating the table.
    rc = query(db, "SELECT type FROM sqlite_master WHERE name = 'settings'", &rows);
    if (rc != SQLITE_OK) return failed(rc);
    missing = rows.empty();
    if (!missing && rows.front() != "table") {
        problem = "\"settings\" is a " + rows.front() + ", not a table";
        return OpenResult::Unusable;
    }
    if (!missing) {
        // The value column must keep each value's own storage class: a declared type would convert them.
        sqlite3_stmt* info = nullptr;
        int found = 0;
        bool valueTyped = false;
        if ((rc = sqlite3_prepare_v2(db, "PRAGMA table_info(settings)", -1, &info, nullptr)) != SQLITE_OK)
            return failed(rc);
        // In table_info, column 1 is the name and column 2 the declared type. All three names must
        // turn up, in any order; further columns are not counted.
        while (sqlite3_step(info) == SQLITE_ROW) {
            const std::string name = columnString(info, 1);
            const std::string declared = columnString(info, 2);
            if (name == "key" || name == "type") ++found;
            if (name == "value") {
                ++found;
                valueTyped = !declared.empty();
            }
        }
        sqlite3_finalize(info);
        if (found != 3 || valueTyped) {
            problem = "the settings table has another layout";
            return OpenResult::Unusable;
        }
        // Fails for a key that is not unique: the game could not keep one value per key there.
        sqlite3_stmt* upsert = nullptr;
        // Preparing compiles the statement without running it, so the file is not changed by this
        // test.
        rc = sqlite3_prepare_v2(db, kUpsert, -1, &upsert, nullptr);
        sqlite3_finalize(upsert);
        if (rc != SQLITE_OK) {
            problem = "the settings table has another layout: " + errorText(db, rc);
            // A statement that does not compile gives SQLITE_ERROR, which at this point means a
            // table that does not fit. Other codes, such as a lock, say nothing about the layout
            // and leave the file in place.
            return (rc & 0xFF) == SQLITE_ERROR || isDamage(rc) ? OpenResult::Unusable : OpenResult::Unavailable;
        }
    }
    return OpenResult::Ok;
}

// Takes over the rows whose `type` agrees with the stored form. Other rows are logged and left
// out, yet they stay in the file until their key is set again. On an error `out` may hold the rows
// read so far, so callers pass a local map and keep it only on success.
int Store::loadRows(sqlite3* db, std::map<std::string, Value>& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, kSelectAll, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const std::string key = columnString(stmt, 0);
        const std::string type = columnString(stmt, 1);
        // Must be read before the value itself: fetching a column can convert it, and its type is
        // undefined after that.
        const int storage = sqlite3_column_type(stmt, 2);
        Value value;
        bool ok = true;
        // The match is strict: an "int" row that holds 5.0 is stored as a real and is refused.
        if (type == "int" && storage == SQLITE_INTEGER) {
            value.type = Type::Int;
            value.i = sqlite3_column_int64(stmt, 2);
        } else if (type == "float" && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
            // A float seeded by hand as 0 or 120 arrives as an integer; it is still the float it says.
            value.type = Type::Float;
            value.f = sqlite3_column_double(stmt, 2);
        } else if (type == "string" && storage == SQLITE_TEXT) {
            value.type = Type::String;
            value.s = columnString(stmt, 2);
        } else {
            ok = false;
        }
        if (!ok) {
            // Indexed by SQLite's storage codes, from SQLITE_INTEGER (1) to SQLITE_NULL (5).
            static const char* storageNames[] = {"", "integer", "real", "text", "blob", "null"};
            const char* held = storage >= 1 && storage <= 5 ? storageNames[storage] : "unknown";
            debugLog("settings.db: ignoring the row for key " + shown(key) + ": type " + shown(type) +
                     " with a " + held + " value");
            continue;
        }
        out[key] = std::move(value);
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Setters work the same way here, but the values end with the run. The empty m_path makes write()
// name "memory" in its log line, and m_persistent false turns off its shortcut for unchanged
// values.
void Store::openMemory() {
    closeDatabase();
    m_values.clear();
    m_path.clear();
    m_persistent = false;
    if (sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        sqlite3_exec(m_db, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(m_db, kUpsert, -1, &m_upsert, nullptr) != SQLITE_OK) {
        // Out of memory at start-up: the map alone still serves this run.
        closeDatabase();
    }
}

void Store::loadReadOnly(const std::string& path) {
    if (!exists(path)) return;
    sqlite3* db = nullptr;
    // Immutable: reads the main file as it is, without creating -wal or -shm files in the directory.
    const std::string uri = fileUri(path);
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        std::map<std::string, Value> values;
        // All or nothing: after a read error the map stays empty. The values go into the map only,
        // not into the in-memory database.
        if (loadRows(db, values) == SQLITE_OK) m_values = std::move(values);
    }
    if (db) sqlite3_close_v2(db);
}

std::string Store::moveAside(std::string& problem) { return sqlitefile::moveAside(m_path, problem); }

bool Store::hasKey(const std::string& key) const { return m_values.count(key) != 0; }

// `type` is left untouched when the key is missing.
bool Store::typeOf(const std::string& key, Type& type) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return false;
    type = it->second.type;
    return true;
}

// A key held under another type counts as missing, so getInt() on a float setting gives 0 rather
// than a converted value.
const Store::Value* Store::find(const std::string& key, Type type) const {
    auto it = m_values.find(key);
    return it != m_values.end() && it->second.type == type ? &it->second : nullptr;
}

int Store::getInt(const std::string& key) const {
    const Value* v = find(key, Type::Int);
    if (!v) return 0;
    constexpr std::int64_t lo = std::numeric_limits<int>::min();
    constexpr std::int64_t hi = std::numeric_limits<int>::max();
    // A stored integer has 64 bits and is clamped, not cut off: 3000000000 reads as 2147483647
    // where int has 32 bits.
    return static_cast<int>(v->i < lo ? lo : v->i > hi ? hi : v->i);
}

float Store::getFloat(const std::string& key) const {
    const Value* v = find(key, Type::Float);
    return v ? static_cast<float>(v->f) : 0.0f;
}

std::string Store::getString(const std::string& key) const {
    const Value* v = find(key, Type::String);
    return v ? v->s : std::string();
}

void Store::setInt(const std::string& key, int value) {
    Value v;
    v.type = Type::Int;
    v.i = value;
    write(key, std::move(v));
}

void Store::setFloat(const std::string& key, float value) {
    // SQLite stores NaN as NULL, which loadRows() would refuse on the next start, and NaN never
    // equals itself, so sameValue() would see a change each time.
    if (!std::isfinite(value)) {
        const char* what = std::isnan(value) ? "NaN" : value > 0 ? "infinity" : "-infinity";
        debugLog(std::string("refusing to store ") + what + " under key " + shown(key) + "; it keeps its old value");
        return;
    }
    Value v;
    v.type = Type::Float;
    v.f = TraceField::widen(value);
    write(key, std::move(v));
}

void Store::setString(const std::string& key, const std::string& value) {
    Value v;
    v.type = Type::String;
    v.s = value;
    write(key, std::move(v));
}

bool Store::sameValue(const Value& a, const Value& b) {
    // The type counts as part of the value: going from int 1 to float 1 is a change and gets
    // saved.
    if (a.type != b.type) return false;
    switch (a.type) {
        case Type::Int:
            return a.i == b.i;
        case Type::Float:
            return a.f == b.f;
        case Type::String:
            return a.s == b.s;
    }
    return false;
}

void Store::write(const std::string& key, Value value) {
    // The same value again is already committed: the fight's closing rewrites its result every frame, and
    // each commit is a disk sync.
    const auto found = m_values.find(key);
    // Has to be worked out before the assignment below, which overwrites the entry that `found`
    // points to. A key still in m_unsaved is never unchanged: the map holds its value but the file
    // does not.
    const bool unchanged = m_persistent && found != m_values.end() && !m_unsaved.count(key) &&
                           sameValue(found->second, value);
    Value& held = m_values[key];
    // The map comes first because flush() takes the values from it. Getters therefore see the new
    // value even when saving fails.
    held = std::move(value);
    std::string problem;
    if (!unchanged) m_unsaved.insert(key);
    if (!unchanged && !flush(problem)) {
        // One log line for a row of failures; the flag is cleared once a call gets past this
        // block.
        if (!m_writeFailureLogged) {
            debugLog("could not save settings to " +
                     (m_path.empty() ? std::string("memory") : logValue(m_path)) + " (" + problem +
                     "); the values stay in memory and saving is retried with every change");
            m_writeFailureLogged = true;
        }
        return;
    }
    m_writeFailureLogged = false;
    if (!unchanged) DurableStorage::committed();
    // An unchanged value is traced as well, while a failed save has returned above without an
    // event.
    switch (held.type) {
        case Type::Int:
            Trace::event("store", {{"key", key}, {"type", "int"}, {"value", held.i}});
            break;
        case Type::Float:
            Trace::event("store", {{"key", key}, {"type", "float"}, {"value", held.f}});
            break;
        case Type::String:
            Trace::event("store", {{"key", key}, {"type", "string"}, {"value", held.s}});
            break;
    }
}

// Runs the one prepared statement again with new values, inside flush()'s transaction or, without
// one, committed on its own. The caller makes sure that m_upsert exists.
bool Store::upsert(const std::string& key, const Value& value, std::string& problem) {
    sqlite3_stmt* s = m_upsert;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // SQLITE_STATIC makes no copy, which fits because typeName() returns string literals. The key
    // and a string value are copied.
    sqlite3_bind_text(s, 2, typeName(value.type), -1, SQLITE_STATIC);
    switch (value.type) {
        case Type::Int:
            sqlite3_bind_int64(s, 3, value.i);
            break;
        case Type::Float:
            sqlite3_bind_double(s, 3, value.f);
            break;
        case Type::String:
            sqlite3_bind_text(s, 3, value.s.data(), static_cast<int>(value.s.size()), SQLITE_TRANSIENT);
            break;
    }
    const int rc = sqlite3_step(s);
    // Needed after a failure too: a statement that is not reset cannot take new bindings and may
    // hold its locks.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE) {
        problem = errorText(m_db, rc);
        return false;
    }
    return true;
}

bool Store::flush(std::string& problem) {
    // Happens when even the in-memory database could not be made. The keys stay in m_unsaved, and
    // the map alone serves the run.
    if (!m_db || !m_upsert) {
        problem = "no database";
        return false;
    }
    FrameParts::Scope measured(FrameParts::Store);
    if (m_unsaved.size() == 1) {
        // The common case: one statement, committed on its own.
        const std::string& key = *m_unsaved.begin();
        // at() finds every unsaved key, because write() puts the value into the map before it
        // notes the key.
        if (!upsert(key, m_values.at(key), problem)) return false;
        // `key` refers into the set, so the set may be cleared only after its last use.
        m_unsaved.clear();
        return true;
    }
    // Earlier failed writes go along with this one, all or nothing.
    int rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // IMMEDIATE asks for the write lock at once, so a locked file shows here, before any row has
    // been written.
    if (rc != SQLITE_OK) {
        problem = errorText(m_db, rc);
        return false;
    }
    for (const std::string& key : m_unsaved) {
        if (!upsert(key, m_values.at(key), problem)) {
            // m_unsaved is left as it is, so the next flush() writes the whole set again,
            // including the rows undone here.
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        problem = errorText(m_db, rc);
        // A failed COMMIT can leave the transaction open, and the next BEGIN would then fail. The
        // error text is taken first, since the rollback replaces the connection's message.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    m_unsaved.clear();
    return true;
}

// These names are stored in the file. They must match the table's CHECK list and the comparisons
// in loadRows(), or saving fails or rows are ignored on the next start.
const char* Store::typeName(Type type) {
    switch (type) {
        case Type::Int:
            return "int";
        case Type::Float:
            return "float";
        case Type::String:
            return "string";
    }
    return "int";
}

std::string Store::defaultDataDir() {
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("ZANFRAY_DATA_DIR"); env && *env) {
        std::error_code ec;
        fs::create_directories(env, ec);  // a failure shows when the store opens
        return env;
    }
    // SDL_GetPrefPath creates the directory and needs no SDL_Init.
    if (char* pref = SDL_GetPrefPath("Zanfray", "Zanfray")) {
        std::string dir(pref);
        SDL_free(pref);
        return dir;
    }
    // The constructor takes an empty directory name as the sign to keep the settings in memory.
    return "";
}

Store* Store::current() { return g_current; }

// The caller keeps ownership, and null is allowed to unset the current store.
void Store::setCurrent(Store* store) { g_current = store; }

}  // namespace engine
