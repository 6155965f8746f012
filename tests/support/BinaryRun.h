#pragma once

#include <filesystem>
#include <string>
#include <vector>

/// Helpers for tests that run the real game binary.
namespace binaryrun {

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& content);

/// Runs `args` (args[0] is the program) with stdout and stderr sent to the two files and SDL's dummy audio and
/// video drivers; returns the exit code (128 + signal when it was killed).
int run(std::vector<std::string> args, const std::filesystem::path& outPath, const std::filesystem::path& errPath);

}  // namespace binaryrun
