#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

/// Helpers for tests that run the real game binary.
namespace binaryrun {

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& content);

/// Runs `args` (args[0] is the program) with stdout and stderr sent to the two files and SDL's dummy audio and
/// video drivers; returns the exit code (128 + signal when it was killed).
int run(std::vector<std::string> args, const std::filesystem::path& outPath, const std::filesystem::path& errPath);

/// A fixture for scripted runs of the real binary: a fresh temporary folder (`root`) holding the run's data
/// directory (`dataDir`), its script, trace and output, removed at the end.
class GameRunTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Runs the binary headless on `script` with the store in `dataDir` and a trace, then `extra` arguments;
    /// returns the exit code.
    int play(const std::string& script, const std::vector<std::string>& extra = {});
    /// The last run's trace as text and as lines, and its standard error.
    std::string traceText() const;
    std::vector<std::string> trace() const;
    std::string err() const;

    std::filesystem::path root;
    std::filesystem::path dataDir;
};

}  // namespace binaryrun
