#pragma once

#ifndef __EMSCRIPTEN__

extern "C" {
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>

#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include <string>

namespace engine {

/// FFmpeg's libraries, opened at run time on first use rather than linked: a start that plays no movie
/// never loads them (their loading is most of a bare start's cost), and a machine without them still plays
/// the game, only without its movies. The members are the library functions the movie decoder calls.
class FfmpegLibrary {
public:
    /// The libraries, opened (once a process) on the first call; null with a reason for a log line in
    /// `error` when one of them or one of its functions is missing. Thread-safe.
    static const FfmpegLibrary* get(std::string& error);
    /// Whether get() has opened them in this process (tests check a start leaves them unopened).
    static bool loaded();
    /// Looks for the libraries in `directory` instead of the system's paths from the next get() on; "" is
    /// the system's paths (tests point it at a folder without them). What get() gave before stays valid.
    static void searchIn(const std::string& directory);

#define ZANFRAY_FFMPEG_FUNCTION(name) decltype(&::name) name = nullptr;
#include "engine/FfmpegFunctions.inc"
#undef ZANFRAY_FFMPEG_FUNCTION
};

}  // namespace engine

#endif  // __EMSCRIPTEN__
