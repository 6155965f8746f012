#pragma once

#include "engine/Math.h"

namespace content::geometry {

// Collision shapes of a fighter, world units in the fighter's own frame (origin between the feet).
// The fighters fight 3.7 to 3.9 units apart, so the strike poses lunge: at the striking frame the fist
// or foot point lies inside the other fighter's body box at both ends of that range.

/// The solid body box: around torso and legs, centred over the origin.
inline constexpr engine::Vec2 kBodyBoxSize{1.4f, 3.6f};
inline constexpr engine::Vec2 kBodyBoxCentre{0.0f, 1.8f};
/// The fist and leg hit boxes, centred on the fist and foot points.
inline constexpr engine::Vec2 kFistColliderSize{0.5f, 0.5f};
inline constexpr engine::Vec2 kLegColliderSize{0.5f, 0.5f};
/// The fighting distances the strike poses are made for.
inline constexpr float kCloseDistance = 3.7f;
inline constexpr float kFarDistance = 3.89f;

/// True when a point (in the fighter's frame) lies inside its body box.
constexpr bool insideBodyBox(engine::Vec2 p) {
    return p.x >= kBodyBoxCentre.x - kBodyBoxSize.x * 0.5f && p.x <= kBodyBoxCentre.x + kBodyBoxSize.x * 0.5f &&
           p.y >= kBodyBoxCentre.y - kBodyBoxSize.y * 0.5f && p.y <= kBodyBoxCentre.y + kBodyBoxSize.y * 0.5f;
}

}  // namespace content::geometry
