/*
 * Gathers the colours shared by the UI's pictures as compile-time constants, so one edit here
 * reaches every painter that names them.
 */
#pragma once

#include "engine/Math.h"

namespace content {

/// The UI's colours: high contrast, the fighters' dark outline, one accent.
struct UiPalette {
    // The entries are fully opaque; painters wanting translucency apply withAlpha where they draw.
    static constexpr engine::Color outline{30, 22, 34, 255};
    static constexpr engine::Color ink{34, 30, 48, 255};
    static constexpr engine::Color paper{248, 244, 232, 255};
    static constexpr engine::Color panel{58, 52, 82, 255};
    static constexpr engine::Color neutral{92, 98, 128, 255};
    static constexpr engine::Color accent{242, 166, 38, 255};
    static constexpr engine::Color gold{250, 204, 84, 255};
    static constexpr engine::Color attack{214, 64, 52, 255};
    static constexpr engine::Color block{58, 128, 210, 255};
    static constexpr engine::Color danger{196, 52, 70, 255};
    static constexpr engine::Color special{120, 214, 255, 255};
    // Also the face of MenuArt's switch when on, so recolouring it changes that too.
    static constexpr engine::Color healthPlayer{96, 210, 96, 255};
    static constexpr engine::Color healthAi{236, 84, 64, 255};
};

}  // namespace content
