// Where a movie picture goes on the screen, the same for the desktop's player and the browser's.
#include <algorithm>

#include "engine/Movie.h"

namespace engine {

Movie::Rect Movie::fillRect(int mw, int mh, int sw, int sh) {
    if (mw <= 0 || mh <= 0 || sw <= 0 || sh <= 0)
        return {0.0f, 0.0f, static_cast<float>(std::max(sw, 0)), static_cast<float>(std::max(sh, 0))};
    const float scale = std::max(static_cast<float>(sw) / static_cast<float>(mw),
                                 static_cast<float>(sh) / static_cast<float>(mh));
    const float w = static_cast<float>(mw) * scale;
    const float h = static_cast<float>(mh) * scale;
    return {(static_cast<float>(sw) - w) * 0.5f, (static_cast<float>(sh) - h) * 0.5f, w, h};
}

}  // namespace engine
