#pragma once

#include <string>

#include "engine/Render.h"

namespace content {

/// The pictures and words of the fighter, opponent and arena choice screens, drawn by our own code on
/// first use and cached for the process. Sizes are canvas pixels at 1080p.
class ChoiceArt {
public:
    /// Width and height of a description card.
    static constexpr int kDescriptionWidth = 1440;
    static constexpr int kDescriptionHeight = 220;
    /// Where a card leaves room for its words: from this x (pixels from the card's left edge) to the right.
    static constexpr int kDescriptionTextLeft = 250;

    /// Fighter 0..14's description card: its colour pair and its special weapon on an emblem, with room for
    /// the name, the sketch and the weapon's name (the screen writes those over it).
    static engine::SpriteRef description(int fighter);
    /// The card shown before a fighter is chosen.
    static engine::SpriteRef blankDescription();
    /// A one-line character sketch of fighter 0..14.
    static const std::string& sketch(int fighter);
    /// The name of fighter 0..14's special weapon.
    static const std::string& weaponName(int fighter);

    /// The choice screens' backdrop: a dim tournament hall, 2520x1080 (16:9 crops its sides).
    static engine::SpriteRef backdrop();
    /// The lit pedestal the chosen fighter stands on, 600x700; its floor disc is at the bottom.
    static engine::SpriteRef pedestal();
    /// The mark over the player's own fighter on the opponent screen, 170x170: dimmed, framed, a ribbon
    /// at the top for its word.
    static engine::SpriteRef ownFighterMarker();
    /// The ring around the chosen fighter's portrait, 200x200.
    static engine::SpriteRef chosenRing();
    /// A round arrow button face pointing left or right, 200x200.
    static engine::SpriteRef arrowButton(bool right);
};

}  // namespace content
