#pragma once

#include <array>

#include "content/fighters/Puppet.h"
#include "content/fighters/PuppetLook.h"
#include "content/raster/VectorArt.h"
#include "engine/Pixmap.h"
#include "engine/Render.h"

namespace content {

/// Pixels per world unit the puppet parts are rasterized at (sharp at 1080p with a 10-unit-high view).
inline constexpr float kPuppetPixelsPerUnit = 110.0f;

/// One part picture and where its joint is.
struct PartPicture {
    engine::Pixmap pixels;
    Vec2 pivotPx;  ///< the joint, pixels from the top left
    /// The pivot as the engine's sprites want it: 0..1 of the picture, (0, 0) bottom left.
    Vec2 pivot01() const {
        if (pixels.empty()) return {0.5f, 0.5f};
        return {pivotPx.x / pixels.width, 1.0f - pivotPx.y / pixels.height};
    }
};

/// Every part picture of one fighter, rasterized once.
struct PuppetSprites {
    float pixelsPerUnit = kPuppetPixelsPerUnit;
    std::array<PartPicture, static_cast<size_t>(PartSprite::Count)> parts;
    const PartPicture& operator[](PartSprite s) const { return parts[static_cast<size_t>(s)]; }
};

/// The vector art of one part in its joint frame (world units, joint at the origin, +y up, facing -x).
/// Empty for parts the look does not have (no cape, no aura).
VectorArt partArt(const PuppetLook& look, PartSprite part);

/// Rasterizes every part of a look (tens of milliseconds; do it at load time, not per frame).
PuppetSprites buildPuppetSprites(const PuppetLook& look, float pixelsPerUnit = kPuppetPixelsPerUnit);

/// One engine sprite per part of a look ("<fighter>.<part>"), null where the look has no such part. Made once
/// per process and drawn when a load prepares them (on any thread) or when first drawn; `look` must live
/// for the process (the roster's looks do).
using PartSpriteSet = std::array<engine::SpriteRef, static_cast<size_t>(PartSprite::Count)>;
const PartSpriteSet& puppetPartSprites(const PuppetLook& look);

/// Part names for sprite names: "<fighter>.<part>", e.g. "BaxRun.torso".
const char* partSpriteName(PartSprite part);

/// Draws a posed puppet into a picture (software compositing for sheets, portraits and tests):
/// `worldToPixels` maps the fighter's frame to pixels (mirror it there for a fighter facing +x).
void drawPuppet(engine::Pixmap& target, const PuppetSprites& sprites, const PuppetFrame& frame,
                const engine::Affine2& worldToPixels, engine::Color tint = {});

}  // namespace content
