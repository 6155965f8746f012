#pragma once

#include <string>

#include "engine/Pixmap.h"

namespace content {

/// Arena background `index` (0..22) as a width x height picture: three depth layers (sky, far scenery,
/// ground), muted next to the fighters, the floor line at ArenaLayout::kFloorLinePx scaled to `height`.
engine::Pixmap arenaBackground(int index, int width, int height);
/// The arena's display name.
std::string arenaName(int index);

}  // namespace content
