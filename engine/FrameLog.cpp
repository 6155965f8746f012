#include "engine/FrameLog.h"

#include <chrono>
#include <cstdlib>
#include <utility>

#include "engine/Log.h"

namespace engine {

FrameLog::FrameLog() {
    const char* path = std::getenv("ZANFRAY_FRAME_LOG");
    if (!path || !*path) return;
    m_file = std::fopen(path, "w");
    if (!m_file)
        debugLog(std::string("cannot write the frame log '") + logValue(path) + "'; frames are not logged");
}

FrameLog::~FrameLog() {
    if (m_file) std::fclose(m_file);
}

void FrameLog::frame(long long index, double milliseconds, const std::string& scene, bool loaded) {
    if (!m_file) return;
    std::fprintf(m_file, "frame %lld %.3f %s%s\n", index, milliseconds, scene.c_str(), loaded ? " load" : "");
}

void FrameLog::presented(long long index) {
    if (!m_file) return;
    const auto now = std::chrono::steady_clock::now();
    const auto last = std::exchange(m_lastPresent, now);
    if (m_presented) {
        std::fprintf(m_file, "present %lld %.3f\n", index,
                     std::chrono::duration<double, std::milli>(now - last).count());
        return;
    }
    m_presented = true;
    const auto wall = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf(m_file, "first-present %lld\n",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(wall).count()));
    std::fflush(m_file);
}

}  // namespace engine
