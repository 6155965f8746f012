#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// Most bytes of one outside value (a stored key or value, a script's text, an argument) a log line shows.
inline constexpr std::size_t kLogValueLimit = 200;
/// Most bytes of one log line's text; a longer text keeps its start and its end around a marker.
inline constexpr std::size_t kLogLineLimit = 1000;

/// `value` (a stored value, a script's text, an argument, a path) as a log line quotes it: printable UTF-8,
/// with a backslash doubled, control characters as \n, \r, \t or \xNN and bytes that are not UTF-8 as \xNN;
/// at most kLogValueLimit bytes of that, a longer value cut (never inside a character or an escape) and
/// marked with its whole length in bytes, "kkkk...[10485760 bytes]". A smaller `limit` suits a part of a
/// value that the same line quotes whole.
std::string logValue(std::string_view value, std::size_t limit = kLogValueLimit);

/// Writes one line to the debug log (stderr, prefixed "zanfray: ") and to the trace as a `log` event. A text
/// over kLogLineLimit bytes is cut in the middle with a marker saying how much was left out; control
/// characters and bytes that are not UTF-8 are written as \xNN, so the log stays one line per call.
void debugLog(const std::string& text);

/// Logs `key` once per process: for faults that would otherwise repeat every frame or every match.
void debugLogOnce(const std::string& key, const std::string& text);

}  // namespace engine
