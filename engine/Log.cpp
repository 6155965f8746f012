#include "engine/Log.h"

#include <cstdio>
#include <mutex>
#include <set>

#include "engine/Trace.h"

namespace engine {

namespace {

// The largest cut at or below `at` that does not fall inside a UTF-8 character.
std::size_t characterStart(std::string_view text, std::size_t at) {
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return at;
}

// The end of text from `at` on, moved forward past a UTF-8 character's continuation bytes.
std::size_t characterEnd(std::string_view text, std::size_t at) {
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    return at;
}

std::string fitLine(const std::string& text) {
    if (text.size() <= kLogLineLimit) return text;
    // Most of the room for the start (what happened), some for the end (what the game does about it).
    const std::size_t head = characterStart(text, kLogLineLimit * 7 / 10);
    const std::size_t tail = characterEnd(text, text.size() - kLogLineLimit / 5);
    return text.substr(0, head) + "...[" + std::to_string(tail - head) + " bytes left out]..." +
           text.substr(tail);
}

}  // namespace

std::string logValue(std::string_view value) {
    if (value.size() <= kLogValueLimit) return std::string(value);
    const std::size_t cut = characterStart(value, kLogValueLimit);
    return std::string(value.substr(0, cut)) + "...[" + std::to_string(value.size()) + " bytes]";
}

void debugLog(const std::string& text) {
    const std::string shown = fitLine(text);
    std::string line = "zanfray: " + shown + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    Trace::event("log", {{"text", shown}});
}

void debugLogOnce(const std::string& key, const std::string& text) {
    // Never destroyed, like the trace: logging stays safe during static destruction.
    static auto* mutex = new std::mutex;
    static auto* seen = new std::set<std::string>;
    {
        std::lock_guard lock(*mutex);
        if (!seen->insert(key).second) return;
    }
    debugLog(text);
}

}  // namespace engine
