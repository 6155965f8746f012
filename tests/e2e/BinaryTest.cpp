// Runs the real game binary headless in throw-away data directories and reads what it leaves behind:
// exit code, stderr, the store file, the trace and screenshots.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/BinaryRun.h"
#include "tests/support/TraceLines.h"

namespace fs = std::filesystem;

namespace {

using binaryrun::readFile;
using binaryrun::writeFile;

using tracelines::lines;

struct Result {
    // An exit status ranges from 0 to 255, so a result that was not filled in matches no expected
    // code.
    int code = -1;
    std::string out;
    std::string err;
};

// Gives each test its own temporary root with fixed paths for the data directory, trace, script
// and captured output. Runs within one test share them: data written by one run is there for the
// next, while the captured output belongs to the latest run. dataDir is only named here, not
// created, so a test that plants files in it must create it first.
class BinaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "zanfray-e2e-XXXXXX").string();
        // mkdtemp puts the final name into tmpl's own buffer, so m_root can be set only after this
        // call.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_root = tmpl;
        dataDir = m_root / "data";
        tracePath = m_root / "trace.jsonl";
    }
    void TearDown() override {
        // Passing an error code keeps a failed removal from throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    /// Runs the game with `--headless --data-dir D` and the given arguments.
    Result run(std::vector<std::string> args) {
        // Goes in front because the program path must be the first argument; the caller's options
        // follow the common ones.
        args.insert(args.begin(), {ZANFRAY_BINARY, "--headless", "--data-dir", dataDir.string()});
        const fs::path outPath = m_root / "stdout.txt", errPath = m_root / "stderr.txt";
        Result r;
        r.code = binaryrun::run(std::move(args), outPath, errPath);
        r.out = readFile(outPath);
        r.err = readFile(errPath);
        return r;
    }

    Result runScript(const std::string& script, std::vector<std::string> extra = {}) {
        const fs::path path = m_root / "script.txt";
        writeFile(path, script);
        // Scripted runs write a trace without being asked; a test that calls run() directly has to
        // pass --trace itself before it reads tracePath.
        extra.insert(extra.begin(), {"--script", path.string(), "--trace", tracePath.string()});
        return run(extra);
    }

    fs::path root() const { return m_root; }

    fs::path dataDir;
    fs::path tracePath;

private:
    fs::path m_root;
};

// A trace line is one JSON object starting {"t":<number>,"f":<int>,"ev":"<type>" with balanced quotes.
void expectTraceLine(const std::string& line) {
    SCOPED_TRACE(line);
    // Searching backwards from position 0 can match only at the very start. A failed assertion
    // leaves just this helper, so traceLines() still goes on to the remaining lines.
    ASSERT_EQ(line.rfind("{\"t\":", 0), 0u);
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.back(), '}');
    EXPECT_NE(line.find(",\"f\":"), std::string::npos);
    EXPECT_NE(line.find(",\"ev\":\""), std::string::npos);
    // Braces count only outside strings: in {"a":"}"} the inner brace is passed over and depth
    // returns to 0 at the last character, where the object must end.
    bool inString = false;
    int depth = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inString) {
            // Steps over the escaped character, so that \" inside a value is not taken for the
            // closing quote.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            EXPECT_GE(static_cast<unsigned char>(c), 0x20u) << "raw control character at " << i;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            --depth;
            if (depth == 0) {
                EXPECT_EQ(i, line.size() - 1) << "more than one object on the line";
            }
        }
    }
    EXPECT_FALSE(inString) << "unbalanced quotes";
    EXPECT_EQ(depth, 0);
}

// Reading the trace through this function also checks the form of each line, so tests that only
// look for one event still catch a malformed line elsewhere.
std::vector<std::string> traceLines(const fs::path& p) {
    const auto all = lines(readFile(p));
    for (const auto& l : all) expectTraceLine(l);
    return all;
}

bool hasSettingsTable(const fs::path& db) {
    sqlite3* h = nullptr;
    // Opened read-only and without the create flag, so a missing database is an error and the
    // check cannot make the file it is looking for.
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and it must still be closed;
        // closing null does nothing.
        sqlite3_close(h);
        return false;
    }
    sqlite3_stmt* st = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(h, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='settings'", -1, &st,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        found = sqlite3_column_int(st, 0) == 1;
    // The statement has to go before the connection, because sqlite3_close refuses while one is
    // open. If preparing failed, st is null and this does nothing.
    sqlite3_finalize(st);
    sqlite3_close(h);
    return found;
}

bool isPng(const fs::path& p) {
    const std::string s = readFile(p);
    // Compares the eight signature bytes that open a PNG file; more than eight are required, so a
    // bare signature does not count as a picture.
    return s.size() > 8 && s.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

TEST_F(BinaryTest, QuitAfterOneSecondMakesTheStoreAndAWellFormedTrace) {
    const Result r = run({"--quit-after", "1", "--trace", tracePath.string(), "--seed", "7"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(hasSettingsTable(dataDir / "settings.db"));
    const auto trace = traceLines(tracePath);
    ASSERT_FALSE(trace.empty());
    bool scene = false;
    for (const auto& l : trace) scene = scene || l.find("\"ev\":\"scene\",\"name\":\"Startup\"") != std::string::npos;
    EXPECT_TRUE(scene);
    // 1 s of game time is exactly 60 frames of 1/60 s, and the run says it quit.
    EXPECT_NE(trace.back().find("\"f\":60,\"ev\":\"quit\""), std::string::npos) << trace.back();
}

TEST_F(BinaryTest, WithNoSceneTheGameOpensWithItsMovieAndThenTheMenu) {
    struct Case {
        const char* what;
        const char* script;  // "" for a plain run
        bool skipped;
    };
    const std::vector<Case> cases = {
        {"played to its end", "", false},
        {"skipped with Escape", "frames 30\nkey Escape down\nframes 1\nkey Escape up\nuntil-scene FirstScene 1\n", true},
        {"skipped with Enter", "frames 30\nkey Return down\nframes 1\nkey Return up\nuntil-scene FirstScene 1\n", true},
        {"a tap does not skip it", "frames 30\ntap-at 0.5 0.5\nframes 60\nexpect-scene Startup\nuntil-scene FirstScene 10\n",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the previous case's trace, so that a run which writes none cannot pass on old
        // lines.
        std::error_code ec;
        fs::remove(tracePath, ec);
        // An empty script string means a plain run, which needs the trace option spelled out.
        // Eleven seconds leave room for a movie of up to ten and the scene change after it.
        const Result r = *c.script ? runScript(c.script, {"--quit-after", "11"})
                                   : run({"--quit-after", "11", "--trace", tracePath.string()});
        ASSERT_EQ(r.code, 0) << r.err;
        std::vector<std::string> story;
        for (const auto& l : traceLines(tracePath))
            if (l.find("\"ev\":\"movie\"") != std::string::npos || l.find("\"ev\":\"scene\"") != std::string::npos)
                story.push_back(l);
        // The four lines are the start-up scene, the movie's start, its end and the menu scene, in
        // that order. The count must stop the case when wrong, since the checks below index all
        // four.
        ASSERT_EQ(story.size(), 4u);
        EXPECT_NE(story[0].find("\"name\":\"Startup\""), std::string::npos) << story[0];
        EXPECT_NE(story[1].find("\"phase\":\"start\",\"file\":\"introvideo.mp4\""), std::string::npos) << story[1];
        EXPECT_NE(story[2].find("\"phase\":\"end\",\"file\":\"introvideo.mp4\",\"frames\":"), std::string::npos)
            << story[2];
        EXPECT_NE(story[3].find("\"name\":\"FirstScene\""), std::string::npos) << story[3];
        // A skip ends it within the second it was pressed in; played out it lasts its 6 to 10 s.
        const double end = std::stod(story[2].substr(5));
        // end is read from just after the five characters {"t": and the conversion stops at the
        // comma. The key goes down after 30 frames, which is 0.5 s, so a skip that works leaves a
        // time a little above that and below 1.0.
        if (c.skipped) EXPECT_LT(end, 1.0);
        else EXPECT_GE(end, 6.0);
    }
}

TEST_F(BinaryTest, TheMovieLibrariesAreLoadedOnlyByAStartThatPlaysTheMovie) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool loads;
    };
    const std::vector<Case> cases = {
        {"the menu", {"--scene", "FirstScene"}, false},
        {"a fight", {"--scene", "GameScene"}, false},
        {"the start-up movie", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The dynamic loader names every library it loads, linked or opened later, on the standard error.
        setenv("LD_DEBUG", "files", 1);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--quit-after", "1"});
        const Result r = run(args);
        // The game inherits the variable from this process. It is removed at once, so that later
        // runs do not get loader lines mixed into the stderr they check.
        unsetenv("LD_DEBUG");
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err.find("libavformat.so") != std::string::npos, c.loads);
        EXPECT_EQ(r.err.find("libavcodec.so") != std::string::npos, c.loads);
    }
}

TEST_F(BinaryTest, AStartReadsThePicturesAnEarlierOneKeptAndADamagedCacheShowsTheSameScreen) {
    // Each call is a separate run over the same data directory, so what one start keeps in the
    // cache is there for the next.
    const auto shot = [&](const std::string& name) {
        const fs::path png = root() / name;
        const Result r = run({"--scene", "FirstScene", "--quit-after", "0.2", "--screenshot", png.string()});
        EXPECT_EQ(r.code, 0) << r.err;
        return readFile(png);
    };
    const std::string first = shot("first.png");
    // Without this check a failed first shot could leave an empty string, and later shots that
    // failed the same way would compare equal to it.
    ASSERT_TRUE(isPng(root() / "first.png"));
    const fs::path cache = dataDir / "cache";
    std::vector<fs::path> entries;
    // The paths are collected first, so the directory walk is over before any entry is rewritten.
    for (const auto& e : fs::directory_iterator(cache)) entries.push_back(e.path());
    ASSERT_FALSE(entries.empty()) << "the menu's pictures are kept";
    // Compared whole, not printed: a PNG says nothing on a terminal.
    EXPECT_TRUE(shot("second.png") == first) << "read back, the menu looks the same";

    // Every entry spoiled a different way: cut short, a byte changed, emptied.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::string bytes = readFile(entries[i]);
        // Entry 0 is halved, entry 1 gets one byte changed, entry 2 is emptied, and entry 3 starts
        // over. The changed byte is counted from the end: entry 1 alters the second last, entry 4
        // the fifth last. XOR with a nonzero value is certain to change it.
        if (i % 3 == 0) bytes.resize(bytes.size() / 2);
        else if (i % 3 == 1) bytes[bytes.size() - 1 - i % 97] ^= 0x5a;
        else bytes.clear();
        writeFile(entries[i], bytes);
    }
    EXPECT_TRUE(shot("third.png") == first) << "made again, never shown damaged";
    EXPECT_TRUE(shot("fourth.png") == first);
}

TEST_F(BinaryTest, DamagedStoreIsMovedAsideAndTheGameRuns) {
    fs::create_directories(dataDir);
    std::string junk(8192, '\0');
    unsigned state = 12345;
    // A fixed seed makes the same junk on each run, so a failure can be repeated. The unsigned
    // arithmetic wraps by definition, and the shift takes higher bits because the lowest ones of
    // such a generator repeat quickly.
    for (char& c : junk) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
    writeFile(dataDir / "settings.db", junk);

    const Result r = run({"--quit-after", "0.2"});
    ASSERT_EQ(r.code, 0) << r.err;
    bool movedAside = false;
    // The end of the new name is not known here, so the file is found by its prefix; comparing the
    // bytes shows that the old content was kept whole and not just replaced.
    for (const auto& e : fs::directory_iterator(dataDir))
        if (e.path().filename().string().rfind("settings.db.corrupt-", 0) == 0) movedAside = readFile(e.path()) == junk;
    EXPECT_TRUE(movedAside) << "no settings.db.corrupt-* holding the old bytes";
    EXPECT_TRUE(hasSettingsTable(dataDir / "settings.db"));
}

TEST_F(BinaryTest, ScriptOutcomesGiveTheirExitCodes) {
    struct Case {
        const char* script;
        int code;
        const char* stderrPart;  // "" when nothing in particular is expected
    };
    // Code 2 means the script could not be understood, 3 that one of its steps failed while the
    // game ran. The number after "script:" is the line in the script with blank lines counted, so
    // the bad key command after an empty line is reported at 3.
    const std::vector<Case> cases = {
        {"wait 0.5\nquit\n", 0, ""},
        {"frames 3\n", 0, ""},
        {"expect-scene Startup\n", 0, ""},
        {"# only comments\n\n", 0, ""},
        {"try tap NoSuchButton\ntry press NoSuchButton\ntry lift NoSuchButton\nquit\n", 0, ""},
        {"wait 0.1\nfly away\n", 2, "script:2: unknown command 'fly'"},
        {"frames 1\n\nkey Space sideways\n", 2, "script:3:"},
        {"tap NoSuchButton\n", 3, "script:1: no visible object 'NoSuchButton'"},
        {"frames 1\ndrag NoSuchStick 1 0\n", 3, "script:2: no visible object 'NoSuchStick'"},
        {"lift JoyStick\n", 3, "script:1: 'JoyStick' is not held"},
        {"expect-scene GameScene\n", 3, "script:1: expected scene 'GameScene', but 'Startup' is active"},
        {"until-scene FirstScene 0.5\n", 3, "script:1: timed out"},
        {"until match 0.5\n", 3, "script:1: timed out"},
        {"tap-at 0.5 0.5\ntap-at 0 0\nkey Space down\nframes 1\nkey Space up\n", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::error_code ec;
        fs::remove(tracePath, ec);
        const Result r = runScript(c.script, {"--quit-after", "5"});
        EXPECT_EQ(r.code, c.code) << r.err;
        // Searching for an empty string succeeds at position 0, so cases with no expected message
        // pass here whatever stderr holds.
        EXPECT_NE(r.err.find(c.stderrPart), std::string::npos) << r.err;
        if (c.code == 2) {
            // The whole script is checked before the trace is opened: "wait 0.1" on the first line
            // is valid, yet the bad second line must keep even that from running.
            EXPECT_FALSE(fs::exists(tracePath)) << "a bad script must stop the run before it starts";
        } else {
            traceLines(tracePath);
        }
    }
}

TEST_F(BinaryTest, ScriptedWaitsAdvanceGameTime) {
    // Two waits of 0.5 s then a quit: the quit comes at frame 60, well before --quit-after.
    const Result r = runScript("wait 0.5\nwait 0.5\nquit\n", {"--quit-after", "5"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto trace = traceLines(tracePath);
    ASSERT_FALSE(trace.empty());
    // Twice 0.5 s at 60 frames a second is frame 60; a run ended by the 5 s limit would show 300.
    EXPECT_NE(trace.back().find("\"f\":60,\"ev\":\"quit\""), std::string::npos) << trace.back();
}

TEST_F(BinaryTest, ScreenshotsArePngFiles) {
    const fs::path atExit = root() / "exit.png", scripted = root() / "scripted.png";
    // Both ways of taking a picture are used in one run, with a frame between them, so that
    // neither can stand in for the other's file.
    const Result r = runScript("frames 2\nscreenshot " + scripted.string() + "\nframes 1\n",
                               {"--screenshot", atExit.string(), "--window", "640x360"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(isPng(atExit));
    EXPECT_TRUE(isPng(scripted));
}

TEST_F(BinaryTest, UsageErrorsExitTwoAndHelpExitsZero) {
    // Each entry pairs arguments with a piece of the expected message. For the unknown scene the
    // piece is a scene that was not asked for, so the message has to name at least one that
    // exists.
    const std::vector<std::pair<std::vector<std::string>, const char*>> bad = {
        {{"--no-such-option"}, "unknown option '--no-such-option'"},
        {{"--seed", "many"}, "--seed"},
        {{"--quit-after"}, "needs a value"},
        {{"--scene", "NoSuchScene"}, "Startup"},
        {{"--script", "/nonexistent/script.txt"}, "cannot read"},
    };
    for (const auto& [args, part] : bad) {
        SCOPED_TRACE(args.front());
        const Result r = run(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(part), std::string::npos) << r.err;
    }
    const Result unknown = run({"--no-such-option"});
    EXPECT_NE(unknown.err.find("usage:"), std::string::npos) << unknown.err;

    const Result help = run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--data-dir"), std::string::npos);
    EXPECT_NE(help.out.find("--quit-after"), std::string::npos);
}

TEST_F(BinaryTest, ScriptFilesThatAreNoScriptsAreRefused) {
    const fs::path directory = root() / "scripts";
    fs::create_directories(directory);
    const fs::path huge = root() / "huge.txt";
    // The file opens with a valid command, and resizing fills the rest with zero bytes to
    // 16777217, one byte over the limit.
    writeFile(huge, "wait 1\n");
    fs::resize_file(huge, 16u * 1024u * 1024u + 1u);  // sparse: no 16 MB written
    // The device case has no end of file, so a reader that did not look at the file type first
    // would not finish. The size message must give both the actual size and the limit.
    const struct {
        const char* what;
        std::string path;
        const char* stderrPart;
    } cases[] = {
        {"a directory", directory.string(), "is a directory"},
        {"a device", "/dev/zero", "is not a regular file"},
        {"a file over 16 MB", huge.string(), "16777217 bytes; the most a script may hold is 16777216"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        fs::remove(tracePath, ec);
        const Result r = run({"--script", c.path, "--trace", tracePath.string(), "--quit-after", "1"});
        EXPECT_EQ(r.code, 2) << r.err;
        EXPECT_NE(r.err.find(c.stderrPart), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(tracePath)) << "a refused script must stop the run before it starts";
    }
}

TEST_F(BinaryTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
    // The missing parent directory makes the write fail for any user; file permissions would not
    // stop a test run as root.
    const std::string nowhere = (root() / "no-such-dir" / "exit.png").string();
    const Result r = run({"--quit-after", "0.1", "--screenshot", nowhere});
    EXPECT_EQ(r.code, 4) << r.err;
    EXPECT_NE(r.err.find("cannot write the screenshot '" + nowhere + "'"), std::string::npos) << r.err;
    // A script failure keeps its own code.
    const Result failed = runScript("expect-scene GameScene\n", {"--screenshot", nowhere});
    EXPECT_EQ(failed.code, 3) << failed.err;
    EXPECT_NE(run({"--help"}).out.find("4 the --screenshot could not be written"), std::string::npos);
}

TEST_F(BinaryTest, AStopSignalBeforeTheEndGivesItsExitCode) {
    const fs::path script = root() / "long.txt";
    writeFile(script, "wait 600\n");
    // The codes are 128 plus the signal number: SIGINT is 2 and gives 130, SIGTERM is 15 and gives
    // 143.
    const struct {
        const char* what;
        int signal;
        bool scripted;
        int code;
    } cases[] = {
        {"SIGINT during a script", SIGINT, true, 130},
        {"SIGTERM during a script", SIGTERM, true, 143},
        {"SIGINT without a script", SIGINT, false, 130},
        {"SIGTERM without a script", SIGTERM, false, 143},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        // The wait below looks for a scene line in the trace; one left by the previous case would
        // end it at once, and the signal could reach a game still starting.
        fs::remove(tracePath, ec);
        // Started by hand instead of through run(), which returns only with the exit code, because
        // the signal needs the process id while the game runs. The limit of 600 s is far enough
        // away that the run cannot end by itself first.
        std::vector<std::string> args = {ZANFRAY_BINARY, "--headless",       "--data-dir",   dataDir.string(),
                                         "--trace",      tracePath.string(), "--quit-after", "600"};
        if (c.scripted) args.insert(args.end(), {"--script", script.string()});
        const fs::path errPath = root() / "stderr.txt";
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child leaves with _exit on failure, so it does not run the test program's exit
            // handlers or flush its copied buffers. 126 and 127 differ from the codes expected
            // here, so a failed start is not mistaken for a handled signal.
            if (!std::freopen("/dev/null", "w", stdout) || !std::freopen(errPath.c_str(), "w", stderr))
                _exit(126);
            // execv takes a null-terminated array of writable pointers; these point into the
            // strings in args, which must not change or go away before the call.
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            // SDL's dummy drivers let the game run with no sound device or display. Set after the
            // fork, they do not touch the test's own environment.
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            execv(argv[0], argv.data());
            _exit(127);
        }
        // Signalled once its frames run: the trace has its first scene.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // After 30 s without a scene the signal is sent anyway, so a game that hangs at its start
        // does not hold the loop for ever.
        while (readFile(tracePath).find("\"ev\":\"scene\"") == std::string::npos &&
               std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        kill(pid, c.signal);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // A shell reports 130 both for a process killed by SIGINT and for one that exits with 130.
        // Here they must differ: the game has to catch the signal and exit by itself.
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), c.code) << readFile(errPath);
        EXPECT_NE(readFile(tracePath).find("\"ev\":\"quit\""), std::string::npos)
            << "the run did not end cleanly";
    }
}

TEST_F(BinaryTest, LogLinesCutLongStoredAndScriptedValues) {
    fs::create_directories(dataDir);
    // Ten million bytes, so a log line that repeated the whole key would be far over the limits
    // checked below.
    const std::string key(10'000'000, 'k');
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dataDir / "settings.db").c_str(), &db), SQLITE_OK);
        // The type column accepts only three words, but value has no declared type, so SQLite
        // takes the text below in a row marked int and leaves it to the game to find the mismatch.
        sqlite3_exec(
            db,
            "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN "
            "('int','float','string')), value NOT NULL)",
            nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        // A row the store cannot use: it says so, naming the key.
        sqlite3_prepare_v2(db, "INSERT INTO settings VALUES (?1, 'int', 'not a number')", -1, &st, nullptr);
        // SQLITE_STATIC makes SQLite use the bytes in place without a copy, which holds because
        // key outlives the statement.
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
        // Closed before the game starts, so the test holds no connection to the database the game
        // opens.
        sqlite3_close(db);
    }
    const Result r = runScript("tap " + std::string(5000, 'n') + "\n");
    EXPECT_EQ(r.code, 3) << r.err.substr(0, 2000);
    // The limit leaves room for the message around a shortened value. A cut value keeps its first
    // 200 bytes and ends with its full length, so the key shows as 200 letters and then
    // ...[10000000 bytes].
    for (const std::string& line : lines(r.err)) EXPECT_LE(line.size(), 1100u) << line.substr(0, 300);
    EXPECT_NE(r.err.find(std::string(200, 'k') + "...[10000000 bytes]"), std::string::npos)
        << r.err.substr(0, 2000);
    EXPECT_NE(r.err.find("no visible object '" + std::string(200, 'n') + "...[5000 bytes]'"),
              std::string::npos)
        << r.err.substr(0, 2000);
    // The same rule holds for the trace, with a slightly higher limit; a cut must also leave the
    // line well formed, which traceLines() checks.
    for (const std::string& line : traceLines(tracePath))
        EXPECT_LE(line.size(), 1300u) << line.substr(0, 300);
}

}  // namespace
