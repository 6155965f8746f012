/*
 * Runs the game as a child process on a script and hands back what it left in files.
 * GameRunTest::play writes the script into the temporary folder, run forks and waits for the exit,
 * and the readers then open the results afresh. The file names are fixed, so a test reads one
 * run's results before it plays the next.
 */
#include "tests/support/BinaryRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/TraceLines.h"

namespace binaryrun {

// A path that cannot be opened reads as an empty string, the same as an empty file.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

int run(std::vector<std::string> args, const std::filesystem::path& outPath, const std::filesystem::path& errPath) {
    const pid_t pid = fork();
    if (pid == 0) {
        // The child leaves through _exit so that it does not run the test process's exit handlers:
        // 126 means the redirection failed, 127 that the program could not be started.
        if (!std::freopen(outPath.c_str(), "w", stdout) || !std::freopen(errPath.c_str(), "w", stderr)) _exit(126);
        std::vector<char*> argv;
        // These pointers refer into args, which must stay unchanged until execv.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by signal 11 gives 128 + 11 = 139.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void GameRunTest::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zanfray-run-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    dataDir = root / "data";
}

void GameRunTest::TearDown() {
    // With an error code, a failed removal does not throw out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

int GameRunTest::play(const std::string& script, const std::vector<std::string>& extra) {
    writeFile(root / "script.txt", script);
    std::vector<std::string> args = {ZANFRAY_BINARY, "--headless", "--data-dir", dataDir.string(),
                                     "--script", (root / "script.txt").string(), "--trace",
                                     (root / "trace.jsonl").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return run(std::move(args), root / "out.txt", root / "err.txt");
}

std::string GameRunTest::traceText() const { return readFile(root / "trace.jsonl"); }
std::vector<std::string> GameRunTest::trace() const { return tracelines::lines(traceText()); }
std::string GameRunTest::err() const { return readFile(root / "err.txt"); }

}  // namespace binaryrun
