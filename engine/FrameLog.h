#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace engine {

/// A measuring aid: with ZANFRAY_FRAME_LOG=FILE set, the windowed main loop writes one line a frame
/// ("frame <n> <wall ms> <scene>[ load]"), after it where the time went ("parts <n> steps=<physics steps>
/// <phase>=<ms>... <work>=<count>:<ms>... cpu=<the game thread's CPU ms> waits=<n> preempted=<n>", see
/// FrameParts: a frame whose wall time is far above its CPU time was waiting, and preempted counts the times
/// the system took the core away), once the wall clock of the first presented frame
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
    /// Marks a frame's start: where its time goes is measured from here.
    void begin();
    /// Records one frame's wall time; `loaded` marks a frame that loaded (or first started) a scene.
    void frame(long long index, double milliseconds, const std::string& scene, bool loaded);
    /// Records a presented frame: the first one's wall clock, then each one's time since the one before.
    void presented(long long index);

private:
    std::FILE* m_file = nullptr;
    bool m_presented = false;
    std::chrono::steady_clock::time_point m_lastPresent;
    double m_cpuMs = 0.0;  // the game thread's CPU time and context switches at the previous frame's end
    long m_waits = 0;
    long m_preempted = 0;
};

}  // namespace engine
