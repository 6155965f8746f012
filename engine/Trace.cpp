/*
 * Turns events into lines of JSON text and passes each event's type on to a listener. event()
 * takes the time and frame from the clock callbacks, formatLine() builds the line from quote(),
 * number() and appendValue(), and the result is written and flushed while the mutex is held. The
 * file, the clock and the listener share one TraceState, which the functions that touch it lock
 * for themselves. The clock has to be set before the first event, since both stamps are 0 without
 * it.
 */
#include "engine/Trace.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>

#ifdef __EMSCRIPTEN__
#include "engine/ShortestDecimal.h"
#endif

namespace engine {

namespace {

struct TraceState {
    // One plain, non-recursive mutex guards the fields below, so code that runs while it is held
    // must not call a Trace function that locks it again.
    std::mutex mutex;
    std::FILE* file = nullptr;
    std::function<double()> seconds;
    std::function<std::int64_t()> frame;
    std::function<void(const std::string&)> listener;
};

// Never destroyed: objects ending during static destruction may still write events.
TraceState& state() {
    static TraceState* s = new TraceState;
    return *s;
}

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not one (overlong forms,
// surrogates and code points past U+10FFFF included).
std::size_t utf8Length(const std::string& s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    std::size_t n;
    std::uint32_t cp;
    // C0 and C1 could only start overlong forms, so two-byte sequences begin at C2. For C3 A9, cp
    // starts as 3 and the loop makes (3 << 6) | 0x29 = 0xE9.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // The lead byte alone does not rule these out: E0 80 80 would decode to 0 and ED A0 80 to
    // D800.
    if (n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return 0;
    if (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return 0;
    return n;
}

void appendValue(std::string& out, const TraceField& field) {
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::string>) {
                out += Trace::quote(v);
            } else if constexpr (std::is_same_v<V, bool>) {
                out += v ? "true" : "false";
            } else if constexpr (std::is_same_v<V, std::int64_t>) {
                // Integers do not go through number(), since a double holds whole numbers exactly
                // only up to 2^53.
                out += std::to_string(v);
            } else {
                out += Trace::number(v);
            }
        },
        field.value);
}

}  // namespace

double TraceField::widen(float v) {
    // Infinities and NaN have no decimal form to go through, so they pass unchanged and number()
    // later writes them as null.
    if (!std::isfinite(v)) return static_cast<double>(v);
#ifdef __EMSCRIPTEN__
    // The browser build's standard library has no floating-point to_chars.
    const double d = std::strtod(ShortestDecimal::of(v).c_str(), nullptr);
    return static_cast<float>(d) == v ? d : static_cast<double>(v);
#else
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return static_cast<double>(v);
    double d = 0.0;
    auto parsed = std::from_chars(buf, end, d);
    // The decimal must still read back as the same float, or the widening would change the value.
    if (parsed.ec != std::errc() || static_cast<float>(d) != v) return static_cast<double>(v);
    return d;
#endif
}

std::string Trace::quote(const std::string& s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04X", c);
            out += buf;
            ++i;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else if (std::size_t n = utf8Length(s, i)) {
            out.append(s, i, n);
            i += n;
        } else {
            out += "\\ufffd";
            ++i;
        }
    }
    out += '"';
    return out;
}

std::string Trace::number(double v) {
    if (!std::isfinite(v)) return "null";
#ifdef __EMSCRIPTEN__
    return ShortestDecimal::of(v);
#else
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return "null";
    return std::string(buf, end);
#endif
}

std::string Trace::formatLine(double seconds, std::int64_t frame, const std::string& ev,
                              const std::vector<TraceField>& fields) {
    std::string line;
    line.reserve(64);
    line += "{\"t\":";
    // Milliseconds are plenty for game time and keep 1/60 s frames short on the line.
    line += number(std::isfinite(seconds) ? std::round(seconds * 1000.0) / 1000.0 : seconds);
    line += ",\"f\":";
    line += std::to_string(frame);
    line += ",\"ev\":";
    line += quote(ev);
    for (const TraceField& field : fields) {
        line += ',';
        line += quote(field.key);
        line += ':';
        appendValue(line, field);
    }
    line += '}';
    return line;
}

bool Trace::open(const std::string& path) {
    TraceState& s = state();
    std::lock_guard lock(s.mutex);
    // Opening again first closes the earlier file, so if the new path fails no file is open and
    // events reach only the listener.
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    s.file = std::fopen(path.c_str(), "wb");
    return s.file != nullptr;
}

void Trace::close() {
    TraceState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
}

bool Trace::isOpen() {
    TraceState& s = state();
    std::lock_guard lock(s.mutex);
    return s.file != nullptr;
}

void Trace::event(const std::string& ev, std::initializer_list<TraceField> fields) {
    event(ev, std::vector<TraceField>(fields));
}

void Trace::event(const std::string& ev, const std::vector<TraceField>& fields) {
    TraceState& s = state();
    std::function<void(const std::string&)> listener;
    {
        std::lock_guard lock(s.mutex);
        if (s.file) {
            // The clock callbacks run with the mutex held, so they must not write events or call
            // other Trace functions that lock, which would deadlock.
            const double t = s.seconds ? s.seconds() : 0.0;
            const std::int64_t f = s.frame ? s.frame() : 0;
            std::string line = formatLine(t, f, ev, fields);
            line += '\n';
            std::fwrite(line.data(), 1, line.size(), s.file);
            std::fflush(s.file);
        }
        // Copied under the lock, so setListener() can replace the slot while this call is still
        // using its own copy.
        listener = s.listener;
    }
    // Outside the lock: a listener may write events of its own.
    if (listener) listener(ev);
}

void Trace::setClock(std::function<double()> seconds, std::function<std::int64_t()> frame) {
    TraceState& s = state();
    std::lock_guard lock(s.mutex);
    s.seconds = std::move(seconds);
    s.frame = std::move(frame);
}

void Trace::setListener(std::function<void(const std::string& ev)> listener) {
    TraceState& s = state();
    std::lock_guard lock(s.mutex);
    s.listener = std::move(listener);
}

}  // namespace engine
