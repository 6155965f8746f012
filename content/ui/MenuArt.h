#pragma once

#include "engine/Render.h"

namespace content {

/// The pictures of the screens around the fights (menu, campaign introduction, settings, about), drawn by our
/// own code on first use and kept for the process. Sizes are canvas pixels at 1080p.
class MenuArt {
public:
    /// The main menu's backdrop, 2520x1080 (16:9 crops its sides): an arena at dusk with two fighters of
    /// the roster squaring up at the sides, the middle kept calm for the menu.
    static engine::SpriteRef menuBackdrop();
    /// The quieter backdrop behind the settings and about cards, 2520x1080.
    static engine::SpriteRef cardBackdrop();
    /// The campaign poster, 2520x1080: the road of nine fights winding up to the final gate; variant 1 is
    /// the special fighter's darker road.
    static engine::SpriteRef campaignPoster(int variant);
    /// Fighter 0..14 standing on guard, facing right, 900 px tall with its feet 15 px above the bottom centre
    /// and room above for an aura; 700x1100.
    static engine::SpriteRef fighterStanding(int fighter);
    /// A switch, 300x150: on (lit, knob right, a tick) or off (dim, knob left, a cross).
    static engine::SpriteRef switchPicture(bool on);
    /// A flag button face, 180x120: the Japanese (true) or the US flag.
    static engine::SpriteRef flag(bool japanese);
    /// A closed padlock, 160x160: a mode still to be earned.
    static engine::SpriteRef padlock();
    /// A trophy on a round button face, 200x200.
    static engine::SpriteRef trophyIcon();
};

}  // namespace content
