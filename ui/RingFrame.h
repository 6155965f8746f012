#pragma once

#include "engine/Render.h"
#include "engine/UI.h"

/// A rounded ring drawn around its object's rectangle: the keyboard's focus and a selected control's mark.
/// The picture is nine-sliced (each quarter a corner of fixed size, the middle rows and columns stretched),
/// so a wide button gets the same round corners and band as a square one. A look only; lets pointers through.
class RingFrame : public engine::Drawable {
public:
    engine::SpriteRef sprite;  ///< a square ring picture (MatchArt::focusRing)

    /// Draws the ring just inside the object's shown rectangle.
    void draw(engine::RenderContext& ctx) override;

    /// Draws `ring` nine-sliced with its outer edge on `r` (screen pixels), corners `corner` pixels square.
    static void drawAround(engine::RenderContext& ctx, const engine::Sprite& ring, engine::UIRect::Rect r,
                           float corner);
    /// The corner size for a screen of that height: about 37 px at 1080.
    static float cornerFor(int screenHeight);
};
