/*
 * Writes per-frame timing lines to a file chosen by an environment variable, and does nothing when
 * none was opened. The constructor opens the file and switches FrameParts on for its thread. Each
 * frame then needs begin() before its work and frame() after it, since frame() prints FrameParts'
 * totals and the growth of the thread counters begin() sampled. presented() keeps its own clock,
 * separate from that pair.
 */
#include "engine/FrameLog.h"

#include <chrono>
#include <cstdlib>
#include <utility>

#include <sys/resource.h>
#include <time.h>

#include "engine/FrameParts.h"
#include "engine/Log.h"

namespace engine {

namespace {

// The calling thread's CPU milliseconds and its voluntary and involuntary context switches so far.
void threadUsage(double& cpuMs, long& waits, long& preempted) {
    timespec cpu{};
    // Seconds and nanoseconds join as milliseconds: 1 s and 500000000 ns give 1000 + 500 = 1500.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    cpuMs = static_cast<double>(cpu.tv_sec) * 1000.0 + static_cast<double>(cpu.tv_nsec) / 1.0e6;
    // Zeroed so that a platform without RUSAGE_THREAD reports 0 switches rather than garbage.
    rusage usage{};
#ifdef RUSAGE_THREAD
    getrusage(RUSAGE_THREAD, &usage);
#endif
    waits = usage.ru_nvcsw;
    preempted = usage.ru_nivcsw;
}

}  // namespace

FrameLog::FrameLog() {
    const char* path = std::getenv("ZANFRAY_FRAME_LOG");
    // A variable set to an empty string counts as unset.
    if (!path || !*path) return;
    m_file = std::fopen(path, "w");
    if (!m_file)
        debugLog(std::string("cannot write the frame log '") + logValue(path) + "'; frames are not logged");
    if (!m_file) return;
    FrameParts::setOn(true);
}

FrameLog::~FrameLog() {
    if (!m_file) return;
    FrameParts::setOn(false);
    std::fclose(m_file);
}

void FrameLog::begin() {
    if (!m_file) return;
    FrameParts::begin();
    threadUsage(m_cpuMs, m_waits, m_preempted);
}

void FrameLog::frame(long long index, double milliseconds, const std::string& scene, bool loaded) {
    if (!m_file) return;
    std::fprintf(m_file, "frame %lld %.3f %s%s\n", index, milliseconds, scene.c_str(), loaded ? " load" : "");
    double cpuMs = 0.0;
    long waits = 0, preempted = 0;
    // The counters run for the thread's whole life, so the line below prints their difference from
    // begin()'s sample.
    threadUsage(cpuMs, waits, preempted);
    std::fprintf(m_file, "parts %lld steps=%d", index, FrameParts::steps());
    for (int p = 0; p < FrameParts::kPhases; ++p) {
        const auto phase = static_cast<FrameParts::Phase>(p);
        std::fprintf(m_file, " %s=%.3f", FrameParts::phaseName(phase), FrameParts::phaseMs(phase));
    }
    for (int w = 0; w < FrameParts::kWorks; ++w) {
        const auto work = static_cast<FrameParts::Work>(w);
        std::fprintf(m_file, " %s=%d:%.3f", FrameParts::workName(work), FrameParts::workCount(work),
                     FrameParts::workMs(work));
    }
    std::fprintf(m_file, " cpu=%.3f waits=%ld preempted=%ld\n", cpuMs - m_cpuMs, waits - m_waits,
                 preempted - m_preempted);
}

void FrameLog::presented(long long index) {
    if (!m_file) return;
    const auto now = std::chrono::steady_clock::now();
    // On the first call this yields the member's default time, which is no real present and goes
    // unused.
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
    // Flushed at once so another process can read the start time while the game still runs.
    std::fflush(m_file);
}

}  // namespace engine
