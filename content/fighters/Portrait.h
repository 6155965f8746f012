#pragma once

#include "content/fighters/PuppetLook.h"
#include "engine/Pixmap.h"

namespace content {

/// A head-and-shoulders portrait of a fighter on a rounded panel in its colours, `size` pixels square.
engine::Pixmap fighterPortrait(const PuppetLook& look, int size = 256);

}  // namespace content
