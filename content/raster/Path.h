#pragma once

#include <vector>

#include "engine/Affine.h"
#include "engine/Math.h"

namespace content {

using engine::Vec2;

/// A filled outline made of closed polygon contours; curves are flattened when they are added.
class Path {
public:
    /// Starts a new contour at p.
    Path& moveTo(Vec2 p);
    /// Straight edge to p (starts a contour at p when none is open).
    Path& lineTo(Vec2 p);
    /// Quadratic bezier from the current point via control c to p.
    Path& quadTo(Vec2 c, Vec2 p);
    /// Cubic bezier from the current point via c1, c2 to p.
    Path& cubicTo(Vec2 c1, Vec2 c2, Vec2 p);
    /// Closes the open contour (contours are always treated as closed when filled).
    Path& close();
    /// Adds every contour of another path.
    Path& append(const Path& other);

    static Path polygon(const std::vector<Vec2>& points);
    static Path circle(Vec2 centre, float radius);
    static Path ellipse(Vec2 centre, float rx, float ry, float rotationDeg = 0.0f);
    static Path roundRect(Vec2 min, Vec2 max, float radius);
    /// Thick segment with round caps; the radii may differ (a tapered limb).
    static Path capsule(Vec2 a, Vec2 b, float radiusA, float radiusB);
    static Path capsule(Vec2 a, Vec2 b, float radius) { return capsule(a, b, radius, radius); }
    /// The area within `width`/2 of an open polyline (round joins and caps).
    static Path strokePolyline(const std::vector<Vec2>& points, float width);

    /// The same path with every point mapped.
    Path transformed(const engine::Affine2& m) const;
    /// The same path moved by d.
    Path translated(Vec2 d) const;
    /// Every contour turned counter-clockwise (so a nonzero fill is the union of the contours).
    Path oriented() const;

    const std::vector<std::vector<Vec2>>& contours() const { return m_contours; }
    bool empty() const { return m_contours.empty(); }
    /// Axis-aligned bounds; false when the path has no points.
    bool bounds(Vec2& min, Vec2& max) const;

private:
    std::vector<Vec2>& current();
    std::vector<std::vector<Vec2>> m_contours;
    bool m_open = false;
};

}  // namespace content
