#pragma once

#include <string>

namespace engine {

class RenderContext;

/// Full-screen movie playback (the start-up movie): the picture over black, scaled to fill the screen with
/// its aspect ratio kept and the overflow cropped, no controls, its sound through the mixer. While a movie
/// plays the engine holds the game's frames: objects, physics, invokes and animation wait, while game time
/// and the frame count go on and each frame shows the movie picture due at the movie's own clock. In a
/// window that clock is the wall clock; headless it advances by the frames' 1/60 s, so scripts and tests
/// see the same order. Traced as `movie` (phase "start" with `file`; phase "end" with `file` and `frames`
/// shown; or `error`).
class Movie {
public:
    struct Rect {
        float x, y, w, h;
    };

    /// Starts playing the packaged data file `file` (a name among the game's assets, e.g. "introvideo.mp4").
    /// A missing, empty or undecodable file logs one line, traces `movie` with `error` and returns false:
    /// nothing plays and the game's frames go on.
    static bool play(const std::string& file);
    /// Opens `file` on a worker thread now (the decoder's start and its first picture), so a later play()
    /// of it starts at once; one at a time. Anything wrong is left for play() to tell. The worker also keeps
    /// the first picture in the content cache: in a window, a later run's play() that comes before the
    /// opening is done shows that picture and holds the movie's clock until the decoder is ready.
    static void preload(const std::string& file);
    /// Whether a movie is playing (the game's frames are held meanwhile).
    static bool playing();
    /// Ends the playing movie at once (a desktop skip: Escape, Enter, a controller's Start).
    static void stop();
    /// Drops a movie opened ahead and never played, waiting for its opening (the engine's shutdown: its first
    /// picture lives on the engine's renderer, its decoder on FFmpeg's libraries).
    static void dropPreloaded();
    /// Advances the playing movie by `dt` seconds and draws its current picture; the engine calls it in
    /// place of the game's frame while a movie plays. A `dt` of 0 only redraws the current picture (a
    /// rendered screenshot); headless, where frames are not shown, a frame advances without drawing. The
    /// movie ends (traced) in the frame its last picture's time has passed.
    static void frame(float dt, RenderContext& ctx);
    /// Where a movie of mw x mh pixels is drawn on a screen of sw x sh: centred, aspect kept, covering the
    /// whole screen (the rectangle may reach past the screen's edges, which crops it).
    static Rect fillRect(int mw, int mh, int sw, int sh);
};

}  // namespace engine
