#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// Most bytes of one outside value (a stored key or value, a script's text, an argument) a log line shows.
inline constexpr std::size_t kLogValueLimit = 200;
/// Most bytes of one log line's text; a longer text keeps its start and its end around a marker.
inline constexpr std::size_t kLogLineLimit = 1000;

/// `value` as a log line shows it: whole when it is at most kLogValueLimit bytes, otherwise its first bytes
/// (never half a UTF-8 character) followed by a marker giving its whole length, "...[10485760 bytes]".
std::string logValue(std::string_view value);

/// Writes one line to the debug log (stderr, prefixed "zanfray: ") and to the trace as a `log` event. A text
/// over kLogLineLimit bytes is cut in the middle with a marker saying how much was left out.
void debugLog(const std::string& text);

/// Logs `key` once per process: for template faults that would otherwise repeat every frame.
void debugLogOnce(const std::string& key, const std::string& text);

}  // namespace engine
