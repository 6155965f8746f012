/*
 * Keeps encoded fight replays as blobs in three SQLite tables, and the run's last finished fight
 * in a static struct beside the connection. Database work goes through db(), which opens the
 * connection on demand and follows the current store's directory. A won fight enters as a ladder
 * slot row; sealCampaign() copies a fighter's slots into campaign rows, and prune() trims old
 * campaigns inside the same transaction. Slots and campaigns hold separate copies of the files, so
 * clearing one leaves the other whole. The shared struct has no lock of its own.
 */
#include "replay/ReplayArchive.h"

#include <sqlite3.h>

#include <filesystem>

#include "data/FighterRoster.h"
#include "data/StoredKeys.h"
#include "engine/FrameParts.h"
#include "engine/Log.h"
#include "engine/SqliteFile.h"
#include "engine/Store.h"
#include "replay/Replay.h"

namespace sf = engine::sqlitefile;

namespace {

constexpr const char* kFileName = "services.db";
// Sealed campaigns kept beyond each board's best.
constexpr int kLatestCampaignsKept = 8;

// The key (fighter, fight) is what lets keepSlot() replace a slot's row instead of adding one.
// AUTOINCREMENT does not hand out a deleted id again, so a greater id means a newer campaign. No
// foreign key ties the fights to their campaign: whoever deletes one must delete the other.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS replay_slots (fighter INTEGER NOT NULL, fight TEXT NOT NULL, "
    "time REAL NOT NULL, file BLOB NOT NULL, PRIMARY KEY (fighter, fight));"
    "CREATE TABLE IF NOT EXISTS replay_campaigns (id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "fighter INTEGER NOT NULL, total REAL NOT NULL, sealed TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS replay_campaign_fights (campaign INTEGER NOT NULL, position INTEGER NOT NULL, "
    "file BLOB NOT NULL, PRIMARY KEY (campaign, position));";

struct Archive {
    std::string path;  // "" in memory
    sqlite3* db = nullptr;
    // Set once an opening was tried for `path`, even if it failed and `db` stayed null.
    bool open = false;
    std::vector<std::uint8_t> last;
    bool hasLast = false;

    ~Archive() { closeDb(); }
    // Leaves `path` and `last` alone, so the last finished fight outlives a move to another store
    // directory.
    void closeDb() {
        if (db) sqlite3_close_v2(db);
        db = nullptr;
        open = false;
    }
};

Archive& archive() {
    static Archive a;
    return a;
}

// An empty result asks db() for a database in memory. A store at saves/settings.db gives
// saves/services.db.
std::string wantedPath() {
    const engine::Store* store = engine::Store::current();
    if (!store || store->filePath().empty()) return {};
    return (std::filesystem::path(store->filePath()).parent_path() / kFileName).string();
}

bool makeSchema(sqlite3* db, std::string& problem) {
    const int rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    problem = sf::errorText(db, rc);
    return false;
}

/// The archive's database for the current store's directory (opened on first use, again when it moves).
sqlite3* db() {
    Archive& a = archive();
    const std::string path = wantedPath();
    // May answer null: after a failed opening the same path is not tried again until the store
    // moves or close() is called.
    if (a.open && a.path == path) return a.db;
    // An in-memory database vanishes with its connection, so replays kept there do not follow a
    // move to a file.
    a.closeDb();
    a.path = path;
    a.open = true;
    std::string problem;
    if (!path.empty()) {
        // A file that opens but refuses the tables is given up too; its connection is closed below
        // before memory takes its place.
        if (sf::openForWrites(path, a.db, problem) == sf::Opened::Ok && makeSchema(a.db, problem)) return a.db;
        if (a.db) sqlite3_close_v2(a.db);
        a.db = nullptr;
        // The services' own client moves a damaged file aside; the replays do not race it for that.
        engine::debugLogOnce("replay:archive:" + path, "the replays cannot be kept in " + path + " (" + problem +
                                                           "); they are kept in memory for this run");
    }
    if (sqlite3_open_v2(":memory:", &a.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        !makeSchema(a.db, problem)) {
        // SQLite can hand back a handle even when opening fails, and that handle still has to be
        // closed.
        if (a.db) sqlite3_close_v2(a.db);
        a.db = nullptr;
    }
    return a.db;
}

/// A prepared statement finalized at scope end.
class Statement {
public:
    // A null database or a failed prepare leaves the statement null. Callers test it as a bool, or
    // rely on step() returning an error.
    Statement(sqlite3* db, const char* sql) {
        if (db) sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return m_stmt != nullptr; }
    sqlite3_stmt* get() const { return m_stmt; }
    // Parameters count from 1 in the bind calls, while columns count from 0 in blob() and
    // integer().
    void bind(int i, std::int64_t v) { sqlite3_bind_int64(m_stmt, i, v); }
    void bind(int i, double v) { sqlite3_bind_double(m_stmt, i, v); }
    // SQLITE_TRANSIENT makes SQLite take its own copy, so a temporary such as the text from
    // utcNow() may be bound.
    void bind(int i, const std::string& v) { sqlite3_bind_text(m_stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT); }
    void bind(int i, const std::vector<std::uint8_t>& v) {
        sqlite3_bind_blob(m_stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    int step() { return m_stmt ? sqlite3_step(m_stmt) : SQLITE_ERROR; }
    // The column's memory belongs to the statement and is gone at the next step, hence the copy. A
    // blob of length zero comes back as a null pointer and becomes an empty vector.
    std::vector<std::uint8_t> blob(int column) const {
        const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(m_stmt, column));
        return data ? std::vector<std::uint8_t>(data, data + sqlite3_column_bytes(m_stmt, column))
                    : std::vector<std::uint8_t>{};
    }
    std::int64_t integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// Reads the connection's latest error, so it has to run before another SQLite call on the handle
// replaces that text.
void logFailure(sqlite3* handle, const char* what) {
    engine::debugLogOnce(std::string("replay:archive:") + what,
                         std::string("cannot ") + what + " a replay: " + (handle ? sqlite3_errmsg(handle) : "no database"));
}

std::string utcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

// An unknown id gives an empty list and a read that fails midway gives a short one; neither is
// reported, so campaign() checks the count.
std::vector<std::vector<std::uint8_t>> campaignFiles(sqlite3* handle, std::int64_t id) {
    std::vector<std::vector<std::uint8_t>> files;
    Statement q(handle, "SELECT file FROM replay_campaign_fights WHERE campaign = ? ORDER BY position");
    if (!q) return files;
    q.bind(1, id);
    while (q.step() == SQLITE_ROW) files.push_back(q.blob(0));
    return files;
}

bool specialBoard(std::int64_t fighter) { return FighterRoster::isSpecial(static_cast<int>(fighter)); }

/// Keeps each board's best (the greater total) and the latest few; forgets the rest.
void prune(sqlite3* handle) {
    struct Row {
        std::int64_t id, fighter;
        double total;
    };
    // Read in full, with the query finalized at the inner scope's end, before rows are deleted
    // from the same table.
    std::vector<Row> rows;
    {
        Statement q(handle, "SELECT id, fighter, total FROM replay_campaigns ORDER BY id DESC");
        while (q && q.step() == SQLITE_ROW) rows.push_back({q.integer(0), q.integer(1), sqlite3_column_double(q.get(), 2)});
    }
    // -1 means the board has no campaign yet; real ids start at 1.
    std::int64_t best[2] = {-1, -1};
    double bestTotal[2] = {0, 0};
    for (const Row& r : rows) {
        const int board = specialBoard(r.fighter) ? 1 : 0;
        // The first row of a board is taken whatever its total. Rows come newest first and the
        // test is strict, so on equal totals, say ids 12 and 9, the newer 12 stays best.
        if (best[board] < 0 || r.total > bestTotal[board]) {
            best[board] = r.id;
            bestTotal[board] = r.total;
        }
    }
    // Rows 0 to 7 are the latest eight. With ids 11 down to 1, only 3, 2 and 1 are candidates; if
    // 2 is a board's best, 3 and 1 go. At most ten campaigns remain.
    for (std::size_t i = kLatestCampaignsKept; i < rows.size(); ++i) {
        if (rows[i].id == best[0] || rows[i].id == best[1]) continue;
        for (const char* sql : {"DELETE FROM replay_campaign_fights WHERE campaign = ?", "DELETE FROM replay_campaigns WHERE id = ?"}) {
            Statement d(handle, sql);
            d.bind(1, rows[i].id);
            d.step();
        }
    }
}

}  // namespace

void ReplayArchive::keepSlot(int fighter, const std::string& fightKey, const std::vector<std::uint8_t>& file) {
    // An unknown fight key is dropped silently, since sealCampaign() would never ask for it.
    if (StoredKeys::fightIndex(fightKey) < 0) return;
    engine::FrameParts::Scope measured(engine::FrameParts::Store);
    // Decoded only to fill the time column. A file that does not decode is still kept, with time
    // 0.
    const std::optional<replay::Replay> decoded = replay::decode(file, nullptr);
    sqlite3* handle = db();
    // The latest win takes the slot whatever its time; the old and new times are not compared.
    Statement q(handle, "INSERT OR REPLACE INTO replay_slots (fighter, fight, time, file) VALUES (?, ?, ?, ?)");
    if (!q) return logFailure(handle, "keep");
    q.bind(1, static_cast<std::int64_t>(fighter));
    q.bind(2, fightKey);
    q.bind(3, decoded ? static_cast<double>(decoded->time) : 0.0);
    q.bind(4, file);
    if (q.step() != SQLITE_DONE) logFailure(handle, "keep");
}

// A failed query looks the same as an empty slot: both give nullopt.
std::optional<std::vector<std::uint8_t>> ReplayArchive::slot(int fighter, const std::string& fightKey) {
    Statement q(db(), "SELECT file FROM replay_slots WHERE fighter = ? AND fight = ?");
    if (!q) return std::nullopt;
    q.bind(1, static_cast<std::int64_t>(fighter));
    q.bind(2, fightKey);
    if (q.step() != SQLITE_ROW) return std::nullopt;
    return q.blob(0);
}

// Clears the slots of every fighter, not just the one whose ladder is reset.
void ReplayArchive::clearSlots() {
    sqlite3* handle = db();
    if (!handle || sqlite3_exec(handle, "DELETE FROM replay_slots", nullptr, nullptr, nullptr) != SQLITE_OK)
        logFailure(handle, "forget");
}

std::optional<std::int64_t> ReplayArchive::sealCampaign(int fighter) {
    std::vector<std::vector<std::uint8_t>> files;
    double total = 0.0;
    for (const char* key : StoredKeys::fightKeys) {
        std::optional<std::vector<std::uint8_t>> file = slot(fighter, key);
        // One missing slot ends the sealing before anything is written.
        if (!file) return std::nullopt;
        if (const std::optional<replay::Replay> r = replay::decode(*file, nullptr)) total += r->time;
        files.push_back(std::move(*file));
    }
    sqlite3* handle = db();
    {
        // The same nine sealed already (the ladder shown again, a client sealing before it posts).
        Statement q(handle, "SELECT id FROM replay_campaigns WHERE fighter = ? ORDER BY id DESC LIMIT 1");
        q.bind(1, static_cast<std::int64_t>(fighter));
        if (q && q.step() == SQLITE_ROW) {
            const std::int64_t id = q.integer(0);
            // Compared byte for byte, and only with this fighter's newest campaign; a match with
            // an older one is sealed again under a new id.
            if (campaignFiles(handle, id) == files) return id;
        }
    }
    // IMMEDIATE takes the write lock now, so another writer is met here and not halfway through
    // the inserts. The campaign, its fights and the pruning then take effect together or not at
    // all.
    if (!handle || sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        logFailure(handle, "seal");
        return std::nullopt;
    }
    std::int64_t id = 0;
    bool ok = false;
    {
        Statement c(handle, "INSERT INTO replay_campaigns (fighter, total, sealed) VALUES (?, ?, ?)");
        c.bind(1, static_cast<std::int64_t>(fighter));
        c.bind(2, total);
        c.bind(3, utcNow());
        ok = c && c.step() == SQLITE_DONE;
        // Has to be read before the loop, because each fight row inserted there changes the last
        // rowid.
        id = sqlite3_last_insert_rowid(handle);
        for (std::size_t i = 0; ok && i < files.size(); ++i) {
            Statement f(handle, "INSERT INTO replay_campaign_fights (campaign, position, file) VALUES (?, ?, ?)");
            f.bind(1, id);
            f.bind(2, static_cast<std::int64_t>(i));
            f.bind(3, files[i]);
            ok = f && f.step() == SQLITE_DONE;
        }
    }
    // The new campaign is already visible on this connection and is the newest row, so pruning
    // cannot remove it.
    if (ok) prune(handle);
    if (!ok || sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // Logged before the rollback, which would replace the error text.
        logFailure(handle, "seal");
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
        return std::nullopt;
    }
    return id;
}

std::optional<std::vector<std::vector<std::uint8_t>>> ReplayArchive::campaign(std::int64_t id) {
    std::vector<std::vector<std::uint8_t>> files = campaignFiles(db(), id);
    // Catches an unknown or pruned id, a partial read and a missing database alike.
    if (files.size() != StoredKeys::fightKeys.size()) return std::nullopt;
    return files;
}

std::vector<std::int64_t> ReplayArchive::campaigns() {
    std::vector<std::int64_t> ids;
    Statement q(db(), "SELECT id FROM replay_campaigns ORDER BY id DESC");
    while (q && q.step() == SQLITE_ROW) ids.push_back(q.integer(0));
    return ids;
}

// Points into the static archive: the next noteFinished() or close() changes what it refers to, so
// copy the bytes to keep them.
const std::vector<std::uint8_t>* ReplayArchive::lastFinished() {
    return archive().hasLast ? &archive().last : nullptr;
}

void ReplayArchive::noteFinished(std::vector<std::uint8_t> file) {
    archive().last = std::move(file);
    archive().hasLast = true;
}

void ReplayArchive::open() { db(); }

void ReplayArchive::close() {
    archive().closeDb();
    archive().last.clear();
    archive().hasLast = false;
}
