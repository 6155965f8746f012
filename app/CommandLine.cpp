/*
 * Walks the program's arguments once from left to right and fills a CommandLine whose members
 * start at their defaults. Each option goes through one of two small lambdas, one fetching a value
 * and one setting a switch, and numbers then pass through the strict parsers at the top. The first
 * argument that fails ends the walk with one line in the error string and no result. The
 * environment's data directory is looked at after the walk, once it is known whether the option
 * replaced it. The usage text is kept by hand beside the option chain, so a change to one needs
 * the same change in the other.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "arcade/OnlineGameServices.h"
#include "engine/Log.h"

namespace {

// Checked by parseSide and printed in the --window message, so the limit and its text stay in
// step.
constexpr int kMaxWindowSide = 16384;

// Succeeds when the whole string is one decimal number that fits 64 bits. from_chars skips no
// spaces and takes no plus sign, and reports overflow through ec; the end check refuses "12x". In
// that case out already holds 12, so callers must drop it on false.
bool parseUnsigned(const std::string& s, std::uint64_t& out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// strtod also reads "inf", "nan" and exponents, and turns "1e999" into infinity, hence the
// isfinite test. Comparing end with the string's end refuses trailing text such as "5s".
bool parseSeconds(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out) && out >= 0.0;
}

// The range is checked on the 64-bit value, so the cast to int cannot cut anything off.
bool parseSide(const std::string& s, int& out) {
    std::uint64_t v = 0;
    if (!parseUnsigned(s, v) || v < 1 || v > kMaxWindowSide) return false;
    out = static_cast<int>(v);
    return true;
}

// Cuts at the first x: "1280x720" gives 1280 and 720, while "1280x720x2" fails because "720x2" is
// no number. A bad height can leave w already overwritten, which is harmless as parse then returns
// nothing.
bool parseWindow(const std::string& s, int& w, int& h) {
    const auto x = s.find_first_of("xX");
    if (x == std::string::npos) return false;
    return parseSide(s.substr(0, x), w) && parseSide(s.substr(x + 1), h);
}

}  // namespace

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& args, const char* envDataDir,
                                              std::string& error) {
    CommandLine cl;
    bool dataDirGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        // A copy, since the part from '=' on is cut off below; args[i] keeps the full text for the
        // messages about unknown arguments.
        std::string opt = args[i];
        std::optional<std::string> inlineValue;
        if (opt.rfind("--", 0) == 0) {
            // Cutting at the first '=' keeps later ones in the value: "--trace=a=b" names the file
            // "a=b".
            if (const auto eq = opt.find('='); eq != std::string::npos) {
                inlineValue = opt.substr(eq + 1);
                opt = opt.substr(0, eq);
            }
        }
        // Fetches the option's value: "--opt=value" or the next argument.
        auto value = [&](std::string& out) {
            if (inlineValue) {
                out = *inlineValue;
            } else if (i + 1 < args.size()) {
                // Moves the loop's own index, so the value is not read again as an option.
                // Whatever comes next is taken, even text starting with "--".
                out = args[++i];
            } else {
                error = "option " + engine::logValue(opt) + " needs a value";
                return false;
            }
            // Refuses both "--trace=" and an empty next argument. This lets an empty string member
            // mean that the option was not given.
            if (out.empty()) {
                error = "option " + engine::logValue(opt) + " needs a non-empty value";
                return false;
            }
            return true;
        };
        auto flag = [&](bool& out) {
            // "--headless=0" is an error rather than a way to switch the option off.
            if (inlineValue) {
                error = "option " + engine::logValue(opt) + " takes no value";
                return false;
            }
            out = true;
            return true;
        };

        std::string v;
        // A repeated option is not an error: the later value replaces the earlier one.
        if (opt == "--data-dir") {
            if (!value(cl.dataDir)) return std::nullopt;
            dataDirGiven = true;
        } else if (opt == "--headless") {
            if (!flag(cl.headless)) return std::nullopt;
        } else if (opt == "--fixed-frames") {
            if (!flag(cl.fixedFrames)) return std::nullopt;
        } else if (opt == "--scene") {
            if (!value(cl.scene)) return std::nullopt;
        } else if (opt == "--seed") {
            if (!value(v)) return std::nullopt;
            if (!parseUnsigned(v, cl.seed)) {
                error = "--seed needs a whole number from 0 to 18446744073709551615, not '" +
                        engine::logValue(v) + "'";
                return std::nullopt;
            }
            // Needed beside the number because 0 is a valid seed.
            cl.seeded = true;
        } else if (opt == "--script") {
            if (!value(cl.scriptPath)) return std::nullopt;
        } else if (opt == "--trace") {
            if (!value(cl.tracePath)) return std::nullopt;
        } else if (opt == "--quit-after") {
            if (!value(v)) return std::nullopt;
            if (!parseSeconds(v, cl.quitAfter)) {
                error =
                    "--quit-after needs a number of seconds, 0 or more, not '" + engine::logValue(v) + "'";
                return std::nullopt;
            }
            // Tells "--quit-after 0" from no limit at all, as both leave quitAfter at 0.
            cl.quitAfterGiven = true;
        } else if (opt == "--screenshot") {
            if (!value(cl.screenshotPath)) return std::nullopt;
        } else if (opt == "--window") {
            if (!value(v)) return std::nullopt;
            if (!parseWindow(v, cl.width, cl.height)) {
                error = "--window needs WIDTHxHEIGHT in pixels (1 to " + std::to_string(kMaxWindowSide) +
                        " each), like 1280x720, not '" + engine::logValue(v) + "'";
                return std::nullopt;
            }
            cl.windowGiven = true;
        } else if (opt == "--fullscreen") {
            if (!flag(cl.fullscreen)) return std::nullopt;
        } else if (opt == "--replay") {
            if (!value(cl.replayPath)) return std::nullopt;
        } else if (opt == "--replay-out") {
            if (!value(cl.replayOutPath)) return std::nullopt;
        } else if (opt == "--autoplay") {
            if (!flag(cl.autoplay)) return std::nullopt;
        } else if (opt == "--services") {
            if (!value(v)) return std::nullopt;
            std::string problem;
            cl.services = OnlineGameServices::normalizedAddress(v, problem);
            // An empty result is the sign of an address that cannot be used; problem then supplies
            // the reason in the message.
            if (cl.services.empty()) {
                error = "--services needs the game server's address, like http://127.0.0.1:8080 (" + problem +
                        "), not '" + engine::logValue(v) + "'";
                return std::nullopt;
            }
        } else if (opt == "--help" || opt == "-h") {
            if (!flag(cl.help)) return std::nullopt;
        } else if (opt.rfind("-", 0) == 0) {
            // No value was fetched on this path, so i still points at the offending argument and
            // the message shows it whole, including any "=value".
            error = "unknown option '" + engine::logValue(args[i]) + "'";
            return std::nullopt;
        } else {
            error = "unexpected argument '" + engine::logValue(args[i]) + "' (options start with --)";
            return std::nullopt;
        }
    }
    // An environment variable that is set but empty counts as unset. With neither source dataDir
    // stays "", which stands for the per-user default.
    if (!dataDirGiven && envDataDir && *envDataDir) cl.dataDir = envDataDir;
    return cl;
}

std::string CommandLine::usage() {
    return "usage: zanfray [options]\n"
           "  --data-dir DIR         where the store lives (default: ZANFRAY_DATA_DIR, else the per-user directory)\n"
           "  --headless             no window and no audio; frames of exactly 1/60 s, as fast as possible\n"
           "  --fixed-frames         with a window too, every frame is 1/60 s of game time (the headless clock)\n"
           "  --scene NAME           start in that scene instead of the start-up movie\n"
           "  --seed N               seed of the shared random generator\n"
           "  --script FILE          scripted input, one command a line\n"
           "  --trace FILE           write events as JSON lines\n"
           "  --quit-after SECONDS   quit after that much game time\n"
           "  --screenshot FILE      write a PNG of the last frame at exit\n"
           "  --window WxH           window size in pixels (default 1280x720)\n"
           "  --fullscreen           full screen\n"
           "  --autoplay             a bot plays the player's side\n"
           "  --replay FILE          play a recorded fight (headless: to its end, as fast as possible)\n"
           "  --replay-out FILE      write the replay of the run's last finished fight\n"
           "  --services URL         the game server for leaderboards and achievements (also the store key\n"
           "                         ServicesURL); without one the records stay on this device\n"
           "  --help                 this text\n"
           "script commands:\n"
           "  wait S | frames N | until-scene NAME [S] | until EVENT [S] | tap NAME | tap-at X Y\n"
           "  press NAME | release NAME | drag NAME X Y | lift NAME | key KEY down|up\n"
           "  screenshot FILE | expect-scene NAME | try CMD | quit        (# starts a comment)\n"
           "exit codes: 0 normal, 1 cannot start, 2 usage or script error or a refused replay file,\n"
           "  3 script failure or a replay that did not end as recorded,\n"
           "  4 the --screenshot could not be written, or the --replay-out,\n"
           "  130 / 143 stopped by SIGINT / SIGTERM before the script (if any) finished\n";
}
