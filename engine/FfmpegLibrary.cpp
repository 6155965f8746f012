#ifndef __EMSCRIPTEN__

#include "engine/FfmpegLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

namespace {

// The file names the headers we were built with expect (the major version is the library's ABI).
const char* sonameOf(const std::string& library) {
    if (library == "avutil") return "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR);
    if (library == "swresample") return "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR);
    if (library == "swscale") return "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR);
    if (library == "avcodec") return "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR);
    return "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR);
}

std::mutex g_mutex;
std::string g_directory;
std::unique_ptr<FfmpegLibrary> g_library;  // once opened, kept (and its libraries) for the process
std::vector<std::unique_ptr<FfmpegLibrary>> g_retired;  // replaced by searchIn(), still used by open movies
std::atomic<bool> g_loaded{false};

// Opens the libraries in dependency order and resolves every function; false with the reason.
bool open(FfmpegLibrary& lib, std::string& error) {
    void* handle = nullptr;
    std::string library;
    const auto openLibrary = [&](const char* name) {
        library = sonameOf(name);
        const std::string path = g_directory.empty() ? library : g_directory + "/" + library;
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) error = "the movie library " + library + " is not installed";
        return handle != nullptr;
    };
    const auto resolve = [&](auto& function, const char* name) {
        if (!handle) return false;
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
        if (!function) error = "the movie library " + library + " has no " + name;
        return function != nullptr;
    };
    bool ok = true;
#define ZANFRAY_FFMPEG_LIBRARY(name) ok = ok && openLibrary(#name);
#define ZANFRAY_FFMPEG_FUNCTION(name) ok = ok && resolve(lib.name, #name);
#include "engine/FfmpegFunctions.inc"
#undef ZANFRAY_FFMPEG_FUNCTION
    return ok;
}

}  // namespace

const FfmpegLibrary* FfmpegLibrary::get(std::string& error) {
    std::lock_guard lock(g_mutex);
    if (g_library) return g_library.get();
    auto lib = std::make_unique<FfmpegLibrary>();
    // A failed try leaves its opened libraries loaded (unloading FFmpeg is not safe) and is tried again next
    // time, which costs little: the loader keeps what it opened.
    if (!open(*lib, error)) return nullptr;
    // FFmpeg's own logging would print several lines for one broken file; the caller logs one of its own.
    lib->av_log_set_level(AV_LOG_QUIET);
    g_library = std::move(lib);
    g_loaded = true;
    return g_library.get();
}

bool FfmpegLibrary::loaded() { return g_loaded; }

void FfmpegLibrary::searchIn(const std::string& directory) {
    std::lock_guard lock(g_mutex);
    if (directory == g_directory) return;
    g_directory = directory;
    if (g_library) g_retired.push_back(std::move(g_library));
}

}  // namespace engine

#endif  // __EMSCRIPTEN__
