#pragma once

#include <string>
#include <vector>

/// The game process: store, trace, random seed, engine, scenes, the run, and a clean stop.
class App {
public:
    /// Runs the game with the arguments after the program name; returns the exit code: 0 normal, 1 the
    /// display or renderer cannot start, 2 a usage or script error, 3 a script failure, 4 the --screenshot
    /// could not be written, 130 / 143 stopped by SIGINT / SIGTERM before its script (if any) had finished.
    static int run(const std::vector<std::string>& args);

    /// Asks a running game to stop at the end of the frame; safe from a signal handler.
    static void requestStop();
};
