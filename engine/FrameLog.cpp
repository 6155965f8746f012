#include "engine/FrameLog.h"

#include <chrono>
#include <cstdlib>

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

void FrameLog::presented() {
    if (!m_file || m_presented) return;
    m_presented = true;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf(m_file, "first-present %lld\n",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
    std::fflush(m_file);
}

}  // namespace engine
