#pragma once

#include <cstddef>

struct SDL_Renderer;

namespace engine {

class ContentList;
class GameObject;
class World;

/// Thrown by ContentPreparer::checkCancelled() to end a picture drawn ahead that nobody will see.
struct DrawingCancelled {};

/// What one preparing made.
struct PrepareStats {
    std::size_t sprites = 0;   ///< pictures drawn (those made before are not counted)
    std::size_t clips = 0;     ///< clips synthesized or decoded
    std::size_t uploaded = 0;  ///< textures made for the renderer
};

/// Makes the content a scene holds before its first frame: generated pictures and clips are made on a small
/// pool of worker threads that the call waits for (generators are pure functions of what they captured),
/// and the pictures' textures are uploaded on the calling (game) thread as each one is ready, so their CPU
/// pixels are dropped at once. With no threads (the web build, or a count of 0) it all runs on the caller.
class ContentPreparer {
public:
    /// Worker threads used by prepare(); 0 prepares on the calling thread. The default is the machine's
    /// cores less one, at most 6 (0 in the web build).
    static void setThreadCount(int threads);
    static int threadCount();

    /// Caps the heaps the C library makes for threads (one each, by default, up to eight a core), so the
    /// workers' drawing and synthesis reuse a few instead of leaving memory in many. Call before any thread
    /// starts; the engine's constructor does. A MALLOC_ARENA_MAX in the environment wins.
    static void limitWorkerHeaps();
    /// Gives the pages freed in every heap back to the system (the pixels and working buffers a load's
    /// workers made and dropped). After a load; a few milliseconds.
    static void releaseFreedMemory();

    /// Adds what `root` and all its descendants hold, hidden ones included (a panel shown later).
    static void collectTree(const GameObject& root, ContentList& out);

    /// Makes every picture (when `pictures`) and every clip (when `sound`) of `content` that was not made
    /// before, but for clips still being made elsewhere (AudioClip::ready), which it does not wait for;
    /// uploads each picture to `renderer` when there is one. Game thread only.
    static PrepareStats prepare(const ContentList& content, SDL_Renderer* renderer, bool pictures, bool sound);
    /// Gathers what every live object of `world` that is active holds (Component::collectContent) and
    /// prepares it. Hidden objects are left out (a scene holds many it may never show); a component that
    /// will show some later adds them itself (collectTree).
    static PrepareStats prepareWorld(const World& world, SDL_Renderer* renderer, bool pictures, bool sound);

    /// Gathers what the active objects of `world` hold, as prepareWorld() would prepare it.
    static void collectWorld(const World& world, ContentList& out);

    /// Queues the pictures of `content` not made yet to be drawn ahead of need on at most two background
    /// threads of the lowest priority, so a later prepare() finds them drawn and only uploads them. Returns
    /// at once; with no worker threads it does nothing. A prepare() holds the queue while it runs (its own
    /// workers take what it needs). Game thread only.
    static void prepareAhead(const ContentList& content);
    /// Pictures queued ahead and not yet drawn (or being drawn).
    static std::size_t aheadPending();
    /// Blocks until the queue ahead is drawn (tests, benchmarks).
    static void finishAhead();
    /// Drops what is queued ahead, cancels the pictures being drawn ahead (they stay undrawn and are drawn
    /// again when needed) and joins its threads (the engine's shutdown): it never waits for a whole picture.
    static void stopAhead();
    /// For a long drawing, between its steps: on a thread drawing ahead while stopAhead() runs it throws
    /// DrawingCancelled, which that thread catches; anywhere else it does nothing.
    static void checkCancelled();
    /// Drops what is queued ahead and not started yet; the threads end on their own.
    static void cancelAhead();
};

}  // namespace engine
