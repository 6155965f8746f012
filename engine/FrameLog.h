#pragma once

#include <cstdio>
#include <string>

namespace engine {

/// A measuring aid: with ZANFRAY_FRAME_LOG=FILE set, the windowed main loop writes one line a frame
/// ("frame <n> <wall ms> <scene>[ load]") and, once, the wall clock of the first presented frame
/// ("first-present <unix microseconds>"). Off (and free) without the variable.
class FrameLog {
public:
    FrameLog();
    ~FrameLog();
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    bool on() const { return m_file != nullptr; }
    /// Records one frame's wall time; `loaded` marks a frame that loaded (or first started) a scene.
    void frame(long long index, double milliseconds, const std::string& scene, bool loaded);
    /// Records the first presented frame's wall clock (later calls do nothing).
    void presented();

private:
    std::FILE* m_file = nullptr;
    bool m_presented = false;
};

}  // namespace engine
