#pragma once

#include "engine/Affine.h"
#include "engine/Math.h"
#include "engine/Pixmap.h"

namespace content {

/// Draws `src` into `dst` (source-over, bilinear) with source pixel coordinates mapped to destination
/// pixels by `srcToDst` (pixel centres at +0.5); `tint` multiplies the source, its alpha fades it.
void blitAffine(engine::Pixmap& dst, const engine::Pixmap& src, const engine::Affine2& srcToDst,
                engine::Color tint = {});

/// Fills the whole picture with one colour (replaces, no blending).
void clearPixmap(engine::Pixmap& pm, engine::Color color);

/// A rectangle outline of `thickness` pixels (debug marks on contact sheets).
void strokeRect(engine::Pixmap& pm, float x0, float y0, float x1, float y1, float thickness, engine::Color color);

}  // namespace content
