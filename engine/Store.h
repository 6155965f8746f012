#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// The persistent key-value store: `settings.db` in the data directory, one SQLite table
/// `settings (key, type, value)` that players and tools may read and seed with the sqlite3 command line.
///
/// The whole table is read at open and reads are served from memory. Every write goes to the database
/// through a prepared statement and is committed (WAL, synchronous FULL) before the call returns.
/// Nothing here fails outward: a damaged file is moved aside and a fresh store starts, an unusable data
/// directory gives a store in memory, a failed write keeps the value in memory; each with a log line.
/// One thread: the game's.
class Store {
public:
    enum class Type { Int, Float, String };

    /// Opens or creates `<dataDir>/settings.db` (creating the directory too). An empty `dataDir`, or one
    /// that cannot be used, gives a store in memory with one log line.
    explicit Store(const std::string& dataDir);
    /// A store in memory only, with nothing to load and nothing logged.
    Store();
    /// Retries unsaved values once, then closes the database; clears current() if it points here.
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    /// True when the key holds a value of any type.
    bool hasKey(const std::string& key) const;
    /// The key's int; 0 when missing or held as another type. Wider stored integers are clamped.
    int getInt(const std::string& key) const;
    /// The key's float; 0.0 when missing or held as another type.
    float getFloat(const std::string& key) const;
    /// The key's string; "" when missing or held as another type.
    std::string getString(const std::string& key) const;
    /// The type the key holds; false when it is missing.
    bool typeOf(const std::string& key, Type& type) const;

    /// Stores an int (replacing a value of any type) and commits it before returning.
    void setInt(const std::string& key, int value);
    /// Stores a float, as its shortest decimal so the sqlite3 command line shows 12.3, not 12.30000019.
    /// NaN and infinities are refused with a log line; the old value stays.
    void setFloat(const std::string& key, float value);
    /// Stores a string verbatim (any bytes) and commits it before returning.
    void setString(const std::string& key, const std::string& value);

    /// True when writes reach a file; false for a store in memory.
    bool persistent() const { return m_persistent; }
    /// The database file; "" for a store in memory.
    const std::string& filePath() const { return m_path; }
    /// The data directory it was opened over, also when its file could not be written (the game's other
    /// files live there); "" when there is none (no directory given, or it cannot be made).
    const std::string& dataDir() const { return m_dir; }
    /// Number of keys held.
    std::size_t size() const { return m_values.size(); }
    /// Keys whose last write has not reached the file yet (a failed write); retried with every write.
    std::size_t unsavedCount() const { return m_unsaved.size(); }

    /// "int", "float" or "string": the names used in the table and in the trace.
    static const char* typeName(Type type);

    /// ZANFRAY_DATA_DIR when set, else the per-user directory SDL_GetPrefPath gives (no SDL_Init needed);
    /// created when missing. "" when neither is available.
    static std::string defaultDataDir();

    /// The store the game's facade reads; null when none is registered.
    static Store* current();
    /// Registers (or, with null, clears) the current store; called by the store's owner only.
    static void setCurrent(Store* store);

private:
    struct Value {
        Type type = Type::Int;
        std::int64_t i = 0;
        double f = 0.0;
        std::string s;
    };
    enum class OpenResult { Ok, Unusable, Unavailable };

    OpenResult openFile(std::string& problem);
    OpenResult inspect(sqlite3* db, bool& missing, std::string& problem, bool checkIntegrity = true);
    void openMemory();
    void loadReadOnly(const std::string& path);
    int loadRows(sqlite3* db, std::map<std::string, Value>& out);
    std::string moveAside(std::string& problem);
    void closeDatabase();
    static bool sameValue(const Value& a, const Value& b);
    void write(const std::string& key, Value value);
    bool flush(std::string& problem);
    bool upsert(const std::string& key, const Value& value, std::string& problem);
    const Value* find(const std::string& key, Type type) const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    std::map<std::string, Value> m_values;
    std::set<std::string> m_unsaved;
    std::string m_path;
    std::string m_dir;
    bool m_persistent = false;
    bool m_writeFailureLogged = false;
};

}  // namespace engine
