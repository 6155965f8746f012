/*
 * Picks lines and fields out of a trace held in memory, by substring search instead of JSON
 * parsing. The searches share one containment test, and an order of events is checked by resuming
 * after an earlier hit.
 */
#include "tests/support/TraceLines.h"

#include <sstream>

namespace tracelines {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    // A newline at the end adds no empty line, and empty text gives no lines.
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

std::vector<std::string> linesWith(const std::string& text, const std::string& needle) {
    std::vector<std::string> out;
    // The split lines are a temporary that belongs to this loop, so matches can be moved out.
    for (std::string& l : lines(text))
        if (has(l, needle)) out.push_back(std::move(l));
    return out;
}

bool has(const std::string& line, const std::string& part) { return line.find(part) != std::string::npos; }

bool anyHas(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& l : lines)
        if (has(l, part)) return true;
    return false;
}

// The parts may stand in any order within a line. To check a sequence, pass the last index plus 1,
// but catch a -1 first: -1 + 1 would search from the top again.
long findFrom(const std::vector<std::string>& trace, long from, std::initializer_list<std::string> parts) {
    for (long i = from < 0 ? 0 : from; i < static_cast<long>(trace.size()); ++i) {
        bool all = true;
        for (const std::string& p : parts) all = all && has(trace[static_cast<std::size_t>(i)], p);
        if (all) return i;
    }
    return -1;
}

std::string field(const std::string& line, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    std::size_t at = line.find(key);
    if (at == std::string::npos) return "";
    at += key.size();
    if (at < line.size() && line[at] == '"') {
        std::string out;
        for (std::size_t i = at + 1; i < line.size() && line[i] != '"'; ++i) {
            // The backslash is dropped and the character after it kept, so an escaped quote does
            // not end the value.
            if (line[i] == '\\' && i + 1 < line.size()) ++i;
            out += line[i];
        }
        return out;
    }
    // An unquoted value runs to the next comma or brace, or to the end of the line: "t":1.5, gives
    // 1.5.
    const std::size_t end = line.find_first_of(",}", at);
    return line.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

}  // namespace tracelines
