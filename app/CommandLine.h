#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// The options the game is started with. Every option may be combined with every other.
class CommandLine {
public:
    std::string dataDir;        ///< --data-dir, else ZANFRAY_DATA_DIR; "" means the per-user default
    bool headless = false;      ///< --headless: no window, no audio, frames of exactly 1/60 s
    bool fixedFrames = false;   ///< --fixed-frames: frames of exactly 1/60 s at the display's pace
    std::string scene;          ///< --scene: first scene instead of the default one; "" for the default
    bool seeded = false;        ///< --seed given
    std::uint64_t seed = 0;     ///< --seed
    std::string scriptPath;     ///< --script
    std::string tracePath;      ///< --trace
    bool quitAfterGiven = false;
    double quitAfter = 0.0;     ///< --quit-after: game seconds
    std::string screenshotPath; ///< --screenshot: PNG of the last frame at exit
    bool windowGiven = false;
    int width = 1280;           ///< --window WxH
    int height = 720;
    bool fullscreen = false;    ///< --fullscreen
    bool autoplay = false;      ///< --autoplay: a bot plays the player's side
    std::string replayPath;     ///< --replay: a recorded fight to play
    std::string replayOutPath;  ///< --replay-out: where each finished fight's replay is written
    std::string services;       ///< --services URL: the game server for the online services; "" none
    bool help = false;          ///< --help

    /// Parses the arguments after the program name. `envDataDir` is ZANFRAY_DATA_DIR (null when unset),
    /// used only when --data-dir is absent. On a bad argument returns nothing and sets `error` to one line.
    static std::optional<CommandLine> parse(const std::vector<std::string>& args, const char* envDataDir,
                                            std::string& error);
    /// The usage text printed by --help and after a usage error.
    static std::string usage();
};
