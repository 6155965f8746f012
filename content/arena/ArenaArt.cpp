/*
 * Turns an arena index into a picture or a display name. Both requests pass the same range check,
 * so a bad index gives arena 0 for either. A picture is painted onto a fresh canvas and rendered
 * at the requested size only at the end.
 */
#include "content/arena/ArenaArt.h"

#include <array>

#include "content/arena/ArenaCanvas.h"
#include "content/ui/MatchArt.h"
#include "engine/Log.h"

namespace content {

namespace {

constexpr std::array<const char*, ArenaLayout::kBackgroundCount> kNames{
    "Dojo",          "Night Rooftop",  "Desert Canyon",   "Harbour",         "Snowfield",    "Mountain Temple",
    "Night Market",  "Bamboo Forest",  "Volcano Rim",     "Train Yard",      "Lighthouse Cliff",
    "Old Arena Ruins", "Neon Street",  "Jungle River",    "Obsidian Throne", "Storm Peak",
    "Crimson Moon Shrine", "Void Bridge", "Ashen Citadel", "Sunken Palace",  "Crystal Cavern",
    "Eclipse Plateau", "Final Gate"};

int checkedIndex(int index) {
    if (index >= 0 && index < ArenaLayout::kBackgroundCount) return index;
    // The key contains the number, so each bad index is logged under its own key.
    engine::debugLogOnce("arena-index" + std::to_string(index),
                         "no arena " + std::to_string(index) + "; drawing arena 0 instead");
    return 0;
}

}  // namespace

engine::Pixmap arenaBackground(int index, int width, int height) {
    index = checkedIndex(index);
    arena::ArenaCanvas canvas;
    // The seed depends on the index alone, so an arena starts from the same one on every call;
    // index 15 seeds with 16.
    arena::ArenaRandom rng(static_cast<std::uint32_t>(index) + 1u);
    if (index < 14)
        arena::paintWorldArena(index, canvas, rng);
    else
        arena::paintDarkArena(index, canvas, rng);
    return canvas.render(width, height);
}

std::string arenaName(int index) { return kNames[static_cast<size_t>(checkedIndex(index))]; }

}  // namespace content
