/*
 * Turns script text into a list of ScriptCommand values and checks it in full before any of it is
 * carried out. A file goes through load, which refuses what it cannot read within a fixed size,
 * then parse, which splits it into lines, then parseLine, which strips comments and hands the rest
 * to LineParser. LineParser picks the command by its first word and checks its arguments. The
 * first failure at any stage stops the work and leaves one message in the caller's error string;
 * messages about a line carry its number.
 */
#include "app/Script.h"

#include <SDL2/SDL_keyboard.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/Log.h"

namespace {

// A script's own text as a message quotes it: in single quotes, a long one cut.
std::string quoted(const std::string& text) {
    std::string out = "'";
    out += engine::logValue(text);
    out += '\'';
    return out;
}

// Runs of whitespace count as one separator, so no word is empty, but the original spacing is
// lost. Names that may hold spaces are therefore taken from the raw text instead.
std::vector<std::string> splitWords(const std::string& s) {
    std::vector<std::string> words;
    std::istringstream in(s);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The casts to unsigned char matter: isspace is undefined for negative values, which bytes of
// UTF-8 text can be where char is signed. Text of nothing but whitespace gives "".
std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// Text after the first word (the command), trimmed; names may hold inner spaces.
std::string restAfterFirstWord(const std::string& s) {
    // Works on the text itself, not on split words, so "tap  Main  Menu " gives "Main  Menu" with
    // both inner spaces kept.
    const std::string t = trim(s);
    size_t i = 0;
    while (i < t.size() && !std::isspace(static_cast<unsigned char>(t[i]))) ++i;
    return trim(t.substr(i));
}

// The whole word must be a finite number: "1.5s", "nan" and "1e999" all fail.
bool toDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

// Accepts a minus sign, so a caller that wants no negatives must check for them itself.
bool toInt64(const std::string& s, std::int64_t& out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// Parses one line. The error string belongs to the caller, so the parser must not outlive it.
struct LineParser {
    int line;
    std::string& error;

    // Returns false so that a check can report and leave in one statement, with a message such as
    // "script:12: unknown command 'jump'".
    bool fail(const std::string& what) {
        error = "script:" + std::to_string(line) + ": " + what;
        return false;
    }
    // Both bounds are inclusive. Commands whose name may span several words pass args.size() as
    // hi, which turns the upper check off.
    bool count(const std::string& cmd, const std::vector<std::string>& args, size_t lo, size_t hi,
               const char* form) {
        if (args.size() < lo) return fail("'" + cmd + "' needs " + form);
        if (args.size() > hi) return fail("too many arguments to '" + cmd + "' (expected " + form + ")");
        return true;
    }
    // With positive set, 0 is refused too; until and until-scene use this for their timeouts,
    // while wait accepts 0.
    bool seconds(const std::string& cmd, const std::string& s, bool positive, double& out) {
        if (!toDouble(s, out)) return fail("'" + cmd + "': " + quoted(s) + " is not a number of seconds");
        if (out < 0.0 || (positive && out == 0.0))
            return fail("'" + cmd + "': seconds must be " + (positive ? "more than 0" : "0 or more") +
                        ", not " + engine::logValue(s));
        return true;
    }
    // Compares as double before narrowing to float. The bounds are printed as whole numbers, so
    // fractional ones would be shown wrongly in the message.
    bool unit(const std::string& cmd, const std::string& s, float lo, float hi, float& out) {
        double d = 0;
        if (!toDouble(s, d)) return fail("'" + cmd + "': " + quoted(s) + " is not a number");
        if (d < lo || d > hi)
            return fail("'" + cmd + "': " + engine::logValue(s) + " is outside " +
                        std::to_string(static_cast<int>(lo)) + ".." + std::to_string(static_cast<int>(hi)));
        out = static_cast<float>(d);
        return true;
    }

    // The text must hold at least one word, since words.front() is taken unchecked. parseLine and
    // the try branch both rule out empty text first.
    bool parse(const std::string& text, ScriptCommand& c) {
        const std::vector<std::string> words = splitWords(text);
        const std::string cmd = words.front();
        const std::vector<std::string> args(words.begin() + 1, words.end());
        const std::string rest = restAfterFirstWord(text);
        using Op = ScriptCommand::Op;

        if (cmd == "try") {
            if (rest.empty()) return fail("'try' needs a command to try");
            if (splitWords(rest).front() == "try") return fail("'try try' is not allowed");
            // Parses the inner command into the same c, so "try tap Play" becomes an ordinary Tap
            // with tolerant set. An inner command that is malformed still fails the script; the
            // check above keeps the recursion one level deep.
            if (!parse(rest, c)) return false;
            c.tolerant = true;
            return true;
        }
        if (cmd == "wait") {
            c.op = Op::Wait;
            return count(cmd, args, 1, 1, "seconds") && seconds(cmd, args[0], false, c.seconds);
        }
        if (cmd == "frames") {
            c.op = Op::Frames;
            if (!count(cmd, args, 1, 1, "a number of frames")) return false;
            // The sign test is needed because "-3" is a valid number to toInt64.
            if (!toInt64(args[0], c.frames) || c.frames < 0)
                return fail("'frames': " + quoted(args[0]) + " is not a whole number of frames, 0 or more");
            return true;
        }
        if (cmd == "until-scene" || cmd == "until") {
            c.op = cmd == "until" ? Op::Until : Op::UntilScene;
            if (!count(cmd, args, 1, 2, cmd == "until" ? "an event type and optional seconds"
                                                       : "a scene name and optional seconds"))
                return false;
            c.name = args[0];
            // Set first, so it stands when no second word is given; otherwise seconds() overwrites
            // it. These names are single words, as the second word is read as the timeout.
            c.seconds = Script::defaultTimeout;
            return args.size() < 2 || seconds(cmd, args[1], true, c.seconds);
        }
        if (cmd == "tap" || cmd == "press" || cmd == "release" || cmd == "lift" || cmd == "expect-scene" ||
            cmd == "screenshot") {
            c.op = cmd == "tap"        ? Op::Tap
                   : cmd == "press"    ? Op::Press
                   : cmd == "release"  ? Op::Release
                   : cmd == "lift"     ? Op::Lift
                   : cmd == "screenshot" ? Op::Screenshot
                                       : Op::ExpectScene;
            if (rest.empty())
                return fail("'" + cmd + "' needs " + (cmd == "screenshot" ? "a file" : cmd == "expect-scene"
                                                                                           ? "a scene name"
                                                                                           : "an object name"));
            // The rest of the line, not args[0], so an object or file name may contain spaces.
            c.name = rest;
            return true;
        }
        if (cmd == "tap-at") {
            c.op = Op::TapAt;
            // The order matters: count must pass before args[0] and args[1] may be indexed, and &&
            // stops at the first failure so its message is kept.
            return count(cmd, args, 2, 2, "X Y, each 0..1") && unit(cmd, args[0], 0, 1, c.x) &&
                   unit(cmd, args[1], 0, 1, c.y);
        }
        if (cmd == "drag") {
            c.op = Op::Drag;
            if (!count(cmd, args, 3, args.size(), "an object name and X Y, each -1..1")) return false;
            // The name is everything before the last two words.
            std::string name = rest;
            // For "drag Left Stick 0.5 -1" the first pass leaves "Left Stick 0.5" and the second
            // "Left Stick". The count check above ensures that a name remains.
            for (int k = 0; k < 2; ++k) name = trim(name.substr(0, name.find_last_of(" \t")));
            c.name = name;
            return unit(cmd, args[args.size() - 2], -1, 1, c.x) && unit(cmd, args[args.size() - 1], -1, 1, c.y);
        }
        if (cmd == "key") {
            c.op = Op::Key;
            if (!count(cmd, args, 2, args.size(), "a key name and down or up")) return false;
            const std::string state = args.back();
            if (state != "down" && state != "up")
                return fail("'key' ends with down or up, not " + quoted(state));
            c.down = state == "down";
            // Drops the last word, the state, so "key Left Shift down" yields "Left Shift".
            const std::string key = trim(rest.substr(0, rest.find_last_of(" \t")));
            c.name = Script::canonicalKeyName(key);
            if (c.name.empty()) return fail("'key': SDL knows no key named " + quoted(key));
            return true;
        }
        if (cmd == "quit") {
            c.op = Op::Quit;
            return count(cmd, args, 0, 0, "no arguments");
        }
        return fail("unknown command " + quoted(cmd));
    }
};

}  // namespace

std::string Script::canonicalKeyName(const std::string& name) {
    // Scancode names need no SDL_Init (key names do: they go through the video subsystem's keymap).
    const SDL_Scancode code = SDL_GetScancodeFromName(name.c_str());
    // An empty result means an unknown name. A known one comes back in SDL's own spelling, so
    // "left shift" and "Left Shift" give the same string.
    if (code == SDL_SCANCODE_UNKNOWN) return "";
    return SDL_GetScancodeName(code);
}

std::optional<ScriptCommand> Script::parseLine(const std::string& rawLine, int lineNumber, std::string& error) {
    std::string text = rawLine;
    // A '#' anywhere starts a comment, so names in a script cannot contain one.
    if (const auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
    text = trim(text);
    // An empty result has two meanings: with error empty the line was blank or a comment, with
    // error set it was bad. Clearing here keeps an older message from making a blank line look
    // like a failure.
    error.clear();
    if (text.empty()) return std::nullopt;
    ScriptCommand c;
    c.line = lineNumber;
    LineParser p{lineNumber, error};
    if (!p.parse(text, c)) return std::nullopt;
    return c;
}

// Text without commands gives an empty list, which differs from the empty optional returned for a
// bad line.
std::optional<std::vector<ScriptCommand>> Script::parse(const std::string& text, std::string& error) {
    std::vector<ScriptCommand> out;
    std::istringstream in(text);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto c = parseLine(line, lineNumber, error);
        if (c) out.push_back(std::move(*c));
        else if (!error.empty()) return std::nullopt;
    }
    return out;
}

std::optional<std::vector<ScriptCommand>> Script::load(const std::string& path, std::string& error) {
    const std::string named = quoted(path);
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = "script: cannot read " + named + (ec ? " (" + ec.message() + ")" : " (no such file)");
        return std::nullopt;
    }
    // A directory would read as an empty script, a device or a pipe might never end.
    if (std::filesystem::is_directory(status)) {
        error = "script: " + named + " is a directory, not a script file";
        return std::nullopt;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = "script: " + named + " is not a regular file (a device, a pipe or a socket)";
        return std::nullopt;
    }
    const std::string limit = "the most a script may hold is " + std::to_string(maxBytes) + " bytes (16 MB)";
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // A failed size query is not fatal, because the bounded read below enforces the same limit.
    if (!ec && size > maxBytes) {
        error = "script: " + named + " is " + std::to_string(size) + " bytes; " + limit;
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "script: cannot read " + named;
        return std::nullopt;
    }
    // Read with the same bound: the file may grow between the look and the read.
    std::string text;
    char chunk[1 << 16];
    // Tests gcount rather than the stream's state: the last, partial chunk sets the fail bit yet
    // still delivers bytes. Text can pass maxBytes by at most one chunk, which is how the check
    // after the loop notices a file that is too long.
    while (text.size() <= maxBytes && in.read(chunk, sizeof chunk).gcount() > 0)
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
    // Asks for bad, not fail, since merely reaching the end of the file sets the fail bit.
    if (in.bad()) {
        error = "script: cannot read " + named;
        return std::nullopt;
    }
    if (text.size() > maxBytes) {
        error = "script: " + named + " grew while it was read; " + limit;
        return std::nullopt;
    }
    return parse(text, error);
}
