#include "engine/Log.h"

#include <cstdio>
#include <mutex>
#include <set>

#include "engine/Trace.h"

namespace engine {

void debugLog(const std::string& text) {
    std::string line = "zanfray: " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    Trace::event("log", {{"text", text}});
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
