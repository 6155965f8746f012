#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace engine {

/// A measuring aid: with ZANFRAY_FRAME_LOG=FILE set, the windowed main loop writes one line a frame
/// ("frame <n> <wall ms> <scene>[ load]"), once the wall clock of the first presented frame
/// ("first-present <unix microseconds>") and, for every later one, how long the screen showed the one
/// before ("present <n> <ms since the previous present>", n the frame it was presented in). Off (and free)
/// without the variable.
class FrameLog {
public:
    FrameLog();
    ~FrameLog();
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    bool on() const { return m_file != nullptr; }
    /// Records one frame's wall time; `loaded` marks a frame that loaded (or first started) a scene.
    void frame(long long index, double milliseconds, const std::string& scene, bool loaded);
    /// Records a presented frame: the first one's wall clock, then each one's time since the one before.
    void presented(long long index);

private:
    std::FILE* m_file = nullptr;
    bool m_presented = false;
    std::chrono::steady_clock::time_point m_lastPresent;
};

}  // namespace engine
