#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

namespace engine {

/// One field of a trace event: the value is written as a JSON string, number or boolean.
struct TraceField {
    std::string key;
    std::variant<std::string, double, std::int64_t, bool> value;

    TraceField(std::string k, std::string v) : key(std::move(k)), value(std::move(v)) {}
    TraceField(std::string k, const char* v) : key(std::move(k)), value(std::string(v)) {}
    TraceField(std::string k, double v) : key(std::move(k)), value(v) {}
    TraceField(std::string k, float v) : key(std::move(k)), value(widen(v)) {}
    TraceField(std::string k, int v) : key(std::move(k)), value(static_cast<std::int64_t>(v)) {}
    TraceField(std::string k, std::int64_t v) : key(std::move(k)), value(v) {}
    TraceField(std::string k, bool v) : key(std::move(k)), value(v) {}

    /// The double nearest the float's shortest decimal form, so 0.1f is written 0.1, not 0.100000001490116.
    static double widen(float v);
};

/// The event trace: one JSON object a line, {"t":seconds,"f":frame,"ev":type,...fields}.
/// A process-wide slot; with no file open, events still reach listeners (the script's `until`).
class Trace {
public:
    /// Opens (truncates) the trace file; returns false when it cannot be written.
    static bool open(const std::string& path);
    static void close();

    /// Writes one event stamped with the clock set by setClock; flushed at once so a crash keeps it.
    static void event(const std::string& ev, std::initializer_list<TraceField> fields = {});
    static void event(const std::string& ev, const std::vector<TraceField>& fields);

    /// The game time and frame count that stamp each event; set by the engine's owner.
    static void setClock(std::function<double()> seconds, std::function<std::int64_t()> frame);

    /// Listener called with the event type after each event (used by scripted waits). One slot.
    static void setListener(std::function<void(const std::string& ev)> listener);

    /// JSON-escapes a string (quotes included) for a trace line. Control characters become \u00XX and
    /// bytes that are not valid UTF-8 become \ufffd, so every line parses.
    static std::string quote(const std::string& s);
    /// A JSON number in its shortest round-trip form (2, 97.5, 1e+21); NaN and infinities become null.
    static std::string number(double v);
    /// The line event() would write for these values (no newline); for tests and tools.
    static std::string formatLine(double seconds, std::int64_t frame, const std::string& ev,
                                  const std::vector<TraceField>& fields);
    /// True while a trace file is open.
    static bool isOpen();
};

}  // namespace engine
