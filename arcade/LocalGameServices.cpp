#include "arcade/LocalGameServices.h"

#include <sqlite3.h>

#include <cmath>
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

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS scores (id INTEGER PRIMARY KEY AUTOINCREMENT, board TEXT NOT NULL, "
    "score INTEGER NOT NULL, fighter TEXT NOT NULL, submitted TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS achievements (id TEXT PRIMARY KEY NOT NULL, progress REAL NOT NULL, "
    "unlocked TEXT);";
constexpr const char* kInsertScore =
    "INSERT INTO scores (board, score, fighter, submitted) VALUES (?1, ?2, ?3, ?4)";
// Progress never goes back, and the first unlock time stays.
constexpr const char* kUpsertAchievement =
    "INSERT INTO achievements (id, progress, unlocked) VALUES (?1, ?2, CASE WHEN ?2 >= 100 THEN ?3 END) "
    "ON CONFLICT (id) DO UPDATE SET progress = max(progress, excluded.progress), "
    "unlocked = coalesce(unlocked, excluded.unlocked)";
constexpr const char* kSelectScores =
    "SELECT id, score, fighter, submitted FROM scores WHERE board = ?1 ORDER BY score DESC, id ASC";
constexpr const char* kSelectLatest = "SELECT max(id) FROM scores WHERE board = ?1";
constexpr const char* kSelectAchievements = "SELECT id, progress, unlocked FROM achievements";

std::string utcNow() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

std::string text(sqlite3_stmt* stmt, int column) {
    const unsigned char* t = sqlite3_column_text(stmt, column);
    return t ? reinterpret_cast<const char*>(t) : "";
}

void bindText(sqlite3_stmt* s, int index, const std::string& value) {
    sqlite3_bind_text(s, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
}

// Runs a prepared write once and leaves it ready for the next; a committed write reaches durable storage
// (a web page's folder is copied back).
int stepOnce(sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc == SQLITE_DONE) engine::DurableStorage::committed();
    return rc;
}

void finish(const GameServicesClient::Done& done, bool ok) {
    if (done) done(ok);
}

}  // namespace

LocalGameServices::LocalGameServices(const std::string& dataDir) { open(dataDir); }

LocalGameServices::~LocalGameServices() { close(); }

void LocalGameServices::close() {
    if (m_insertScore) sqlite3_finalize(m_insertScore);
    if (m_upsertAchievement) sqlite3_finalize(m_upsertAchievement);
    m_insertScore = m_upsertAchievement = nullptr;
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void LocalGameServices::doInitialize(const Configuration&) {
    // The records live beside the settings: the same data directory the player or the tests chose.
    std::string dir;
    if (engine::Store* store = engine::Store::current(); store && store->persistent())
        dir = fs::path(store->filePath()).parent_path().string();
    if (m_opened && dir == m_dir) return;
    open(dir);
}

void LocalGameServices::open(const std::string& dataDir) {
    close();
    m_opened = true;
    m_dir = dataDir;
    m_path.clear();
    if (dataDir.empty()) {
        engine::debugLog(std::string("game services have no data directory; ") + kMemoryNote);
        openMemory();
        return;
    }
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    m_path = (fs::path(dataDir) / kFileName).string();

    std::string problem;
    bool damaged = false;
    if (openFile(problem, damaged)) return;
    if (!damaged) {
        engine::debugLog("cannot write " + engine::logValue(m_path) + " (" + problem + "); " + kMemoryNote);
        m_path.clear();
        openMemory();
        return;
    }
    std::string moveProblem;
    const std::string aside = sf::moveAside(m_path, moveProblem);
    if (aside.empty()) {
        engine::debugLog(engine::logValue(m_path) + " is not a usable database (" + problem +
                         ") and could not be moved aside (" + moveProblem + "); " + kMemoryNote);
        m_path.clear();
        openMemory();
        return;
    }
    std::string reopenProblem;
    if (openFile(reopenProblem, damaged)) {
        engine::debugLog(std::string(kFileName) + " was not a usable database (" + problem +
                         "); moved it aside as " + engine::logValue(aside) + moveProblem +
                         " and started fresh records");
        return;
    }
    engine::debugLog(std::string(kFileName) + " was not a usable database (" + problem +
                     "); moved it aside as " + engine::logValue(aside) + moveProblem + ", but a fresh " +
                     engine::logValue(m_path) + " cannot be opened (" + reopenProblem + "); " + kMemoryNote);
    m_path.clear();
    openMemory();
}

bool LocalGameServices::openFile(std::string& problem, bool& damaged) {
    close();
    const sf::Opened opened = sf::openForWrites(m_path, m_db, problem);
    damaged = opened == sf::Opened::Damaged;
    if (opened != sf::Opened::Ok) return false;
    if (!prepare(problem)) {
        // A file with tables of another shape is no place for these records.
        damaged = (m_prepareError & 0xFF) == SQLITE_ERROR || sf::isDamage(m_prepareError);
        close();
        return false;
    }
    return true;
}

void LocalGameServices::openMemory() {
    close();
    std::string problem;
    if (sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        !prepare(problem))
        close();  // out of memory at start-up: reports then fail quietly
}

bool LocalGameServices::prepare(std::string& problem) {
    // All or nothing: a file whose tables have another shape is left exactly as it was found.
    int rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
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
    problem = "the records have another layout: " + sf::errorText(m_db, rc);
    m_prepareError = rc;
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

void LocalGameServices::doSignIn(Done done) {
    // The local profile needs no account: it is signed in at once.
    m_signedIn = true;
    finish(done, true);
}

void LocalGameServices::doShowLeaderboards() {
    if (engine::Engine* e = engine::Engine::current()) ServicesScreens::showLeaderboards(e->world(), *this);
}

void LocalGameServices::doShowAchievements() {
    if (engine::Engine* e = engine::Engine::current()) ServicesScreens::showAchievements(e->world(), *this);
}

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

void LocalGameServices::doReportScore(std::int64_t score, const std::string& id, Done done) {
    if (!m_signedIn || !m_insertScore) return finish(done, false);
    if (!knownBoard(id)) {
        engine::debugLogOnce("services:board:" + id, "game services: no leaderboard \"" + id + "\"; score not kept");
        return finish(done, false);
    }
    // The fighter the campaign was completed with; the report itself carries only the total.
    const std::string fighter = FighterRoster::name(SettingsStore::GetInt(StoredKeys::arcadeFighterChoose));
    bindText(m_insertScore, 1, id);
    sqlite3_bind_int64(m_insertScore, 2, score);
    bindText(m_insertScore, 3, fighter);
    bindText(m_insertScore, 4, utcNow());
    const int rc = stepOnce(m_insertScore);
    if (rc != SQLITE_DONE) engine::debugLog("game services: could not keep a score (" + sf::errorText(m_db, rc) + ")");
    finish(done, rc == SQLITE_DONE);
}

void LocalGameServices::doReportAchievement(const std::string& id, double progress, Done done) {
    if (!m_upsertAchievement || !std::isfinite(progress)) return finish(done, false);
    if (!knownAchievement(id)) {
        engine::debugLogOnce("services:achievement:" + id, "game services: no achievement \"" + id + "\"; not kept");
        return finish(done, false);
    }
    bindText(m_upsertAchievement, 1, id);
    sqlite3_bind_double(m_upsertAchievement, 2, progress < 0 ? 0.0 : progress > 100 ? 100.0 : progress);
    bindText(m_upsertAchievement, 3, utcNow());
    const int rc = stepOnce(m_upsertAchievement);
    if (rc != SQLITE_DONE)
        engine::debugLog("game services: could not keep an achievement (" + sf::errorText(m_db, rc) + ")");
    finish(done, rc == SQLITE_DONE);
}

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

std::int64_t LocalGameServices::latestScore(const std::string& board) const {
    sqlite3_stmt* s = nullptr;
    if (!m_db || sqlite3_prepare_v2(m_db, kSelectLatest, -1, &s, nullptr) != SQLITE_OK) return 0;
    bindText(s, 1, board);
    std::int64_t id = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
    sqlite3_finalize(s);
    return id;
}

std::map<std::string, LocalGameServices::Achievement> LocalGameServices::achievements() const {
    std::map<std::string, Achievement> out;
    sqlite3_stmt* s = nullptr;
    if (!m_db || sqlite3_prepare_v2(m_db, kSelectAchievements, -1, &s, nullptr) != SQLITE_OK) return out;
    while (sqlite3_step(s) == SQLITE_ROW) out[text(s, 0)] = {sqlite3_column_double(s, 1), text(s, 2)};
    sqlite3_finalize(s);
    return out;
}
