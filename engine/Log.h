#pragma once

#include <string>

namespace engine {

/// Writes one line to the debug log (stderr, prefixed "zanfray: ") and to the trace as a `log` event.
void debugLog(const std::string& text);

/// Logs `key` once per process: for template faults that would otherwise repeat every frame.
void debugLogOnce(const std::string& key, const std::string& text);

}  // namespace engine
