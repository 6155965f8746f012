#include "engine/SqliteFile.h"

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace engine::sqlitefile {

namespace {

namespace fs = std::filesystem;

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// Looks at the path itself rather than a link's target, so a link to nothing still counts as
// taken.
bool exists(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

Opened integrity(sqlite3* db, std::string& problem) {
    std::vector<std::string> rows;
    const int rc = query(db, "PRAGMA quick_check", &rows);
    if (rc != SQLITE_OK) {
        problem = errorText(db, rc);
        return isDamage(rc) ? Opened::Damaged : Opened::Unavailable;
    }
    // quick_check gives the single row "ok" for a sound file, and otherwise rows that describe the
    // damage; the first one becomes the problem text.
    if (rows.empty() || rows.front() != "ok") {
        problem = "damaged: " + (rows.empty() ? std::string("no integrity result") : rows.front());
        return Opened::Damaged;
    }
    return Opened::Ok;
}

}  // namespace

bool isDamage(int rc) {
    // Extended result codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and
    // 267 & 0xFF is 11, SQLITE_CORRUPT.
    const int primary = rc & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string errorText(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (db) {
        const char* msg = sqlite3_errmsg(db);
        if (msg && text != msg) text += std::string(": ") + msg;
    }
    return text;
}

bool isBusy(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

int query(sqlite3* db, const char* sql, std::vector<std::string>* rows) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (rows) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            // A NULL column is kept as an empty string, so `rows` still has one element per row.
            rows->push_back(text ? reinterpret_cast<const char*>(text) : "");
        }
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string fileUri(const std::string& path) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        // A '#' becomes %23, and a UTF-8 é becomes %C3%A9, one escape per byte; the unsigned type
        // keeps bytes from 0x80 up from turning negative.
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7F) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            uri += buf;
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?immutable=1";
}

std::string moveAside(const std::string& path, std::string& problem) {
    const std::string stamp = utcStamp();
    std::string target = path + ".corrupt-" + stamp;
    // Never overwrite an earlier copy, even one moved aside in the same second.
    for (int n = 2; exists(target) || exists(target + "-wal") || exists(target + "-shm"); ++n)
        target = path + ".corrupt-" + stamp + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
        problem = ec.message();
        return "";
    }
    problem.clear();
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string from = path + suffix;
        if (!exists(from)) continue;
        fs::rename(from, target + suffix, ec);
        // The main file has already moved, so this does not fail the call. The text starts with ";
        // " so that a caller can append it right after the new name.
        if (ec) problem += std::string("; its ") + suffix + " file could not be moved (" + ec.message() + ")";
    }
    return target;
}

Opened openForWrites(const std::string& path, sqlite3*& db, std::string& problem) {
    db = nullptr;
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (!ec && fs::exists(status) && !fs::is_regular_file(status)) {
        problem = "not a regular file";
        return Opened::Damaged;
    }
    // An empty file skips the look, as SQLite takes it for a new database.
    if (!ec && fs::exists(status) && fs::file_size(path, ec) > 0 && !ec) {
        sqlite3* look = nullptr;
        const std::string uri = fileUri(path);
        if (sqlite3_open_v2(uri.c_str(), &look, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
            const Opened r = integrity(look, problem);
            sqlite3_close_v2(look);
            // Only damage ends the open here. If the look fails in another way, the read-write
            // connection below decides.
            if (r == Opened::Damaged) return r;
        } else if (look) {
            sqlite3_close_v2(look);
        }
    }

    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code, const std::string& what) {
        // The error text is read from the connection, so this has to come before the close.
        problem = what.empty() ? errorText(handle, code) : what;
        // SQLite usually hands back a connection even when opening fails, and it must be closed as
        // well.
        if (handle) sqlite3_close_v2(handle);
        return isDamage(code) ? Opened::Damaged : Opened::Unavailable;
    };
    if (rc != SQLITE_OK) return fail(rc, "");
    sqlite3_extended_result_codes(handle, 1);
    // Another copy of the game may hold the lock for a moment; a locked file is not a damaged one.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);
    if (sqlite3_db_readonly(handle, "main") == 1) return fail(SQLITE_READONLY, "the file is read-only");
    if (Opened r = integrity(handle, problem); r != Opened::Ok) {
        sqlite3_close_v2(handle);
        return r;
    }
    if ((rc = untilUnlocked(deadline, [&] { return query(handle, "PRAGMA journal_mode=WAL"); })) != SQLITE_OK)
        return fail(rc, "");
    if ((rc = query(handle, "PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(rc, "");
    // The caller gets the connection only after every step has passed, and has to close it.
    db = handle;
    return Opened::Ok;
}

}  // namespace engine::sqlitefile
