#pragma once

#include <functional>
#include <string>

#include "content/raster/VectorArt.h"
#include "engine/Affine.h"
#include "engine/Pixmap.h"
#include "engine/Render.h"

/// What every picture file of the UI shares: the art's pixel space, one sprite cache for the process, and
/// the ways a picture is made (painted at once, or when first shown).
namespace content::uiart {

/// VectorArt sizes outlines per art unit of 110 px; the UI's art is drawn with one unit to the pixel.
inline constexpr float kArtUnitPx = 110.0f;

/// Art in pixel units with y up, onto a picture of height h.
inline engine::Affine2 pixelSpace(int h) { return engine::Affine2{1, 0, 0, -1, 0, static_cast<float>(h)}; }

/// The sprite kept under `key`, made by `make` the first time it is asked for (keys are unique across the
/// UI's pictures). Safe from any thread; `make` may ask for other pictures.
engine::SpriteRef cached(const std::string& key, const std::function<engine::SpriteRef()>& make);

/// Keeps `sprite`'s pictures in the content cache under its name (which must stand for one picture across
/// the UI, as for cached()) and returns it.
engine::SpriteRef kept(engine::SpriteRef sprite);

/// A w x h picture painted when first shown or prepared, so a scene may hold a whole list while paying for
/// what it shows; kept under `name`. `paint` is kept by the sprite and may run on a worker thread: it
/// captures by value only.
engine::SpriteRef drawnWhenShown(const std::string& name, int w, int h, std::function<void(VectorArt&)> paint);

/// A picture made by `make` when first shown, kept under `name`; `make` follows drawnWhenShown's rule.
engine::SpriteRef generated(const std::string& name, std::function<engine::Pixmap()> make);

}  // namespace content::uiart
