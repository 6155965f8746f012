#pragma once

#include <string>
#include <vector>

#include "content/raster/VectorArt.h"
#include "engine/Math.h"
#include "engine/Pixmap.h"

namespace content {

/// A projectile or held-weapon picture with its pivot and a suggested box collider (world units).
struct WeaponPicture {
    std::string name;       ///< "<fighter>Wep", e.g. "BaxRunWep"
    engine::Pixmap pixels;
    engine::Vec2 pivotPx;   ///< projectile: its centre; held weapon: the grip
    engine::Vec2 colliderSize;
    engine::Vec2 colliderOffset;  ///< from the pivot, in the picture's frame (held weapons reach along -x)
    bool held = false;
};

/// The projectile of fighter `index` (0..14); its axis of flight is -x (the unmirrored facing).
WeaponPicture projectilePicture(int index, float pixelsPerUnit = 110.0f);
/// The held weapons: "NiaRoWep" (a staff) and "WilBroWep" (a hammer); grip at the pivot, reaching along -x.
WeaponPicture heldWeaponPicture(const std::string& name, float pixelsPerUnit = 110.0f);

enum class EffectKind { HitSpark, BlockBurst, FexBurst };
/// A short effect as frames (about 0.05 s each), centred on the contact point.
std::vector<engine::Pixmap> effectFrames(EffectKind kind, float pixelsPerUnit = 110.0f);

}  // namespace content
