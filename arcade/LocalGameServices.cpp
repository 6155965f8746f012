/*
 * Keeps campaign totals and achievement progress in an SQLite file, or in a memory database when
 * the file cannot be used. open() chooses between them, and prepare() sets up the same tables and
 * write statements on either, so the rest of the code works alike on both. Both kinds of report
 * pass through inOneCommit, where an empty string means kept and other text is the reason it was
 * not. m_notKept holds that reason for a whole memory run, so records are accepted and can be
 * shown while each report still answers failed.
 */
#include "arcade/LocalGameServices.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "arcade/GameServiceIds.h"
#include "arcade/ServicesScreens.h"
#include "data/FighterRoster.h"
#include "data/SettingsStore.h"
#include "data/StoredKeys.h"
#include "engine/DurableStorage.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SqliteFile.h"
#include "engine/Store.h"

namespace {

namespace fs = std::filesystem;
namespace sf = engine::sqlitefile;

constexpr const char* kFileName = "services.db";
constexpr const char* kMemoryNote = "scores and achievements are kept in memory for this run and will not be saved";
// Goes with a file that cannot be written, whose old records may still be on show. kMemoryNote
// goes with the cases that start empty.
constexpr const char* kNotSaved = "this run's scores and achievements are kept in memory and will not be saved";

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS scores (id INTEGER PRIMARY KEY AUTOINCREMENT, board TEXT NOT NULL, "
    "score INTEGER NOT NULL, fighter TEXT NOT NULL, submitted TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS achievements (id TEXT PRIMARY KEY NOT NULL, progress REAL NOT NULL, "
    "unlocked TEXT);";
// A total already on the board is not recorded twice: a report that is sent again after a failure or a
// kill finds its first record.
constexpr const char* kInsertScore =
    "INSERT INTO scores (board, score, fighter, submitted) SELECT ?1, ?2, ?3, ?4 "
    "WHERE NOT EXISTS (SELECT 1 FROM scores WHERE board = ?1 AND score = ?2)";
// Progress never goes back, and the first unlock time stays.
constexpr const char* kUpsertAchievement =
    "INSERT INTO achievements (id, progress, unlocked) VALUES (?1, ?2, CASE WHEN ?2 >= 100 THEN ?3 END) "
    "ON CONFLICT (id) DO UPDATE SET progress = max(progress, excluded.progress), "
    "unlocked = coalesce(unlocked, excluded.unlocked)";
constexpr const char* kSelectScores =
    "SELECT id, score, fighter, submitted FROM scores WHERE board = ?1 ORDER BY score DESC, id ASC";
constexpr const char* kSelectLatest = "SELECT max(id) FROM scores WHERE board = ?1";
constexpr const char* kSelectAchievements = "SELECT id, progress, unlocked FROM achievements";

// UTC with fixed-width fields, so the stored texts sort in time order. The result is 20 characters
// long and fits the buffer.
std::string utcNow() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

std::string text(sqlite3_stmt* stmt, int column) {
    // An SQL NULL, such as the unlock time of an unfinished achievement, comes back as a null
    // pointer and becomes an empty string. The bytes are copied because SQLite's pointer does not
    // outlive the next step.
    const unsigned char* t = sqlite3_column_text(stmt, column);
    return t ? reinterpret_cast<const char*>(t) : "";
}

void bindText(sqlite3_stmt* s, int index, const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because callers pass
    // temporaries such as the result of utcNow().
    sqlite3_bind_text(s, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
}

void finish(const GameServicesClient::Done& done, bool ok) {
    if (done) done(ok);
}

void answer(const GameServicesClient::Reply& reply, bool kept, const std::string& why) {
    if (reply) reply(kept, why);
}

// Adds up both tables. A failed query counts as 0, and the log message then leaves out its part
// about records being shown.
int countRows(sqlite3* db) {
    std::vector<std::string> rows;
    if (sf::query(db, "SELECT (SELECT count(*) FROM scores) + (SELECT count(*) FROM achievements)", &rows) !=
            SQLITE_OK ||
        rows.empty())
        return 0;
    return std::atoi(rows[0].c_str());
}

}  // namespace

LocalGameServices::LocalGameServices(const std::string& dataDir) { open(dataDir); }

LocalGameServices::~LocalGameServices() { close(); }

// Statements are finalized before the connection, since sqlite3_close_v2 would otherwise keep it
// alive until they are gone. The pointers are nulled, so calling this again does no harm; open()
// and the two functions it opens with all begin with it.
void LocalGameServices::close() {
    if (m_insertScore) sqlite3_finalize(m_insertScore);
    if (m_upsertAchievement) sqlite3_finalize(m_upsertAchievement);
    m_insertScore = m_upsertAchievement = nullptr;
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void LocalGameServices::doInitialize(const Configuration&) {
    // The records live beside the settings: the same data directory the player or the tests chose.
    // Also when the settings could not be written: this file may still be, and what it holds is shown.
    std::string dir;
    // Without a store the directory stays empty, and open() then goes to memory.
    if (engine::Store* store = engine::Store::current()) dir = store->dataDir();
    // A repeated start with the same directory keeps the connection. Opening again would throw
    // away the records of a memory run.
    if (m_opened && dir == m_dir) return;
    open(dir);
}

// Tries the file first. A file that cannot be written stays where it is and is copied into memory;
// a damaged one is moved aside and replaced by a fresh file. Whatever else fails ends in an empty
// memory database, and m_path is left empty whenever the file is not the one in use.
void LocalGameServices::open(const std::string& dataDir) {
    close();
    m_opened = true;
    m_dir = dataDir;
    m_path.clear();
    if (dataDir.empty()) {
        engine::debugLog(std::string("game services have no data directory; ") + kMemoryNote);
        openMemory("there is no data directory");
        return;
    }
    std::error_code ec;
    // The error code is not looked at here: if the directory is still missing, opening the file
    // fails and gives the reason.
    fs::create_directories(dataDir, ec);
    m_path = (fs::path(dataDir) / kFileName).string();

    std::string problem;
    bool damaged = false;
    if (openFile(problem, damaged)) return;
    // The file may hold good records that merely cannot be added to, so it must not be moved
    // aside.
    if (!damaged) {
        const std::string path = m_path;
        m_path.clear();
        // Has to come before loadReadOnly, which copies into the memory database opened here.
        openMemory(std::string(kFileName) + " cannot be written (" + problem + ")");
        loadReadOnly(path);
        // Counted in the memory copy, so the message tells what was really loaded.
        const int held = countRows(m_db);
        engine::debugLog("cannot write " + engine::logValue(path) + " (" + problem + "); " +
                         (held == 1   ? std::string("the record it holds is shown, but ")
                          : held > 1  ? "the " + std::to_string(held) + " records it holds are shown, but "
                                      : std::string()) +
                         kNotSaved);
        return;
    }
    std::string moveProblem;
    // An empty result means the move failed, with the reason in moveProblem.
    const std::string aside = sf::moveAside(m_path, moveProblem);
    if (aside.empty()) {
        engine::debugLog(engine::logValue(m_path) + " is not a usable database (" + problem +
                         ") and could not be moved aside (" + moveProblem + "); " + kMemoryNote);
        openMemory(std::string(kFileName) + " is damaged and could not be moved aside");
        m_path.clear();
        return;
    }
    std::string reopenProblem;
    // The name is free now, so this creates a new file. The damaged flag is not consulted again: a
    // second failure goes to memory instead of moving another file aside.
    if (openFile(reopenProblem, damaged)) {
        engine::debugLog(std::string(kFileName) + " was not a usable database (" + problem +
                         "); moved it aside as " + engine::logValue(aside) + moveProblem +
                         " and started fresh records");
        return;
    }
    engine::debugLog(std::string(kFileName) + " was not a usable database (" + problem +
                     "); moved it aside as " + engine::logValue(aside) + moveProblem + ", but a fresh " +
                     engine::logValue(m_path) + " cannot be opened (" + reopenProblem + "); " + kMemoryNote);
    openMemory(std::string("a fresh ") + kFileName + " cannot be opened (" + reopenProblem + ")");
    m_path.clear();
}

bool LocalGameServices::openFile(std::string& problem, bool& damaged) {
    close();
    const sf::Opened opened = sf::openForWrites(m_path, m_db, problem);
    damaged = opened == sf::Opened::Damaged;
    if (opened != sf::Opened::Ok) return false;
    // From here on a commit answers kept, because inOneCommit returns this text. If prepare()
    // fails, the fallback to memory sets it again.
    m_notKept.clear();
    // The low byte of an extended SQLite code is its primary code, so 257 (0x101) counts as
    // SQLITE_ERROR (1), the code SQLite gives for a missing column. Such a file is treated as
    // damaged and moved aside. SQLITE_BUSY (5) does not match that first test.
    if (!prepare(problem)) {
        // A file with tables of another shape is no place for these records.
        damaged = (m_prepareError & 0xFF) == SQLITE_ERROR || sf::isDamage(m_prepareError);
        close();
        return false;
    }
    return true;
}

// The text in why becomes the answer to each report made during this run.
void LocalGameServices::openMemory(const std::string& why) {
    close();
    m_notKept = why;
    std::string problem;
    // SQLite can hand out a connection even when opening fails, so both kinds of failure go
    // through close().
    if (sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        !prepare(problem))
        close();  // out of memory at start-up: reports then fail quietly
}

// The first attempt that copies the file ends the loop. If both fail, the empty memory database
// and its statements stay in use untouched.
void LocalGameServices::loadReadOnly(const std::string& path) {
    // A copy of what the file holds, in the memory database this run writes to. A plain read-only look
    // sees a -wal file's last writes; the immutable one still reads a file whose folder cannot be written.
    for (const bool immutable : {false, true}) {
        sqlite3* file = nullptr;
        const std::string name = immutable ? sf::fileUri(path) : path;
        const int flags = SQLITE_OPEN_READONLY | (immutable ? SQLITE_OPEN_URI : 0);
        bool copied = false;
        // Opening alone does not read the file, so the small query is there to find out whether it
        // can really be read.
        if (sqlite3_open_v2(name.c_str(), &file, flags, nullptr) == SQLITE_OK &&
            sf::query(file, "SELECT count(*) FROM sqlite_master") == SQLITE_OK) {
            if (sqlite3_backup* b = sqlite3_backup_init(m_db, "main", file, "main")) {
                // A page count of -1 copies the whole database in one step. Other results than
                // SQLITE_DONE, a locked file for example, count as not copied.
                copied = sqlite3_backup_step(b, -1) == SQLITE_DONE;
                sqlite3_backup_finish(b);
            }
        }
        // Needed after a failed open as well, and harmless on null. The backup is already finished
        // at this point, as it still uses the connection.
        sqlite3_close_v2(file);
        if (!copied) continue;
        // The copy replaced the memory database's schema: the statements are made again over it.
        const std::string why = m_notKept;
        // The old statements are released first, because prepare() overwrites both pointers
        // without freeing what they held.
        if (m_insertScore) sqlite3_finalize(m_insertScore);
        if (m_upsertAchievement) sqlite3_finalize(m_upsertAchievement);
        m_insertScore = m_upsertAchievement = nullptr;
        std::string problem;
        if (prepare(problem)) {
            m_notKept = why;
            return;
        }
        // Tables of another shape: this run starts from empty records.
        openMemory(why);
        return;
    }
}

bool LocalGameServices::prepare(std::string& problem) {
    // All or nothing: a file whose tables have another shape is left exactly as it was found.
    int rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // Each step runs only while the earlier ones succeeded, so rc keeps the first error. IF NOT
    // EXISTS passes over an existing table whatever its columns are; a mismatch shows when the
    // statements below are prepared against it.
    if (rc == SQLITE_OK) rc = sqlite3_exec(m_db, kSchema, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(m_db, kInsertScore, -1, &m_insertScore, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(m_db, kUpsertAchievement, -1, &m_upsertAchievement, nullptr);
    // The reads are prepared once here too, so a table of another shape shows now rather than on a screen.
    for (const char* sql : {kSelectScores, kSelectAchievements}) {
        if (rc != SQLITE_OK) break;
        sqlite3_stmt* probe = nullptr;
        rc = sqlite3_prepare_v2(m_db, sql, -1, &probe, nullptr);
        sqlite3_finalize(probe);
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    // The message is read before the ROLLBACK, which would replace the connection's last error.
    // m_prepareError keeps the code for openFile, which decides from it whether the file is
    // damaged.
    problem = "the records have another layout: " + sf::errorText(m_db, rc);
    m_prepareError = rc;
    // Its result is ignored, since there is nothing to roll back if BEGIN itself failed.
    // Statements already prepared are left to the caller's close().
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

void LocalGameServices::doSignIn(Done done) {
    // The local profile needs no account: it is signed in at once.
    m_signedIn = true;
    finish(done, true);
}

void LocalGameServices::doShowLeaderboards() {
    // Without a running engine there is no world to show the screen in, and the request is
    // dropped.
    if (engine::Engine* e = engine::Engine::current()) ServicesScreens::showLeaderboards(e->world(), *this);
}

void LocalGameServices::doShowAchievements() {
    if (engine::Engine* e = engine::Engine::current()) ServicesScreens::showAchievements(e->world(), *this);
}

// Compares with the configured identifiers, so after GameServiceIds::configure only the newly
// installed names are accepted.
bool LocalGameServices::knownBoard(const std::string& id) const {
    const GameServiceIds& ids = GameServiceIds::configured();
    return id == ids.leaderboardMain || id == ids.leaderboardSpecial;
}

bool LocalGameServices::knownAchievement(const std::string& id) const {
    const GameServiceIds& ids = GameServiceIds::configured();
    if (id == ids.campaignAchievement || id == ids.campaignAchievementSpecial) return true;
    for (const std::string& f : ids.fighterAchievement)
        if (id == f) return true;
    return false;
}

void LocalGameServices::doReportScore(const ScoreReport& report, Reply reply) {
    // The empty function means that nothing else has to go into the same commit.
    const std::string why = keepScore(report, {});
    answer(reply, why.empty(), why);
}

void LocalGameServices::doReportAchievement(const std::string& id, double progress, Reply reply) {
    const std::string why = keepAchievement(id, progress, {});
    answer(reply, why.empty(), why);
}

// Expects write to be bound already. The optional callback runs after the write and inside the
// same transaction, and is told whether a row changed.
std::string LocalGameServices::inOneCommit(sqlite3_stmt* write, const std::function<bool(bool)>& also,
                                           const char* what) {
    // IMMEDIATE takes the write lock at the start, so a database locked by another connection is
    // noticed before anything is written. The bindings then stay in place, and the next call
    // replaces them all.
    int rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(write);
        // Without the reset, SQLite would refuse the next call's bindings.
        sqlite3_reset(write);
        sqlite3_clear_bindings(write);
        // The change count is 0 when the score insert found the same total already on the board.
        if (rc == SQLITE_DONE) rc = also && !also(sqlite3_changes(m_db) > 0) ? sqlite3_errcode(m_db) : SQLITE_OK;
        if (rc == SQLITE_OK) rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        // Read before the ROLLBACK for the same reason as in prepare().
        const std::string why = sf::errorText(m_db, rc == SQLITE_OK ? SQLITE_ERROR : rc);
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        engine::debugLog(std::string("game services: could not keep ") + what + " (" + why + ")");
        return why;
    }
    engine::DurableStorage::committed();
    // Empty for a file. For a memory run the commit succeeded, yet the caller still learns that
    // the record will not last.
    return m_notKept;
}

// The checks run from sign-in to open records to a known board, and the first that fails gives the
// answer. alsoWhenNew is called only if a new row was written.
std::string LocalGameServices::keepScore(const ScoreReport& report, const std::function<bool()>& alsoWhenNew) {
    if (!m_signedIn) return "not signed in";
    if (!m_insertScore) return m_notKept.empty() ? "no records are open" : m_notKept;
    if (!knownBoard(report.board)) {
        engine::debugLogOnce("services:board:" + report.board,
                             "game services: no leaderboard \"" + engine::logValue(report.board) + "\"; score not kept");
        return "no such leaderboard";
    }
    bindText(m_insertScore, 1, report.board);
    sqlite3_bind_int64(m_insertScore, 2, report.score);
    bindText(m_insertScore, 3, FighterRoster::name(report.fighter));
    bindText(m_insertScore, 4, utcNow());
    // A repeated total skips the callback and counts as success, so sending it again still answers
    // kept. Capturing by reference is enough because inOneCommit calls the lambda before it
    // returns.
    return inOneCommit(m_insertScore, alsoWhenNew ? [&](bool inserted) { return !inserted || alsoWhenNew(); }
                                                  : std::function<bool(bool)>{},
                       "a score");
}

// Works without a sign-in, unlike keepScore.
std::string LocalGameServices::keepAchievement(const std::string& id, double progress,
                                               const std::function<bool()>& alsoWhenRaised) {
    if (!m_upsertAchievement) return m_notKept.empty() ? "no records are open" : m_notKept;
    // The limits below would let NaN through, since both comparisons are false for it. Infinities
    // are refused here too and not cut to 0 or 100.
    if (!std::isfinite(progress)) return "progress is not a number";
    if (!knownAchievement(id)) {
        engine::debugLogOnce("services:achievement:" + id,
                             "game services: no achievement \"" + engine::logValue(id) + "\"; not kept");
        return "no such achievement";
    }
    // Limits the value to 0..100, so -5 is kept as 0 and 130 as 100.
    const double value = progress < 0 ? 0.0 : progress > 100 ? 100.0 : progress;
    // Read before the write, because afterwards the row exists in any case and the change count is
    // 1 even if the progress stayed the same. With 40 stored, a report of 40 is not a raise and 41
    // is; a first report counts as one even at 0.
    const auto before = achievements();
    const auto it = before.find(id);
    const bool raised = it == before.end() || value > it->second.progress;
    bindText(m_upsertAchievement, 1, id);
    sqlite3_bind_double(m_upsertAchievement, 2, value);
    bindText(m_upsertAchievement, 3, utcNow());
    return inOneCommit(m_upsertAchievement,
                       alsoWhenRaised && raised ? [&](bool) { return alsoWhenRaised(); } : std::function<bool(bool)>{},
                       "an achievement");
}

// The list is empty for a board without scores and also when there is no database or the query
// cannot be prepared.
std::vector<LocalGameServices::Score> LocalGameServices::scores(const std::string& board) const {
    std::vector<Score> out;
    sqlite3_stmt* s = nullptr;
    if (!m_db || sqlite3_prepare_v2(m_db, kSelectScores, -1, &s, nullptr) != SQLITE_OK) return out;
    bindText(s, 1, board);
    while (sqlite3_step(s) == SQLITE_ROW)
        out.push_back({sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1), text(s, 2), text(s, 3)});
    sqlite3_finalize(s);
    return out;
}

// Returns the id of the record added last, whatever its score. Ids start at 1, so 0 can stand for
// none.
std::int64_t LocalGameServices::latestScore(const std::string& board) const {
    sqlite3_stmt* s = nullptr;
    if (!m_db || sqlite3_prepare_v2(m_db, kSelectLatest, -1, &s, nullptr) != SQLITE_OK) return 0;
    bindText(s, 1, board);
    // max() gives one row even for an empty board; it holds NULL, which SQLite reads as 0.
    std::int64_t id = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
    sqlite3_finalize(s);
    return id;
}

// The unlock time is an empty string for an achievement that has not reached 100.
std::map<std::string, LocalGameServices::Achievement> LocalGameServices::achievements() const {
    std::map<std::string, Achievement> out;
    sqlite3_stmt* s = nullptr;
    if (!m_db || sqlite3_prepare_v2(m_db, kSelectAchievements, -1, &s, nullptr) != SQLITE_OK) return out;
    while (sqlite3_step(s) == SQLITE_ROW) out[text(s, 0)] = {sqlite3_column_double(s, 1), text(s, 2)};
    sqlite3_finalize(s);
    return out;
}
