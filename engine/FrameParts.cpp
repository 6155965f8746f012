/*
 * Collects one frame's time per phase and per kind of work in static totals, which begin() clears
 * and mark() and Scope add to.
 */
#include "engine/FrameParts.h"

namespace engine {

namespace {
// Per thread, so scopes on other threads leave the unlocked totals alone.
thread_local bool t_measured = false;
using Ms = std::chrono::duration<double, std::milli>;
}  // namespace

void FrameParts::setOn(bool on) {
    s_on = on;
    t_measured = on;
}

bool FrameParts::measured() { return s_on && t_measured; }

// s_depth is not cleared: a scope still open here will lower it later.
void FrameParts::begin() {
    if (!s_on) return;
    s_steps = 0;
    s_phase.fill(0.0);
    s_work.fill(0.0);
    s_count.fill(0);
    s_mark = std::chrono::steady_clock::now();
}

void FrameParts::mark(Phase phase) {
    if (!s_on) return;
    const auto now = std::chrono::steady_clock::now();
    s_phase[phase] += Ms(now - s_mark).count();
    s_mark = now;
}

const char* FrameParts::phaseName(Phase phase) {
    static const char* const names[kPhases] = {"events", "physics", "update", "audio", "load", "draw", "present", "ahead"};
    return names[phase];
}

const char* FrameParts::workName(Work work) {
    static const char* const names[kWorks] = {"picture", "sound", "texture", "text", "store", "log"};
    return names[work];
}

FrameParts::Scope::Scope(Work work) : m_work(work) {
    if (!measured()) return;
    m_entered = true;
    // Only the outermost scope is timed: 4 ms nested in 10 ms adds 10 ms and one count.
    if (s_depth[work]++ > 0) return;
    m_timed = true;
    m_start = std::chrono::steady_clock::now();
}

FrameParts::Scope::~Scope() {
    // Tests what the constructor did, not the current switch, so the depth stays balanced if
    // measuring changes in between.
    if (!m_entered) return;
    --s_depth[m_work];
    if (!m_timed) return;
    s_work[m_work] += Ms(std::chrono::steady_clock::now() - m_start).count();
    ++s_count[m_work];
}

}  // namespace engine
