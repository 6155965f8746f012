#pragma once

#include "content/fighters/PuppetLook.h"

namespace content {

/// Number of fighters with a look (the roster size).
inline constexpr int kFighterLookCount = 15;

/// The look of fighter `index` (0..14); an out-of-range index logs once and gives fighter 0.
const PuppetLook& fighterLook(int index);

}  // namespace content
