/*
 * Exercises the settings store against real files in temporary directories: what it holds in
 * memory, what reaches SQLite, and what a fresh store reads back. A typical test writes through
 * one Store, looks at the file through a separate SQLite connection, then ends the Store and opens
 * another on the same directory. Damage, full-disk and lock tests also capture stderr, since the
 * log lines are part of what is checked. The last tests fork child processes, which open their own
 * connections after the fork so that no SQLite handle crosses it.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Store.h"
#include "engine/Trace.h"

namespace {

namespace fs = std::filesystem;
using engine::Store;

// A fresh directory per object, removed with its contents on destruction. Declare it before any
// Store or Outside that uses it, so that those close their files before the directory goes.
class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/zanfray-store-XXXXXX";
        m_path = mkdtemp(pattern);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// A second connection to the file, as the sqlite3 command line or another tool would open it.
class Outside {
public:
    explicit Outside(const std::string& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &m_db), SQLITE_OK) << path;
    }
    ~Outside() { sqlite3_close(m_db); }
    void exec(const std::string& sql) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
    }
    // Each row's columns as text (NULL as "<null>").
    std::vector<std::vector<std::string>> rows(const std::string& sql) {
        std::vector<std::vector<std::string>> out;
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(m_db);
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                // The blob is fetched before its length, so that column_bytes gives the size of
                // the converted value. Numbers come back as their text, and embedded NUL bytes
                // survive.
                const void* blob = sqlite3_column_blob(stmt, c);
                row.push_back(blob ? std::string(static_cast<const char*>(blob),
                                                 static_cast<std::size_t>(sqlite3_column_bytes(stmt, c)))
                                   : "<null>");
            }
            out.push_back(row);
        }
        sqlite3_finalize(stmt);
        return out;
    }
    // type, typeof(value) and value of one key, or empty when the row is missing.
    std::vector<std::string> row(const std::string& key) {
        sqlite3_stmt* stmt = nullptr;
        // typeof(value) reports the storage class on disk, which the third column no longer shows
        // once read as bytes: integer 13 and text '13' look the same there.
        sqlite3_prepare_v2(m_db, "SELECT type, typeof(value), value FROM settings WHERE key = ?1", -1, &stmt,
                           nullptr);
        std::vector<std::string> out;
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < 3; ++c) {
                const void* blob = sqlite3_column_blob(stmt, c);
                out.push_back(blob ? std::string(static_cast<const char*>(blob),
                                                 static_cast<std::size_t>(sqlite3_column_bytes(stmt, c)))
                                   : "");
            }
        }
        sqlite3_finalize(stmt);
        return out;
    }

private:
    sqlite3* m_db = nullptr;
};

// Seeds files from outside, and is also compared character by character with the SQL that SQLite
// keeps for the table the store creates, so a change of spacing or constraints in either place
// fails that test.
constexpr const char* kSchema =
    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN "
    "('int','float','string')), value NOT NULL)";

// The "zanfray: " lines written to stderr while `body` runs.
std::vector<std::string> logLinesOf(const std::function<void()>& body) {
    // googletest allows one stderr capture at a time, so calls must not be nested. Lines without
    // the prefix are dropped below, so other output on stderr does not upset the counts.
    testing::internal::CaptureStderr();
    body();
    std::istringstream in(testing::internal::GetCapturedStderr());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("zanfray: ", 0) == 0) lines.push_back(line);
    return lines;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The same seed gives the same bytes on every run. Each step is a linear congruential update on an
// unsigned, which wraps without undefined behaviour, and the byte comes from bits 16 to 23. Seed 1
// becomes 0x41C67EA6, so the first byte is 0xC6.
std::string randomBytes(std::size_t n, unsigned seed) {
    std::string bytes(n, '\0');
    for (auto& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<char>(seed >> 16);
    }
    return bytes;
}

struct Value {
    enum Kind { Int, Float, String } kind;
    int i = 0;
    float f = 0.0f;
    std::string s;
};

struct RoundTripCase {
    std::string key;
    Value value;
    const char* storedType;     // the table's `type`
    const char* storageClass;   // typeof(value) on disk
    const char* storedText;     // the value as the sqlite3 command line prints it
};

void set(Store& store, const std::string& key, const Value& v) {
    switch (v.kind) {
        case Value::Int:
            store.setInt(key, v.i);
            break;
        case Value::Float:
            store.setFloat(key, v.f);
            break;
        case Value::String:
            store.setString(key, v.s);
            break;
    }
}

// Asks all three getters: the one of the held type must give the value and the other two their
// defaults. A value equal to its default, such as 0 or "", reads like a missing key, so hasKey is
// what tells them apart.
void expectHolds(const Store& store, const std::string& key, const Value& v) {
    SCOPED_TRACE("key " + key);
    EXPECT_TRUE(store.hasKey(key));
    EXPECT_EQ(store.getInt(key), v.kind == Value::Int ? v.i : 0);
    EXPECT_EQ(store.getFloat(key), v.kind == Value::Float ? v.f : 0.0f);
    EXPECT_EQ(store.getString(key), v.kind == Value::String ? v.s : "");
}

Value intValue(int i) { return {Value::Int, i, 0.0f, {}}; }
Value floatValue(float f) { return {Value::Float, 0, f, {}}; }
Value stringValue(std::string s) { return {Value::String, 0, 0.0f, std::move(s)}; }

// The keys must differ from each other, because the reopening test compares the store's size with
// the number of cases. Widened to double, 12.3f would be stored as about 12.30000019; the row
// expects 12.3, which narrows back to the same float.
const std::vector<RoundTripCase>& roundTripCases() {
    static const std::vector<RoundTripCase> cases = {
        {"FighterChoose", intValue(3), "int", "integer", "3"},
        {"negative", intValue(-7), "int", "integer", "-7"},
        {"intMax", intValue(INT_MAX), "int", "integer", "2147483647"},
        {"intMin", intValue(INT_MIN), "int", "integer", "-2147483648"},
        {"FightOne", floatValue(97.5f), "float", "real", "97.5"},
        // Stored as its shortest decimal, so tools see 12.3 while the game reads back 12.3f exactly.
        {"FightTwo", floatValue(12.3f), "float", "real", "12.3"},
        {"zeroFloat", floatValue(0.0f), "float", "real", "0.0"},
        {"tiny", floatValue(1e-7f), "float", "real", "1.0e-07"},
        {"SoundOFFON", stringValue("OFF"), "string", "text", "OFF"},
        {"emptyString", stringValue(""), "string", "text", ""},
        {"utf8", stringValue("Zebrun \xc3\xa9 \xe2\x98\x83"), "string", "text", "Zebrun \xc3\xa9 \xe2\x98\x83"},
    };
    return cases;
}

TEST(Store, EachTypeRoundTripsInMemoryOnDiskAndAfterReopening) {
    TempDir dir;
    {
        // The scope ends the first store before the directory is reopened, so the second one can
        // only know what the file holds.
        Store store(dir.path());
        ASSERT_TRUE(store.persistent());
        for (const auto& c : roundTripCases()) set(store, c.key, c.value);
        for (const auto& c : roundTripCases()) expectHolds(store, c.key, c.value);

        // Committed before the call returned: a second connection sees every row with its storage class.
        Outside outside(dir.file("settings.db"));
        for (const auto& c : roundTripCases()) {
            SCOPED_TRACE(c.key);
            const auto row = outside.row(c.key);
            ASSERT_EQ(row.size(), 3u);
            EXPECT_EQ(row[0], c.storedType);
            EXPECT_EQ(row[1], c.storageClass);
            EXPECT_EQ(row[2], c.storedText);
        }
        EXPECT_EQ(outside.rows("PRAGMA journal_mode")[0][0], "wal");
    }
    Store reopened(dir.path());
    EXPECT_EQ(reopened.size(), roundTripCases().size());
    for (const auto& c : roundTripCases()) expectHolds(reopened, c.key, c.value);
}

TEST(Store, MissingKeysReadAsZeroAndEmpty) {
    TempDir dir;
    Store store(dir.path());
    store.setInt("present", 1);
    EXPECT_FALSE(store.hasKey("absent"));
    EXPECT_EQ(store.getInt("absent"), 0);
    EXPECT_EQ(store.getFloat("absent"), 0.0f);
    EXPECT_EQ(store.getString("absent"), "");
    EXPECT_FALSE(store.hasKey("Present")) << "keys are case-sensitive";
    Store::Type type;
    EXPECT_FALSE(store.typeOf("absent", type));
}

TEST(Store, ReSettingAKeyWithAnotherTypeReplacesItEverywhere) {
    TempDir dir;
    // Ends on integer 0, which getInt also gives for a missing key, so after reopening hasKey must
    // still report it.
    const std::vector<Value> sequence = {intValue(5), stringValue("five"), floatValue(5.5f), intValue(0)};
    {
        Store store(dir.path());
        Outside outside(dir.file("settings.db"));
        for (const Value& v : sequence) {
            set(store, "k", v);
            // Reading it as any other type gives the default, but the key is present.
            expectHolds(store, "k", v);
            EXPECT_EQ(outside.rows("SELECT count(*) FROM settings WHERE key = 'k'")[0][0], "1");
        }
        EXPECT_EQ(outside.row("k")[0], "int");
    }
    Store reopened(dir.path());
    expectHolds(reopened, "k", sequence.back());
}

TEST(Store, KeysSeededByAnOutsideConnectionAreSeenAndBadRowsAreSkippedButKept) {
    TempDir dir;
    {
        Outside seed(dir.file("settings.db"));
        seed.exec(kSchema);
        // Two rows contradict their declared type: text under 'int' and a blob under 'string'. The
        // integer 120 under 'float' is accepted, since it converts to a float. The table's CHECK
        // only covers the type name, so SQLite takes all six rows.
        seed.exec("INSERT INTO settings VALUES ('ArcadeChosen', 'int', 1), ('bestscore', 'float', 120),"
                  " ('FightOne', 'float', 33.25), ('ArcadeOrNormal', 'string', 'Arcade'),"
                  " ('broken', 'int', 'not a number'), ('blob', 'string', x'00ff')");
    }
    std::vector<std::string> logs;
    std::unique_ptr<Store> store;
    // The store is built inside the captured body but owned outside it, so only the log lines of
    // opening are counted and the store lives on.
    logs = logLinesOf([&] { store = std::make_unique<Store>(dir.path()); });
    ASSERT_TRUE(store->persistent());
    EXPECT_EQ(store->getInt("ArcadeChosen"), 1);
    EXPECT_EQ(store->getFloat("bestscore"), 120.0f) << "a float seeded as an integer is still a float";
    EXPECT_EQ(store->getFloat("FightOne"), 33.25f);
    EXPECT_EQ(store->getString("ArcadeOrNormal"), "Arcade");
    EXPECT_FALSE(store->hasKey("broken"));
    EXPECT_FALSE(store->hasKey("blob"));
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_NE(logs[0].find("broken"), std::string::npos);
    EXPECT_NE(logs[1].find("blob"), std::string::npos);

    store->setInt("other", 2);
    Outside outside(dir.file("settings.db"));
    EXPECT_EQ(outside.row("broken")[2], "not a number") << "a bad row is never deleted";

    // The game writing that key itself replaces the bad row.
    store->setInt("broken", 4);
    EXPECT_EQ(outside.row("broken")[1], "integer");
}

TEST(Store, TheSameValueAgainCommitsNothingButAnyChangeDoes) {
    TempDir dir;
    Store store(dir.path());
    ASSERT_TRUE(store.persistent());
    store.setFloat("FightOne", 12.5f);
    store.setString("name", "FenZu");
    Outside outside(dir.file("settings.db"));
    // data_version moves when another connection commits to the file.
    const auto version = [&] { return outside.rows("PRAGMA data_version")[0][0]; };
    const std::string before = version();
    for (int i = 0; i < 5; ++i) {
        store.setFloat("FightOne", 12.5f);
        store.setString("name", "FenZu");
    }
    EXPECT_EQ(version(), before) << "rewriting held values reached the file";

    struct Change {
        const char* what;
        std::function<void()> write;
    };
    // The order matters: the first change leaves 13.0, so the second writes an equal number and
    // differs in type alone. The third writes 0 to a missing key, which getInt already reads as 0,
    // so a store comparing plain values would skip it.
    const std::vector<Change> changes = {
        {"another value", [&] { store.setFloat("FightOne", 13.0f); }},
        {"the same number as another type", [&] { store.setInt("FightOne", 13); }},
        {"a new key holding zero", [&] { store.setInt("zero", 0); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        const std::string was = version();
        c.write();
        EXPECT_NE(version(), was);
    }
    EXPECT_EQ(outside.rows("SELECT type, value FROM settings WHERE key = 'FightOne'")[0],
              (std::vector<std::string>{"int", "13"}));
    EXPECT_EQ(outside.rows("SELECT type FROM settings WHERE key = 'zero'")[0][0], "int");
}

TEST(Store, HostileKeysAndValuesAreStoredVerbatim) {
    // The explicit length 10 keeps the NUL byte and what follows it; built from the bare literal,
    // that string would end at "nul".
    const std::vector<std::string> hostile = {
        "'); DROP TABLE settings; --",
        "\"quoted\" 'single'",
        "back\\slash",
        "new\nline\ttab",
        std::string("nul\0inside", 10),
        "",
        "%s%n?#",
        "\xff\xfe not utf-8",
    };
    TempDir dir;
    {
        Store store(dir.path());
        // Each string serves once as a key and once as a value, paired from both ends: with eight
        // entries, key 0 gets value 7 and key 3 gets value 4.
        for (std::size_t i = 0; i < hostile.size(); ++i) store.setString(hostile[i], hostile[hostile.size() - 1 - i]);
    }
    Store reopened(dir.path());
    ASSERT_EQ(reopened.size(), hostile.size());
    for (std::size_t i = 0; i < hostile.size(); ++i)
        EXPECT_EQ(reopened.getString(hostile[i]), hostile[hostile.size() - 1 - i]) << "case " << i;
    Outside outside(dir.file("settings.db"));
    EXPECT_EQ(outside.rows("SELECT count(*) FROM settings")[0][0], std::to_string(hostile.size()));
    EXPECT_EQ(outside.rows("SELECT count(*) FROM sqlite_master WHERE type = 'table'")[0][0], "1");
}

TEST(Store, ValuesStillOnlyInTheWalWhenTheGameStoppedAreSeen) {
    TempDir dir, copy;
    // Stays open during the copy: the last connection to close normally folds the WAL into the
    // main file and deletes it, and copying settings.db-wal would then fail.
    Store store(dir.path());
    store.setString("FightNumber", "FightThree");
    store.setFloat("FightTwo", 51.5f);
    // What a crash leaves behind: the open files as they are, nothing folded into the main file yet.
    for (const char* name : {"settings.db", "settings.db-wal", "settings.db-shm"})
        fs::copy_file(dir.file(name), copy.file(name));
    const auto logs = logLinesOf([&] {
        Store recovered(copy.path());
        EXPECT_EQ(recovered.getString("FightNumber"), "FightThree");
        EXPECT_EQ(recovered.getFloat("FightTwo"), 51.5f);
    });
    EXPECT_TRUE(logs.empty());
}

TEST(Store, OpeningCreatesTheDirectoryAndExactlyOneTable) {
    TempDir dir;
    const std::string nested = dir.file("a/b/c");
    {
        Store store(nested);
        EXPECT_TRUE(store.persistent());
        EXPECT_EQ(store.filePath(), nested + "/settings.db");
        EXPECT_EQ(store.size(), 0u);
    }
    Outside outside(nested + "/settings.db");
    const auto tables = outside.rows("SELECT name, sql FROM sqlite_master");
    ASSERT_EQ(tables.size(), 2u);  // the table and its primary-key index
    EXPECT_EQ(tables[0][0], "settings");
    EXPECT_EQ(tables[0][1], kSchema);
}

// A damaged file is kept, renamed with a UTC stamp, and a fresh store takes its place.
struct DamageCase {
    const char* name;
    std::function<void(const TempDir&)> damage;
    bool withWal;
};

// Stores 400 values of 200 bytes, 80000 bytes in all, and ends the store so that the WAL is folded
// into the file before it is measured. The size must pass 8 pages of 4096 bytes, so half of it is
// still more than 16 KiB: the header and first pages stay while later ones are gone.
void makeTruncated(const TempDir& dir) {
    {
        Store store(dir.path());
        for (int i = 0; i < 400; ++i) store.setString("key" + std::to_string(i), std::string(200, 'x'));
    }
    const std::string path = dir.file("settings.db");
    const auto size = fs::file_size(path);
    ASSERT_GT(size, 8u * 4096u);
    fs::resize_file(path, size / 2);
}

void makeWithSchema(const TempDir& dir, const std::string& sql) {
    Outside outside(dir.file("settings.db"));
    outside.exec(sql);
}

// Three kinds of damage: bytes that are not a complete database, valid databases whose `settings`
// has the wrong layout, and a directory where the file belongs. A value column declared TEXT would
// turn the integer 3 into the text '3', and a key without uniqueness could have several rows.
const std::vector<DamageCase>& damageCases() {
    static const std::vector<DamageCase> cases = {
        {"random bytes", [](const TempDir& d) { writeFile(d.file("settings.db"), randomBytes(8192, 1)); }, false},
        {"random bytes with -wal and -shm",
         [](const TempDir& d) {
             writeFile(d.file("settings.db"), randomBytes(4096, 2));
             writeFile(d.file("settings.db-wal"), randomBytes(5000, 3));
             writeFile(d.file("settings.db-shm"), randomBytes(32768, 4));
         },
         true},
        {"a header and nothing else",
         [](const TempDir& d) { writeFile(d.file("settings.db"), std::string("SQLite format 3\0", 16) + "xx"); },
         false},
        {"truncated", makeTruncated, false},
        {"settings table of another layout",
         [](const TempDir& d) { makeWithSchema(d, "CREATE TABLE settings (name, number)"); }, false},
        {"value column with a declared type",
         [](const TempDir& d) {
             makeWithSchema(d, "CREATE TABLE settings (key TEXT PRIMARY KEY, type TEXT, value TEXT)");
         },
         false},
        {"key not unique",
         [](const TempDir& d) { makeWithSchema(d, "CREATE TABLE settings (key TEXT, type TEXT, value)"); }, false},
        {"settings is a view", [](const TempDir& d) { makeWithSchema(d, "CREATE VIEW settings AS SELECT 1"); },
         false},
        {"settings.db is a directory", [](const TempDir& d) { fs::create_directory(d.file("settings.db")); },
         false},
    };
    return cases;
}

// "settings.db.corrupt-YYYYMMDDTHHMMSSZ", nothing more.
bool isStampedCopy(const std::string& name) {
    // Matches by shape: a 'd' stands for one digit, T and Z for themselves. The length must be
    // exactly 20 + 16 = 36, which keeps the "-wal" and "-shm" companions of a moved file from
    // being counted as copies.
    const std::string prefix = "settings.db.corrupt-";
    const std::string shape = "ddddddddTddddddZ";
    if (name.size() != prefix.size() + shape.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const char c = name[prefix.size() + i];
        // The cast is needed because isdigit is undefined for negative values, which a plain char
        // may hold.
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(c)) : c != shape[i]) return false;
    }
    return true;
}

TEST(Store, AnUnusableFileIsMovedAsideWithOneLogLineAndAFreshStoreStarts) {
    for (const DamageCase& c : damageCases()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.damage(dir);
        const std::string path = dir.file("settings.db");
        const bool isDirectory = fs::is_directory(path);
        // Read before the store opens, because opening moves these files and creates new ones
        // under their names. A directory has no bytes to compare.
        const std::string original = isDirectory ? "" : readFile(path);
        const std::string originalWal = c.withWal ? readFile(path + "-wal") : "";

        std::unique_ptr<Store> store;
        const auto logs = logLinesOf([&] { store = std::make_unique<Store>(dir.path()); });
        ASSERT_TRUE(store->persistent());
        EXPECT_EQ(store->size(), 0u);

        std::vector<std::string> aside;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (isStampedCopy(name)) aside.push_back(entry.path().string());
        }
        ASSERT_EQ(aside.size(), 1u);
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find(aside[0]), std::string::npos) << logs[0];
        if (!isDirectory) {
            EXPECT_TRUE(readFile(aside[0]) == original) << "the damaged file is kept as it was";
        }
        if (c.withWal) {
            // The companions keep their suffix after the stamped name, so SQLite can still pair
            // them with the moved file. For -shm only existence is checked, not its bytes.
            EXPECT_TRUE(readFile(aside[0] + "-wal") == originalWal);
            EXPECT_TRUE(fs::exists(aside[0] + "-shm"));
        }

        store->setString("ArcadeOrNormal", "Normal");
        store.reset();
        Store reopened(dir.path());
        EXPECT_EQ(reopened.getString("ArcadeOrNormal"), "Normal");
    }
}

TEST(Store, ASecondDamagedFileInTheSameSecondDoesNotOverwriteTheFirst) {
    TempDir dir;
    // Both rounds normally fall in the same second and so get the same stamp, yet the count has to
    // reach 2. Names are matched loosely by ".corrupt-", because the second copy then needs a name
    // other than the plain stamp.
    for (unsigned round = 0; round < 2; ++round) {
        writeFile(dir.file("settings.db"), randomBytes(4096, 10 + round));
        logLinesOf([&] { Store store(dir.path()); });
    }
    int copies = 0;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) ++copies;
    EXPECT_EQ(copies, 2);
}

TEST(Store, AnUncreatableDirectoryGivesAWorkingStoreInMemoryAndOneLogLine) {
    TempDir dir;
    writeFile(dir.file("afile"), "a regular file");
    // Even root cannot create a directory under a regular file.
    const std::string bad = dir.file("afile/sub");
    // Two ways to have no usable directory, a path below a regular file and an empty path, must
    // end in the same store in memory.
    for (const std::string& dataDir : {bad, std::string()}) {
        SCOPED_TRACE("data dir '" + dataDir + "'");
        std::unique_ptr<Store> store;
        const auto logs = logLinesOf([&] { store = std::make_unique<Store>(dataDir); });
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find("memory"), std::string::npos) << logs[0];
        EXPECT_FALSE(store->persistent());
        EXPECT_EQ(store->filePath(), "");

        const auto writeLogs = logLinesOf([&] {
            store->setInt("tutorial", 1);
            store->setString("tutorial", "replaced");
        });
        EXPECT_TRUE(writeLogs.empty()) << "writes to the store in memory succeed";
        EXPECT_EQ(store->getString("tutorial"), "replaced");
        EXPECT_EQ(store->getInt("tutorial"), 0);
    }
    EXPECT_EQ(readFile(dir.file("afile")), "a regular file");
}

// Makes the process unable to grow any file past `bytes` (a full disk, as far as SQLite can tell).
class FileSizeLimit {
public:
    // Growing a file past the limit raises SIGXFSZ, which by default kills the process; with the
    // signal ignored, the write fails with EFBIG instead. Only the soft limit is lowered, so the
    // old value can be restored without privileges.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes back before the handler, so no write can meet the limit with the default,
    // fatal action in place.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST(Store, AWriteThatFailsLogsOnceKeepsTheValueAndIsSavedWithTheNextWrite) {
    TempDir dir;
    Store store(dir.path());
    store.setInt("before", 1);
    const auto walSize = fs::file_size(dir.file("settings.db-wal"));
    ASSERT_GT(walSize, 4096u);

    std::vector<std::string> logs;
    {
        // The limit covers every file the process writes, captured stderr included, so it lasts
        // only for these two writes. Set to the WAL's present size, it fails a commit that has to
        // append to the WAL.
        FileSizeLimit full(walSize);
        logs = logLinesOf([&] {
            store.setFloat("FightOne", 42.5f);
            store.setString("FightNumber", "FightTwo");
        });
    }
    ASSERT_EQ(logs.size(), 1u) << "one line for the failure, not one per write";
    EXPECT_NE(logs[0].find("memory"), std::string::npos) << logs[0];
    EXPECT_EQ(store.getFloat("FightOne"), 42.5f);
    EXPECT_EQ(store.getString("FightNumber"), "FightTwo");
    // Both failed values wait in memory; the next write that succeeds takes them along, which
    // brings this count back to 0.
    EXPECT_EQ(store.unsavedCount(), 2u);
    {
        Outside outside(dir.file("settings.db"));
        EXPECT_TRUE(outside.row("FightOne").empty());
    }

    store.setInt("after", 3);
    EXPECT_EQ(store.unsavedCount(), 0u);
    Outside outside(dir.file("settings.db"));
    EXPECT_EQ(outside.row("FightOne")[2], "42.5");
    EXPECT_EQ(outside.row("FightNumber")[2], "FightTwo");
    EXPECT_EQ(outside.row("after")[2], "3");
}

TEST(Store, NonFiniteFloatsAreRefusedWithALogLine) {
    TempDir dir;
    Store store(dir.path());
    store.setFloat("FightOne", 10.0f);
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        const auto logs = logLinesOf([&] { store.setFloat("FightOne", bad); });
        EXPECT_EQ(logs.size(), 1u);
        EXPECT_EQ(store.getFloat("FightOne"), 10.0f);
    }
    store.setInt("next", 1);
    EXPECT_EQ(store.unsavedCount(), 0u) << "a refused value never blocks later writes";
}

// The trace and its clock are static state shared by the process, so SetUp sets them and TearDown
// undoes both. With the clock fixed at 1.5 and 90, the "t" and "f" fields are constant and whole
// lines can be compared.
class StoreTrace : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine::Trace::open(m_dir.file("trace.jsonl")));
        engine::Trace::setClock([] { return 1.5; }, [] { return std::int64_t{90}; });
    }
    void TearDown() override {
        engine::Trace::close();
        engine::Trace::setClock({}, {});
    }
    std::vector<std::string> lines() {
        // Read while the trace is still open, so a line has to be in the file by the time a test
        // asks for it.
        std::istringstream in(readFile(m_dir.file("trace.jsonl")));
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    TempDir m_dir;
};

TEST_F(StoreTrace, EverySuccessfulWriteIsTracedWithKeyTypeAndValue) {
    TempDir data;
    {
        Store store(data.path());
        store.setInt("FighterChoose", 14);
        store.setFloat("FightOne", 0.1f);
        store.setString("Say \"hi\"", "a\\b");
        store.setFloat("bad", std::numeric_limits<float>::quiet_NaN());
    }
    // Quotes and backslashes follow JSON, each written with a backslash before it. The float 0.1f
    // appears as 0.1, its shortest text, not as the widened 0.10000000149011612.
    const std::vector<std::string> want = {
        R"({"t":1.5,"f":90,"ev":"store","key":"FighterChoose","type":"int","value":14})",
        R"({"t":1.5,"f":90,"ev":"store","key":"FightOne","type":"float","value":0.1})",
        R"({"t":1.5,"f":90,"ev":"store","key":"Say \"hi\"","type":"string","value":"a\\b"})",
    };
    std::vector<std::string> stores;
    for (const auto& line : lines())
        if (line.find("\"ev\":\"store\"") != std::string::npos) stores.push_back(line);
    EXPECT_EQ(stores, want) << "the refused NaN is not traced";
}

// The slot holds a plain pointer to a store the caller owns, and a store's end clears it only when
// it points to that store. The first check needs the slot empty at the start, and the last line
// empties it again before `kept` ends.
TEST(StoreSlot, TheCurrentStoreIsClearedWhenItsStoreEnds) {
    EXPECT_EQ(Store::current(), nullptr);
    {
        Store store;
        Store::setCurrent(&store);
        EXPECT_EQ(Store::current(), &store);
    }
    EXPECT_EQ(Store::current(), nullptr);
    Store kept;
    Store::setCurrent(&kept);
    { Store other; }
    EXPECT_EQ(Store::current(), &kept) << "another store ending leaves the slot alone";
    Store::setCurrent(nullptr);
}

}  // namespace

namespace {

// Runs `body` in a child process, which exits with its result; returns the child's id.
pid_t inChild(const std::function<int()>& body) {
    // _Exit ends the child at once, without unwinding the caller's stack or running static
    // destructors, so the child's copy of TempDir does not remove the directory the parent still
    // uses. Bodies must close their own stores before returning, as their scopes do.
    const pid_t pid = fork();
    if (pid == 0) std::_Exit(body());
    return pid;
}

// The child's exit code; -1 when it did not exit by itself.
int waitFor(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // A child killed by a signal has no exit code and counts as -1, which a check against 0
    // rejects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Copies of the game starting together on a data directory without a store yet, and going on starting
// short runs while one of them keeps writing: every one of them gets the file.
TEST(StoreOpen, CopiesStartingTogetherAllGetTheFile) {
    TempDir dir;
    // Each run opens and closes a store, so the file is created, opened and let go while others do
    // the same. The writer ends on 9 * 20 + 19 = 199, which is kPlays * kWrites - 1, and each
    // opener ends on 40 under its own key, as the final checks expect.
    constexpr int kOpeners = 8, kRuns = 40, kPlays = 10, kWrites = 20;
    std::vector<pid_t> children;
    // Each child races the others from its first open on: no store file exists yet.
    children.push_back(inChild([&] {
        testing::internal::CaptureStderr();
        for (int run = 0; run < kPlays; ++run) {
            Store s(dir.path());
            if (!s.persistent()) return 1;
            for (int i = 0; i < kWrites; ++i) s.setInt("played", run * kWrites + i);
        }
        return 0;
    }));
    for (int c = 0; c < kOpeners; ++c)
        children.push_back(inChild([&, c] {
            testing::internal::CaptureStderr();
            int fellBack = 0;
            for (int run = 0; run < kRuns; ++run) {
                Store s(dir.path());
                if (!s.persistent()) ++fellBack;
                s.setInt("opener" + std::to_string(c), run + 1);
            }
            // An exit code keeps only 8 bits, so a count of 256 would read as 0; the cap keeps a
            // nonzero count nonzero.
            return std::min(fellBack, 100);
        }));
    int fellBack = 0;
    for (pid_t child : children) fellBack += waitFor(child);
    EXPECT_EQ(fellBack, 0);
    Store after(dir.path());
    for (int c = 0; c < kOpeners; ++c) EXPECT_EQ(after.getInt("opener" + std::to_string(c)), kRuns) << c;
    EXPECT_EQ(after.getInt("played"), kPlays * kWrites - 1);
}

namespace {

struct HolderCase {
    const char* what;
    const char* journal;  // the file's journal mode before the game opens it
    const char* hold;     // what the other connection does and keeps open
    int holdMs;
    bool saved;  // the game's store gets the file
};

// IMMEDIATE takes the write lock but still lets others read a rollback-journal file, while
// EXCLUSIVE shuts readers out too. The 300 ms holds must end within the store's wait and the 2600
// ms one must outlast it, so a change to that wait has to stay between the two.
const HolderCase kHolders[] = {
    // A file a tool seeded (rollback journal): the game's first open switches it to WAL.
    {"a rollback file while another writes", "DELETE",
     "BEGIN IMMEDIATE; INSERT OR REPLACE INTO settings VALUES ('other', 'int', 7)", 300, true},
    {"a rollback file while another holds it alone", "DELETE",
     "BEGIN EXCLUSIVE; INSERT OR REPLACE INTO settings VALUES ('other', 'int', 7)", 300, true},
    {"a WAL file while another writes", "WAL",
     "BEGIN IMMEDIATE; INSERT OR REPLACE INTO settings VALUES ('other', 'int', 7)", 300, true},
    {"a WAL file while another switches to it and writes", "DELETE",
     "PRAGMA journal_mode=WAL; BEGIN IMMEDIATE; INSERT OR REPLACE INTO settings VALUES ('other', 'int', 7)",
     300, true},
    // Longer than the game waits: it plays on from what the file holds, in memory, and says so.
    {"a lock held past the wait", "DELETE",
     "BEGIN IMMEDIATE; INSERT OR REPLACE INTO settings VALUES ('other', 'int', 7)", 2600, false},
};

}  // namespace

TEST(StoreOpen, ASecondCopyWaitsForAnotherWriterAndSaves) {
    for (const HolderCase& c : kHolders) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        {
            // Closed before the fork below, because an SQLite connection must not be carried into
            // a child process.
            Outside seed(dir.file("settings.db"));
            seed.exec(std::string("PRAGMA journal_mode=") + c.journal);
            seed.exec(kSchema);
            seed.exec("INSERT INTO settings VALUES ('kept', 'int', 5)");
        }
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t holder = inChild([&] {
            close(ready[0]);
            sqlite3* db = nullptr;
            if (sqlite3_open(dir.file("settings.db").c_str(), &db) != SQLITE_OK) return 1;
            if (sqlite3_exec(db, c.hold, nullptr, nullptr, nullptr) != SQLITE_OK) return 2;
            // Sent only once the lock is taken, so the parent does not open its store too early.
            if (write(ready[1], "x", 1) != 1) return 3;
            usleep(static_cast<useconds_t>(c.holdMs) * 1000);
            const int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            return rc == SQLITE_OK ? 0 : 4;
        });
        // With the parent's own write end closed, read returns 0 when the child exits without
        // sending, instead of blocking for ever.
        close(ready[1]);
        char x = 0;
        ASSERT_EQ(read(ready[0], &x, 1), 1) << "the other connection could not take its lock";
        close(ready[0]);
        bool persistent = false;
        const auto lines = logLinesOf([&] {
            Store s(dir.path());
            persistent = s.persistent();
            // Holds in the last case as well: IMMEDIATE leaves reading open, so the value is
            // loaded even though the store cannot save.
            EXPECT_EQ(s.getInt("kept"), 5);
            s.setInt("mine", 9);
        });
        // The holder must have committed before the file is examined, or its row 'other' would be
        // missing.
        EXPECT_EQ(waitFor(holder), 0);
        EXPECT_EQ(persistent, c.saved);
        Outside outside(dir.file("settings.db"));
        EXPECT_EQ(outside.row("other"), (std::vector<std::string>{"int", "integer", "7"}));
        EXPECT_EQ(outside.row("kept"), (std::vector<std::string>{"int", "integer", "5"}));
        if (c.saved) {
            // googletest evaluates the streamed message only when the check fails, so front() is
            // not called on an empty vector.
            EXPECT_TRUE(lines.empty()) << lines.front();
            EXPECT_EQ(outside.row("mine"), (std::vector<std::string>{"int", "integer", "9"}));
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("database is locked"), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find("in memory"), std::string::npos) << lines[0];
        }
    }
}
