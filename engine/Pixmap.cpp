#include "engine/Pixmap.h"

#include <SDL2/SDL.h>

#ifdef __EMSCRIPTEN__
#include <SDL2/SDL_image.h>
#else
#include <dlfcn.h>
#endif

#include "engine/Log.h"

namespace engine {

namespace {

using PngWriter = int (*)(SDL_Surface*, const char*);

// SDL_image's PNG writer. On the desktop its library is opened on the first picture written rather than
// linked: it brings the JPEG, TIFF and WebP libraries along, and only screenshots need it. Null (with the
// reason in `why`) when it is not installed.
PngWriter pngWriter(std::string& why) {
#ifdef __EMSCRIPTEN__
    (void)why;
    return &IMG_SavePNG;
#else
    static const PngWriter writer = [] {
        void* library = dlopen("libSDL2_image-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        return library ? reinterpret_cast<PngWriter>(dlsym(library, "IMG_SavePNG")) : nullptr;
    }();
    if (!writer) why = "the image library libSDL2_image-2.0.so.0 is not installed";
    return writer;
#endif
}

}  // namespace

bool savePng(const Pixmap& pixmap, const std::string& path) {
    if (pixmap.empty() || pixmap.rgba.size() < static_cast<size_t>(pixmap.width) * pixmap.height * 4) {
        debugLog("savePng: empty or short picture, not writing " + logValue(path));
        return false;
    }
    std::string why;
    const PngWriter write = pngWriter(why);
    if (!write) {
        debugLog("savePng: cannot write " + logValue(path) + ": " + why);
        return false;
    }
    // The surface only borrows the pixels; IMG_SavePNG does not write to them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixmap.rgba.data()),
                                                              pixmap.width, pixmap.height, 32, pixmap.width * 4,
                                                              SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        debugLog("savePng: cannot wrap picture for " + logValue(path) + ": " + SDL_GetError());
        return false;
    }
    const int rc = write(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (rc != 0) {
        // SDL_image reports through SDL's own error (IMG_GetError is SDL_GetError).
        debugLog("savePng: cannot write " + logValue(path) + ": " + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
