#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Component.h"

/// The start-up scene's movie: plays "introvideo.mp4" full screen when the scene first becomes active, then
/// loads the main menu. The engine holds the game's frames while the movie plays, so the routine's two
/// end-of-frame pauses fall after the movie and the menu loads only once it is over (or was skipped, or
/// could not play).
class IntroVideoCoding : public engine::Component {
public:
    /// One run of a stepwise routine; returns false once the routine has ended.
    using Routine = std::function<bool()>;

    /// The start-up movie's file.
    static constexpr const char* kMovieFile = "introvideo.mp4";
    /// Opens the start-up movie on a worker (engine::Movie::preload); call after the engine's init, before
    /// the first frame, when the run begins with the movie.
    static void preloadMovie();

    /// First activation: starts streamvideo(movie) and runs its first step; never restarted.
    void start() override;
    /// Resumes the routine once per frame, in the frame after the one it paused in.
    void update() override;

private:
    /// The routine: request the movie's playback, pause until the end of the frame, pause once more, load
    /// "FirstScene".
    Routine streamvideo(const std::string& name);
    /// Runs the routine's next step, marking the frame it paused in.
    void resume();

    std::string movie = kMovieFile;
    Routine m_routine;
    std::int64_t m_pausedInFrame = -1;
    bool m_begun = false;
};
