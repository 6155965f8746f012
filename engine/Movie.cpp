#include "engine/Movie.h"

// The desktop plays movies with FFmpeg; the web build brings its own playback (a video element).
#ifndef __EMSCRIPTEN__

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/Audio.h"
#include "engine/ContentCache.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/MovieDecoder.h"
#include "engine/Pixmap.h"
#include "engine/Render.h"
#include "engine/SdlRenderContext.h"
#include "engine/Trace.h"

namespace engine {

namespace {

/// The movie being played: its decoder, its clock, its picture on the renderer and its sound channel.
struct Playback {
    std::string file;
    MovieDecoder decoder;
    double clock = 0.0;
    std::int64_t shown = 1;  // the first picture is up as soon as it plays
    bool pictureChanged = true;
    SDL_Texture* texture = nullptr;
    SDL_Renderer* textureRenderer = nullptr;
    unsigned textureGeneration = 0;
    int textureW = 0;
    int textureH = 0;
    Uint32 textureFormat = SDL_PIXELFORMAT_RGBA32;
    std::future<Pcm> soundComing;  // the sound track, decoded on a worker while the first pictures show
    ClipRef sound;
    int channel = -1;
    std::uint64_t channelEpoch = 0;

    ~Playback() {
        if (texture && SdlRenderContext::textureAlive(textureRenderer, textureGeneration))
            SDL_DestroyTexture(texture);
        if (channel >= 0 && AudioSystem::isOpen() && AudioSystem::epoch() == channelEpoch)
            AudioSystem::releaseChannel(channel);
    }
};

std::unique_ptr<Playback> g_playing;

using Opening = std::future<std::pair<std::unique_ptr<Playback>, std::string>>;  // the playback, or why not

/// A movie opened ahead of its play() on a worker (the decoder's start and first picture). In a window whose
/// first picture an earlier run kept, the opening waits until that picture is on the screen: FFmpeg's
/// loading holds the process's loader lock (every thread start waits for it) and competes for its memory
/// map, which would only delay the first frame.
/// The first picture an earlier run kept, read from the content cache straight into a texture of the screen's
/// size and format (copyFormat).
struct Still {
    SDL_Texture* texture = nullptr;
    SDL_Renderer* renderer = nullptr;
    unsigned generation = 0;
    int width = 0;
    int height = 0;

    ~Still() {
        if (texture && SdlRenderContext::textureAlive(renderer, generation)) SDL_DestroyTexture(texture);
    }
};

struct Preloaded {
    std::string path;
    Opening opening;                       // invalid until started
    std::function<Opening()> startOpening;  // starts it (on a worker)
    std::unique_ptr<Still> still;          // in a window, when an earlier run kept one
};
std::unique_ptr<Preloaded> g_preloaded;

/// A movie whose play() came before its opening ahead was done, in a window: its first picture, kept in the
/// content cache by an earlier run, shows meanwhile and its clock waits.
struct Waiting {
    std::string file;
    std::unique_ptr<Preloaded> preloaded;  // its still is shown
    bool shown = false;  // a frame has shown it (or tried to): the opening may start
};
std::unique_ptr<Waiting> g_waiting;

/// The format of a movie picture's texture: the window's own where its bytes are B, G, R, x (what the scaler
/// writes for convert(bgra)), so showing it is a plain copy instead of a conversion of every pixel each
/// frame; RGBA elsewhere.
Uint32 copyFormat(SDL_Renderer* renderer) {
    SDL_Window* window = renderer ? SDL_RenderGetWindow(renderer) : nullptr;
    const Uint32 format = window ? SDL_GetWindowPixelFormat(window) : Uint32{SDL_PIXELFORMAT_UNKNOWN};
    const bool bgra = SDL_BYTEORDER == SDL_LIL_ENDIAN &&
                      (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888);
    return bgra ? format : Uint32{SDL_PIXELFORMAT_RGBA32};
}

/// The content cache's key for a movie file's first picture as a screen of sw x sh shows it, in that texture
/// format: a file remade or replaced gets a new one.
std::string stillKey(const std::string& path, int sw, int sh, Uint32 format) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    const auto changed = std::filesystem::last_write_time(path, ec).time_since_epoch().count();
    return "movie." + std::filesystem::path(path).filename().string() + "." + std::to_string(size) + "." +
           std::to_string(changed) + "." + std::to_string(sw) + "x" + std::to_string(sh) + "." +
           std::to_string(format);
}

/// The part of a movie of mw x mh pixels that a screen of sw x sh shows (Movie::fillRect crops the rest).
MovieDecoder::Area shownPart(int mw, int mh, int sw, int sh) {
    const Movie::Rect rect = Movie::fillRect(mw, mh, sw, sh);
    const float scale = rect.w / static_cast<float>(mw);
    return {static_cast<int>(std::lround(-rect.x / scale)), static_cast<int>(std::lround(-rect.y / scale)),
            static_cast<int>(std::lround(static_cast<float>(sw) / scale)),
            static_cast<int>(std::lround(static_cast<float>(sh) / scale))};
}

/// The still kept under `key` for a screen of sw x sh on `renderer`; null when there is none.
std::unique_ptr<Still> readStill(SDL_Renderer* renderer, const std::string& key, int sw, int sh, Uint32 format) {
    if (!renderer || !ContentCache::on()) return nullptr;
    auto still = std::make_unique<Still>();
    still->texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, sw, sh);
    if (!still->texture) return nullptr;
    still->renderer = renderer;
    still->generation = SdlRenderContext::textureGeneration(renderer);
    still->width = sw;
    still->height = sh;
    void* pixels = nullptr;
    int pitch = 0;
    bool read = false;
    if (SDL_LockTexture(still->texture, nullptr, &pixels, &pitch) == 0) {
        read = pitch == sw * 4 && ContentCache::readPixmapInto(key, sw, sh, static_cast<std::uint8_t*>(pixels));
        SDL_UnlockTexture(still->texture);
    }
    if (!read) return nullptr;
    SDL_SetTextureBlendMode(still->texture, SDL_BLENDMODE_NONE);
    return still;
}

/// Keeps the opened movie's first picture as that screen shows it, for the next start's first frame.
void keepStill(MovieDecoder& decoder, const std::string& key, int sw, int sh, Uint32 format) {
    if (!ContentCache::on()) return;
    Pixmap still(sw, sh);
    decoder.convert(shownPart(decoder.width(), decoder.height(), sw, sh), still.rgba.data(), sw * 4, sw, sh,
                    format != SDL_PIXELFORMAT_RGBA32);
    ContentCache::savePixmap(key, still, {0.5f, 0.5f});
}

/// Where a packaged data file lives: beside the program, one folder up (a build folder), or in the source
/// tree. A name with a folder in it is taken as it stands (tools and tests play files of their own).
std::string resolve(const std::string& file) {
    std::error_code ec;
    if (file.find('/') != std::string::npos)
        return std::filesystem::is_regular_file(file, ec) ? file : std::string();
    std::vector<std::string> dirs;
    if (char* base = SDL_GetBasePath()) {
        dirs.push_back(std::string(base) + "assets/");
        dirs.push_back(std::string(base) + "../assets/");
        SDL_free(base);
    }
#ifdef ZANFRAY_SOURCE_DIR
    dirs.push_back(std::string(ZANFRAY_SOURCE_DIR) + "/assets/");
#endif
    for (const std::string& dir : dirs)
        if (std::filesystem::is_regular_file(dir + file, ec)) return dir + file;
    return {};
}

bool fail(const std::string& file, const std::string& why) {
    debugLog("cannot play the movie '" + file + "': " + why + "; going on without it");
    Trace::event("movie", {{"file", file}, {"error", why}});
    return false;
}

void finish() {
    if (g_waiting) {
        const std::unique_ptr<Waiting> ended = std::move(g_waiting);
        Trace::event("movie", {{"phase", "end"}, {"file", ended->file}, {"frames", 1}});
        return;
    }
    if (!g_playing) return;
    const std::unique_ptr<Playback> ended = std::move(g_playing);
    Trace::event("movie", {{"phase", "end"}, {"file", ended->file}, {"frames", ended->shown}});
}

// Starts the sound track at the movie's clock once its decoding is done.
void startSoundWhenDecoded(Playback& movie) {
    if (!movie.soundComing.valid() ||
        movie.soundComing.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    Pcm pcm = movie.soundComing.get();
    if (pcm.frames() == 0 || !AudioSystem::isOpen()) return;
    movie.sound = AudioClip::fromPcm(movie.file, std::move(pcm));
    movie.channel = AudioSystem::acquireChannel();
    movie.channelEpoch = AudioSystem::epoch();
    if (movie.channel >= 0) AudioSystem::playOnChannel(movie.channel, *movie.sound, false, movie.clock, 1.0f);
}

void draw(Playback& movie, RenderContext& ctx) {
    SDL_Renderer* renderer = ctx.sdl();
    if (!renderer) return;
    const int sw = ctx.screenWidth();
    const int sh = ctx.screenHeight();
    // Only what shows is scaled: the part of the picture inside the screen, straight to the screen's size.
    const int w = std::max(1, sw);
    const int h = std::max(1, sh);
    const MovieDecoder::Area part = shownPart(movie.decoder.width(), movie.decoder.height(), sw, sh);
    const bool textureGone =
        movie.texture && !SdlRenderContext::textureAlive(movie.textureRenderer, movie.textureGeneration);
    if (textureGone) movie.texture = nullptr;
    if (!movie.texture || movie.textureRenderer != renderer || movie.textureW != w || movie.textureH != h) {
        if (movie.texture) SDL_DestroyTexture(movie.texture);
        movie.textureFormat = copyFormat(renderer);
        movie.texture = SDL_CreateTexture(renderer, movie.textureFormat, SDL_TEXTUREACCESS_STREAMING, w, h);
        movie.textureRenderer = renderer;
        movie.textureGeneration = SdlRenderContext::textureGeneration(renderer);
        movie.textureW = w;
        movie.textureH = h;
        movie.pictureChanged = true;
        if (movie.texture) SDL_SetTextureBlendMode(movie.texture, SDL_BLENDMODE_NONE);
    }
    if (!movie.texture) {  // black where the picture cannot be shown
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        return;
    }
    if (movie.pictureChanged) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(movie.texture, nullptr, &pixels, &pitch) == 0) {
            movie.decoder.convert(part, static_cast<std::uint8_t*>(pixels), pitch, w, h,
                                  movie.textureFormat != SDL_PIXELFORMAT_RGBA32);
            SDL_UnlockTexture(movie.texture);
            movie.pictureChanged = false;
        }
    }
    SDL_RenderCopy(renderer, movie.texture, nullptr, nullptr);
}

}  // namespace

/// Makes an opened movie the one playing. Headless there is no audio device, so the sound track is not even
/// decoded. With one, it is decoded beside the first pictures (the first frame does not wait for it) and
/// joins in at the movie's clock.
void begin(std::unique_ptr<Playback> movie, const std::string& file, const std::string& path) {
    movie->file = file;
    if (AudioSystem::isOpen()) {
        try {
            movie->soundComing = std::async(std::launch::async, [path] { return MovieDecoder::decodeSound(path); });
        } catch (const std::system_error&) {
            std::promise<Pcm> now;  // no thread to spare: decoded here
            now.set_value(MovieDecoder::decodeSound(path));
            movie->soundComing = now.get_future();
        }
    }
    g_playing = std::move(movie);
}

void Movie::preload(const std::string& file) {
    if (g_preloaded || g_playing || g_waiting) return;
    const std::string path = resolve(file);
    std::error_code ec;
    if (path.empty() || std::filesystem::file_size(path, ec) == 0 || ec) return;  // play() will tell
    auto preloaded = std::make_unique<Preloaded>();
    preloaded->path = path;
    try {
        // Headless runs never show the first picture ahead, so they keep none.
        const Engine* engine = Engine::current();
        const bool keep = engine && !engine->headless();
        const int sw = keep ? engine->screenWidth() : 0;
        const int sh = keep ? engine->screenHeight() : 0;
        const Uint32 format = keep ? copyFormat(engine->sdlRenderer()) : Uint32{SDL_PIXELFORMAT_RGBA32};
        const std::string key = stillKey(path, sw, sh, format);
        if (keep && sw > 0 && sh > 0) preloaded->still = readStill(engine->sdlRenderer(), key, sw, sh, format);
        // A still read back needs no keeping again.
        const bool keepStillToo = keep && sw > 0 && sh > 0 && !preloaded->still;
        const auto open = [path, keepStillToo, key, sw, sh, format] {
            auto movie = std::make_unique<Playback>();
            std::string why;
            if (!movie->decoder.open(path, why)) movie.reset();
            if (movie && keepStillToo) keepStill(movie->decoder, key, sw, sh, format);
            return std::make_pair(std::move(movie), why);
        };
        preloaded->startOpening = [open]() -> Opening {
            try {
                return std::async(std::launch::async, open);
            } catch (const std::system_error&) {
                std::promise<std::pair<std::unique_ptr<Playback>, std::string>> now;  // no thread: opened here
                now.set_value(open());
                return now.get_future();
            }
        };
        if (!preloaded->still) preloaded->opening = std::async(std::launch::async, open);
    } catch (const std::system_error&) {
        return;  // no thread to spare: play() opens it
    }
    g_preloaded = std::move(preloaded);
}

bool Movie::play(const std::string& file) {
    stop();
    std::unique_ptr<Preloaded> preloaded = std::move(g_preloaded);
    const std::string path = resolve(file);
    if (path.empty()) return fail(file, "no such file among the game's files");
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) == 0 || ec) return fail(file, "the file is empty");
    std::unique_ptr<Playback> movie;
    std::string why;
    if (preloaded && preloaded->path == path) {
        // In a window, a movie still opening starts on its first picture as an earlier run kept it (read by
        // preload(), for a screen of the size it has now). Headless frames show nothing, so there it is always
        // waited for (and every run keeps one order).
        const Engine* engine = Engine::current();
        const Still* still = preloaded->still.get();
        const bool sameScreen = engine && still && still->width == engine->screenWidth() &&
                                still->height == engine->screenHeight();
        if (engine && !engine->headless() && sameScreen) {
            g_waiting = std::make_unique<Waiting>();
            g_waiting->file = file;
            g_waiting->preloaded = std::move(preloaded);
            Trace::event("movie", {{"phase", "start"}, {"file", file}});
            return true;
        }
        if (!preloaded->opening.valid()) preloaded->opening = preloaded->startOpening();
        std::tie(movie, why) = preloaded->opening.get();
        if (!movie) return fail(file, why);
    } else {
        preloaded.reset();
        movie = std::make_unique<Playback>();
        if (!movie->decoder.open(path, why)) return fail(file, why);
    }
    begin(std::move(movie), file, path);
    Trace::event("movie", {{"phase", "start"}, {"file", file}});
    return true;
}

bool Movie::playing() { return g_playing != nullptr || g_waiting != nullptr; }

void Movie::stop() { finish(); }

void Movie::dropPreloaded() { g_preloaded.reset(); }

void Movie::frame(float dt, RenderContext& ctx) {
    if (g_waiting) {
        Waiting& waiting = *g_waiting;
        Preloaded& preloaded = *waiting.preloaded;
        if (!preloaded.opening.valid() && waiting.shown) preloaded.opening = preloaded.startOpening();
        if (!preloaded.opening.valid() ||
            preloaded.opening.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            waiting.shown = true;
            const Still& still = *preloaded.still;
            // Kept at the screen's size: a plain copy (a screen resized since shows it scaled).
            if (ctx.sdl() == still.renderer && SdlRenderContext::textureAlive(still.renderer, still.generation))
                SDL_RenderCopy(still.renderer, still.texture, nullptr, nullptr);
            return;
        }
        // Opened: the movie plays from its start, its first picture already up.
        const std::unique_ptr<Waiting> opened = std::move(g_waiting);
        auto [movie, why] = opened->preloaded->opening.get();
        if (!movie) {
            fail(opened->file, why);
            return;
        }
        begin(std::move(movie), opened->file, opened->preloaded->path);
        dt = 0.0f;
    }
    if (!g_playing) return;
    Playback& movie = *g_playing;
    startSoundWhenDecoded(movie);
    if (dt > 0.0f && std::isfinite(dt)) {
        movie.clock += dt;
        const int moved = movie.decoder.advanceTo(movie.clock);
        if (moved > 0) {
            movie.shown += moved;
            movie.pictureChanged = true;
        }
    }
    // Headless frames are not shown: the picture is scaled and drawn only when one is rendered (a
    // screenshot).
    const Engine* engine = Engine::current();
    if (dt <= 0.0f || !engine || !engine->headless()) draw(movie, ctx);
    if (movie.decoder.finished(movie.clock)) finish();
}

}  // namespace engine

#endif  // __EMSCRIPTEN__
