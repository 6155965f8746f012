#include "engine/Pixmap.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "engine/Log.h"

namespace engine {

bool savePng(const Pixmap& pixmap, const std::string& path) {
    if (pixmap.empty() || pixmap.rgba.size() < static_cast<size_t>(pixmap.width) * pixmap.height * 4) {
        debugLog("savePng: empty or short picture, not writing " + logValue(path));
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
    const int rc = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (rc != 0) {
        debugLog("savePng: cannot write " + logValue(path) + ": " + IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
