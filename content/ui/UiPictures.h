#pragma once

#include "content/raster/VectorArt.h"
#include "engine/Pixmap.h"

namespace content {

/// The victory (true) or defeat emblem, drawn in a 640x360 pixel space (y up).
void drawResultEmblem(VectorArt& art, bool win);
/// Tutorial screen 1..4 (1 walk/jump with the joystick, 2 attack, 3 special, 4 block) as a full-screen
/// overlay of width x height; the lower fifth stays calm for a caption.
engine::Pixmap tutorialPicture(int index, int width, int height);
/// The companion app's poster, width x height.
engine::Pixmap promotionPicture(int width, int height);

}  // namespace content
