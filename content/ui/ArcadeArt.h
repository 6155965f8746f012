#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/Render.h"

namespace content {

/// The pictures of the arcade ladder and the game services' screens, drawn by our own code on first use
/// and cached for the process. UI sprites are sized in canvas pixels at 1080p; `special` is fighter 14's
/// darker variant.
class ArcadeArt {
public:
    /// The ladder's backdrop, 2520x1080 (16:9 crops the sides): sky, far peaks and the road climbing
    /// through `road` (canvas points from the screen's centre, y up) to the summit. One per variant:
    /// the first call's road is kept.
    static engine::SpriteRef ladderBackdrop(bool special, const std::vector<engine::Vec2>& road);
    /// The campaign portrait at the summit, 260x260 (presidentialImages).
    static engine::SpriteRef campaignPortrait(bool special);
    /// The completion panel's picture, 2520x1080 (finishCampaignSprites).
    static engine::SpriteRef completePicture(bool special);
    /// The frame around a ladder slot's portrait, 200x200.
    static engine::SpriteRef slotFrame();
    /// The won mark on a slot, 96x96.
    static engine::SpriteRef wonMark();
    /// Which way an arrow points.
    enum class Way { Up, Right, Left };
    /// The arrow on the road before the next fight, pointing the road's way: 92x76 up, 92x92 sideways.
    static engine::SpriteRef nextArrow(Way way);
    /// A round badge behind a slot's fight number, 64x64.
    static engine::SpriteRef numberBadge();
    /// The padlock over a locked achievement, 80x80.
    static engine::SpriteRef lockIcon();
    /// A medal for an unlocked achievement, 80x80.
    static engine::SpriteRef medalIcon();
};

}  // namespace content
