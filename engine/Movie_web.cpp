// The browser's movie: a video element the page lays over the canvas (full screen, cropped to fill, muted
// until the first tap), served beside the page rather than packed. Whether it plays or has ended is read
// back from the page each frame; the failure of a missing or undecodable file arrives that way too.
#include "engine/Movie.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>

#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/Trace.h"

namespace engine {

namespace {

// The page's states (web/shell.html, zanfrayMovie).
enum PageState { kIdle = 0, kPlaying = 1, kEnded = 2, kFailed = 3 };

struct WebMovie {
    bool playing = false;
    std::string file;
    std::int64_t frames = 0;
};

WebMovie& movie() {
    static WebMovie m;
    return m;
}

int pageState() {
    return EM_ASM_INT({ return Module.zanfrayMovie ? Module.zanfrayMovie.state() : 3; });
}

void finish(bool failed) {
    WebMovie& m = movie();
    if (!m.playing) return;
    m.playing = false;
    if (failed) {
        debugLog("cannot play the movie '" + m.file + "': the browser could not load or decode it");
        Trace::event("movie", {{"file", m.file}, {"error", "cannot load or decode"}});
    } else {
        Trace::event("movie", {{"phase", "end"}, {"file", m.file}, {"frames", m.frames}});
    }
}

// Polls the page: the movie's end (or failure) shows in the first frame after it.
void poll() {
    if (!movie().playing) return;
    const int state = pageState();
    if (state == kEnded || state == kIdle) finish(false);
    else if (state == kFailed) finish(true);
}

}  // namespace

void Movie::preload(const std::string&) {}  // the page's video element loads the file itself

void Movie::dropPreloaded() {}

bool Movie::play(const std::string& file) {
    WebMovie& m = movie();
    if (m.playing) stop();
    if (file.empty() || file.find("..") != std::string::npos || file.find('/') != std::string::npos) {
        debugLog("cannot play the movie '" + file + "': not a file name beside the page");
        Trace::event("movie", {{"file", file}, {"error", "not a file name"}});
        return false;
    }
    const int started = EM_ASM_INT({ return Module.zanfrayMovie ? Module.zanfrayMovie.play(UTF8ToString($0)) : 0; },
                                   file.c_str());
    if (!started) {
        debugLog("cannot play the movie '" + file + "': this page has no video player");
        Trace::event("movie", {{"file", file}, {"error", "no video player"}});
        return false;
    }
    m = WebMovie{true, file, 0};
    Trace::event("movie", {{"phase", "start"}, {"file", file}});
    return true;
}

bool Movie::playing() {
    poll();
    return movie().playing;
}

void Movie::stop() {
    if (!movie().playing) return;
    EM_ASM({ if (Module.zanfrayMovie) Module.zanfrayMovie.stop(); });
    finish(false);
}

void Movie::frame(float, RenderContext& ctx) {
    poll();
    if (!movie().playing) return;
    ++movie().frames;
    // The picture is the page's video element over the canvas; the canvas under it stays black.
    ctx.fillRectScreen(0.0f, 0.0f, static_cast<float>(ctx.screenWidth()), static_cast<float>(ctx.screenHeight()),
                       Color{0, 0, 0, 255});
}

}  // namespace engine
