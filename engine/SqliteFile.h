#pragma once

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;

/// What every SQLite file of the game shares: telling damage from trouble reaching a file, error texts,
/// a plain statement run, a read-only look that changes nothing, and moving a damaged file aside.
namespace engine::sqlitefile {

/// How long opening waits for another copy of the game that holds the file's lock.
constexpr int kBusyTimeoutMs = 2000;

/// True while another connection's lock stops a step (busy or locked).
bool isBusy(int rc);

/// Runs `step` again while another connection's lock stops it, until `deadline`; returns its last result.
/// For the steps SQLite's busy handler does not wait on (the switch to WAL fails at once while another copy
/// is in the middle of a write).
template <class Step>
int untilUnlocked(std::chrono::steady_clock::time_point deadline, Step step) {
    auto pause = std::chrono::milliseconds(2);
    for (;;) {
        const int rc = step();
        if (!isBusy(rc) || std::chrono::steady_clock::now() >= deadline) return rc;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

/// How a file could be opened.
enum class Opened { Ok, Damaged, Unavailable };

/// True for damage in the file itself (not a database, corrupt, bad format), as opposed to trouble
/// reaching it (permissions, locks, a full disk).
bool isDamage(int rc);
/// SQLite's text for `rc`, with the connection's own message when it says more.
std::string errorText(sqlite3* db, int rc);
/// Runs one statement without bound values and keeps the first column of each row in `rows`.
int query(sqlite3* db, const char* sql, std::vector<std::string>* rows = nullptr);
/// The file as an immutable read-only URI (no -wal or -shm files made), escaping what a URI reads as syntax.
std::string fileUri(const std::string& path);
/// Moves `path` and its -wal and -shm files aside as `<path>.corrupt-<UTC stamp>` (never over an earlier
/// copy); returns the new name, or "" with the reason in `problem`. `problem` also names a side file
/// that could not follow.
std::string moveAside(const std::string& path, std::string& problem);
/// Opens (creating) a database for the game's own writes: a read-only integrity look first (a read-write
/// connection would fold a -wal file into a damaged file before the damage shows), then read-write with a
/// busy timeout, WAL and synchronous FULL. On failure `db` is null and `problem` says why.
Opened openForWrites(const std::string& path, sqlite3*& db, std::string& problem);

}  // namespace engine::sqlitefile
