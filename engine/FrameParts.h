#pragma once

#include <array>
#include <chrono>

namespace engine {

/// A measuring aid for the frame log: where one windowed frame's time went. The main loop marks its
/// phases; costly work that may happen inside any phase (a picture drawn or a sound made on the game
/// thread, a texture made, a store commit, a log line) is timed and counted on its own. Off (a flag
/// test) unless the frame log is on; only the game thread's work is counted.
class FrameParts {
public:
    /// The main loop's phases, in frame order.
    enum Phase { Events, Steps, Update, Audio, Load, Draw, Present, Ahead, kPhases };
    /// Work timed wherever it happens on the game thread.
    enum Work { Picture, Sound, Texture, Text, Store, Log, kWorks };

    /// Turns the measuring on or off; the thread that turns it on is the one measured.
    static void setOn(bool on);
    static bool on() { return s_on; }
    /// Starts a frame: clears the totals and starts the first phase's clock.
    static void begin();
    /// Ends the running phase: its time since the previous mark goes to `phase`.
    static void mark(Phase phase);
    /// Counts one physics step of this frame.
    static void step() { if (s_on) ++s_steps; }

    static double phaseMs(Phase phase) { return s_phase[phase]; }
    static double workMs(Work work) { return s_work[work]; }
    static int workCount(Work work) { return s_count[work]; }
    static int steps() { return s_steps; }
    static const char* phaseName(Phase phase);
    static const char* workName(Work work);

    /// Times one piece of work from construction to destruction (nested pieces of the same kind count once).
    class Scope {
    public:
        explicit Scope(Work work);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Work m_work;
        bool m_entered = false;
        bool m_timed = false;
        std::chrono::steady_clock::time_point m_start;
    };

private:
    static bool measured();

    static inline bool s_on = false;
    static inline int s_steps = 0;
    static inline std::array<double, kPhases> s_phase{};
    static inline std::array<double, kWorks> s_work{};
    static inline std::array<int, kWorks> s_count{};
    static inline std::array<int, kWorks> s_depth{};
    static inline std::chrono::steady_clock::time_point s_mark{};
};

}  // namespace engine
