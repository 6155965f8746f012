#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// One scripted-input command as parsed from its line.
struct ScriptCommand {
    enum class Op { Wait, Frames, UntilScene, Until, Tap, TapAt, Press, Release, Drag, Lift, Key, Screenshot,
                    ExpectScene, Quit };

    Op op = Op::Quit;
    int line = 0;           ///< 1-based line in the script
    bool tolerant = false;  ///< under `try`: a hidden or absent target is a no-op
    std::string name;       ///< object, scene, event type, SDL key name or file, by op
    double seconds = 0.0;   ///< wait; timeout of until / until-scene
    std::int64_t frames = 0;
    float x = 0.0f;         ///< tap-at: 0..1 of the screen; drag: -1..1 of the half-size
    float y = 0.0f;
    bool down = false;      ///< key
};

/// The scripted-input language: one command a line, `#` starts a comment.
class Script {
public:
    /// Default time-out of `until` and `until-scene`, game seconds.
    static constexpr double defaultTimeout = 30.0;

    /// Parses a whole script. On the first bad line returns nothing and sets `error` to
    /// "script:<line>: <what>".
    static std::optional<std::vector<ScriptCommand>> parse(const std::string& text, std::string& error);
    /// Largest script file load() reads, bytes.
    static constexpr std::size_t maxBytes = 16u * 1024u * 1024u;

    /// Reads and parses a script file. A file that cannot be read, a directory, a device or pipe, and a file
    /// over maxBytes are errors too.
    static std::optional<std::vector<ScriptCommand>> load(const std::string& path, std::string& error);
    /// Parses one line (comment and blanks already allowed); nothing for a blank line, `error` set on a bad one.
    static std::optional<ScriptCommand> parseLine(const std::string& line, int lineNumber, std::string& error);
    /// The SDL name of a key (case-insensitive, "space" -> "Space"), or "" when SDL knows no such key.
    static std::string canonicalKeyName(const std::string& name);
};
