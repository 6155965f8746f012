/*
 * Draws a ring sprite as up to eight quads around a rectangle and leaves the middle empty; draw()
 * supplies the object's screen rectangle and a corner size taken from the screen height.
 */
#include "ui/RingFrame.h"

#include <algorithm>

#include "engine/GameObject.h"

// A height of 1080 gives 36.7; below about 530 the floor of 18 takes over.
float RingFrame::cornerFor(int screenHeight) { return std::max(18.0f, static_cast<float>(screenHeight) * 0.034f); }

void RingFrame::drawAround(engine::RenderContext& ctx, const engine::Sprite& s, engine::UIRect::Rect r, float corner) {
    // Corners shrink to half the shorter side so that opposite ones cannot overlap: a 100 by 40
    // rectangle with corner 37 gets 20, which leaves midH at 0 and skips the side strips.
    const float c = std::min({corner, r.w * 0.5f, r.h * 0.5f});
    const float midW = r.w - 2 * c, midH = r.h - 2 * c;
    const engine::Color white{255, 255, 255, 255};
    // The straight middle strips stretched along the sides, a pixel into the corners so no seam shows, then the
    // corners (each a quarter of the picture) over them.
    if (midW > 0) {
        ctx.drawSpriteScreen(s, r.x + c - 1, r.y, midW + 2, c, white, 0.49f, 0.0f, 0.51f, 0.5f);
        ctx.drawSpriteScreen(s, r.x + c - 1, r.y + r.h - c, midW + 2, c, white, 0.49f, 0.5f, 0.51f, 1.0f);
    }
    if (midH > 0) {
        ctx.drawSpriteScreen(s, r.x, r.y + c - 1, c, midH + 2, white, 0.0f, 0.49f, 0.5f, 0.51f);
        ctx.drawSpriteScreen(s, r.x + r.w - c, r.y + c - 1, c, midH + 2, white, 0.5f, 0.49f, 1.0f, 0.51f);
    }
    ctx.drawSpriteScreen(s, r.x, r.y, c, c, white, 0.0f, 0.0f, 0.5f, 0.5f);
    ctx.drawSpriteScreen(s, r.x + r.w - c, r.y, c, c, white, 0.5f, 0.0f, 1.0f, 0.5f);
    ctx.drawSpriteScreen(s, r.x, r.y + r.h - c, c, c, white, 0.0f, 0.5f, 0.5f, 1.0f);
    ctx.drawSpriteScreen(s, r.x + r.w - c, r.y + r.h - c, c, c, white, 0.5f, 0.5f, 1.0f, 1.0f);
}

void RingFrame::draw(engine::RenderContext& ctx) {
    const auto* rect = gameObject().getComponent<engine::UIRect>();
    if (!sprite || !rect) return;
    drawAround(ctx, *sprite, rect->screenRect(), cornerFor(ctx.screenHeight()));
}
