#include "engine/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>

#include "engine/FrameParts.h"
#include "engine/Trace.h"

namespace engine {

namespace {

// The length of the well-formed UTF-8 character starting at text[i], or 0 when the byte there starts none
// (a stray continuation byte, an overlong form, a surrogate, a code point past U+10FFFF, a cut sequence).
std::size_t characterLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    if (c < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    return length;
}

// One character or byte of `text` at `i` as a log line shows it; `consumed` is how many bytes it stands for.
// Control characters (C0, DEL and C1) and bytes that are not UTF-8 become escapes; a backslash is doubled
// when `value` (so an escape in a quoted value cannot be mistaken for the value's own text).
std::string shownUnit(std::string_view text, std::size_t i, bool value, std::size_t& consumed) {
    static const char hex[] = "0123456789ABCDEF";
    const auto escape = [](unsigned c) { return std::string{'\\', 'x', hex[c >> 4], hex[c & 15]}; };
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const std::size_t length = characterLength(text, i);
    consumed = length == 0 ? 1 : length;
    if (length == 0) return escape(c);
    if (length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0)  // U+0080..U+009F
        return std::string("\\u00") + hex[static_cast<unsigned char>(text[i + 1]) >> 4] +
               hex[static_cast<unsigned char>(text[i + 1]) & 15];
    if (length > 1) return std::string(text.substr(i, length));
    if (c == '\\' && value) return "\\\\";
    if (c == '\n') return "\\n";
    if (c == '\r') return "\\r";
    if (c == '\t') return "\\t";
    if (c < 0x20 || c == 0x7F) return escape(c);
    return std::string(1, static_cast<char>(c));
}

// `text` with every unit shown; stops before the unit that would take the result past `limit` bytes, and
// says in `end` where it stopped.
std::string shownText(std::string_view text, bool value, std::size_t limit, std::size_t& end) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t consumed = 0;
        const std::string unit = shownUnit(text, i, value, consumed);
        if (out.size() + unit.size() > limit) break;
        out += unit;
        i += consumed;
    }
    end = i;
    return out;
}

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

std::string fitLine(const std::string& raw) {
    std::size_t end = 0;
    const std::string text = shownText(raw, false, std::string::npos, end);
    if (text.size() <= kLogLineLimit) return text;
    // Most of the room for the start (what happened), some for the end (what the game does about it).
    const std::size_t head = characterStart(text, kLogLineLimit * 7 / 10);
    const std::size_t tail = characterEnd(text, text.size() - kLogLineLimit / 5);
    return text.substr(0, head) + "...[" + std::to_string(tail - head) + " bytes left out]..." +
           text.substr(tail);
}

}  // namespace

std::string logValue(std::string_view value, std::size_t limit) {
    std::size_t end = 0;
    std::string shown = shownText(value, true, std::min(limit, kLogValueLimit), end);
    if (end < value.size()) shown += "...[" + std::to_string(value.size()) + " bytes]";
    return shown;
}

void debugLog(const std::string& text) {
    FrameParts::Scope measured(FrameParts::Log);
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
