/*
 * Builds filled outlines as lists of points, flattening curves to straight steps as they are
 * added. The drawing calls extend the contour that current() hands out, while the shape factories
 * compute a whole contour and pass it through polygon. The last point joins the first implicitly,
 * so factories need not repeat it. The factories run their points in increasing angle, which lets
 * overlapping pieces add up under a nonzero fill.
 */
#include "content/raster/Path.h"

#include <algorithm>
#include <cmath>

namespace content {

namespace {
constexpr int kCurveSteps = 20;
constexpr int kCircleSteps = 64;

// Shoelace sum: positive for counter-clockwise contours with y up. The square (0,0), (1,0), (1,1),
// (0,1) gives +1, and the reverse order gives -1.
float signedArea(const std::vector<Vec2>& c) {
    float a = 0.0f;
    for (size_t i = 0, n = c.size(); i < n; ++i) {
        const Vec2& p = c[i];
        const Vec2& q = c[(i + 1) % n];
        a += p.x * q.y - q.x * p.y;
    }
    return 0.5f * a;
}
}  // namespace

std::vector<Vec2>& Path::current() {
    // After close() or append() the next point opens a new contour instead of extending the
    // finished one.
    if (!m_open || m_contours.empty()) {
        m_contours.emplace_back();
        m_open = true;
    }
    return m_contours.back();
}

Path& Path::moveTo(Vec2 p) {
    m_contours.push_back({p});
    m_open = true;
    return *this;
}

Path& Path::lineTo(Vec2 p) {
    current().push_back(p);
    return *this;
}

Path& Path::quadTo(Vec2 c, Vec2 p) {
    auto& pts = current();
    // The start is copied, not referenced, because push_back may move the points. Without a
    // current point the control point stands in as the start.
    const Vec2 s = pts.empty() ? c : pts.back();
    for (int i = 1; i <= kCurveSteps; ++i) {
        const float t = float(i) / kCurveSteps, u = 1.0f - t;
        pts.push_back(s * (u * u) + c * (2 * u * t) + p * (t * t));
    }
    return *this;
}

Path& Path::cubicTo(Vec2 c1, Vec2 c2, Vec2 p) {
    auto& pts = current();
    const Vec2 s = pts.empty() ? c1 : pts.back();
    for (int i = 1; i <= kCurveSteps; ++i) {
        const float t = float(i) / kCurveSteps, u = 1.0f - t;
        pts.push_back(s * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p * (t * t * t));
    }
    return *this;
}

Path& Path::close() {
    m_open = false;
    return *this;
}

Path& Path::append(const Path& other) {
    for (const auto& c : other.m_contours) m_contours.push_back(c);
    // Without this, a following lineTo would extend the last contour taken from the other path.
    m_open = false;
    return *this;
}

Path Path::polygon(const std::vector<Vec2>& points) {
    Path p;
    p.m_contours.push_back(points);
    return p;
}

Path Path::circle(Vec2 centre, float radius) { return ellipse(centre, radius, radius); }

Path Path::ellipse(Vec2 centre, float rx, float ry, float rotationDeg) {
    std::vector<Vec2> pts;
    pts.reserve(kCircleSteps);
    const float r = engine::degToRad(rotationDeg);
    const float cs = std::cos(r), sn = std::sin(r);
    for (int i = 0; i < kCircleSteps; ++i) {
        const float a = 2.0f * engine::kPi * i / kCircleSteps;
        const float x = rx * std::cos(a), y = ry * std::sin(a);
        pts.push_back({centre.x + x * cs - y * sn, centre.y + x * sn + y * cs});
    }
    return polygon(pts);
}

Path Path::roundRect(Vec2 mn, Vec2 mx, float radius) {
    // The radius is held to half the shorter side so corner arcs cannot overlap: a 4 by 2 box
    // asked for radius 5 gets 1.
    radius = std::max(0.0f, std::min({radius, (mx.x - mn.x) * 0.5f, (mx.y - mn.y) * 0.5f}));
    std::vector<Vec2> pts;
    const int steps = kCircleSteps / 4;
    const Vec2 corners[4] = {{mx.x - radius, mn.y + radius}, {mx.x - radius, mx.y - radius},
                             {mn.x + radius, mx.y - radius}, {mn.x + radius, mn.y + radius}};
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i <= steps; ++i) {
            // Corner k sweeps the quarter turn from (k - 1) * 90 degrees, so the four arcs follow
            // one another around the box; the straight sides are the jumps between arcs.
            const float a = engine::kPi * 0.5f * (k - 1) + engine::kPi * 0.5f * i / steps;
            pts.push_back({corners[k].x + radius * std::cos(a), corners[k].y + radius * std::sin(a)});
        }
    }
    return polygon(pts);
}

Path Path::capsule(Vec2 a, Vec2 b, float ra, float rb) {
    const Vec2 d = b - a;
    const float len = d.length();
    // When one end circle lies inside the other there are no common tangents, so the larger circle
    // is the whole shape.
    if (len <= std::fabs(ra - rb) + 1e-6f) return circle(len > 0 && rb > ra ? b : a, std::max(ra, rb));
    const float alpha = std::atan2(d.y, d.x);
    // Angle between the axis and the radii that meet the tangent sides. Equal radii give 90
    // degrees; ra = 3, rb = 1 and len = 4 give 60, so the cap at b spans 120 degrees and the cap
    // at a the other 240.
    const float theta = std::acos(std::clamp((ra - rb) / len, -1.0f, 1.0f));
    std::vector<Vec2> pts;
    const int steps = kCircleSteps / 2;
    // Far cap around b, then the near cap around a, counter-clockwise.
    for (int i = 0; i <= steps; ++i) {
        const float t = alpha - theta + 2.0f * theta * i / steps;
        pts.push_back({b.x + rb * std::cos(t), b.y + rb * std::sin(t)});
    }
    for (int i = 0; i <= steps; ++i) {
        const float t = alpha + theta + (2.0f * engine::kPi - 2.0f * theta) * i / steps;
        pts.push_back({a.x + ra * std::cos(t), a.y + ra * std::sin(t)});
    }
    return polygon(pts);
}

Path Path::strokePolyline(const std::vector<Vec2>& points, float width) {
    Path p;
    const float r = width * 0.5f;
    if (points.size() == 1) return circle(points[0], r);
    // Neighbouring capsules overlap at their shared point, which forms the round join. They need a
    // nonzero fill, since even-odd would punch holes in the overlaps.
    for (size_t i = 0; i + 1 < points.size(); ++i) p.append(capsule(points[i], points[i + 1], r));
    return p;
}

Path Path::transformed(const engine::Affine2& m) const {
    Path p;
    p.m_contours = m_contours;
    for (auto& c : p.m_contours)
        for (auto& v : c) v = m.apply(v);
    return p;
}

Path Path::translated(Vec2 d) const {
    Path p;
    p.m_contours = m_contours;
    for (auto& c : p.m_contours)
        for (auto& v : c) v = v + d;
    return p;
}

Path Path::oriented() const {
    Path p;
    p.m_contours = m_contours;
    // A mirroring transform flips the sign of the area, so a path has to be oriented after it is
    // mapped, not before.
    for (auto& c : p.m_contours)
        if (signedArea(c) < 0) std::reverse(c.begin(), c.end());
    return p;
}

bool Path::bounds(Vec2& mn, Vec2& mx) const {
    bool any = false;
    for (const auto& c : m_contours)
        for (const auto& v : c) {
            // The outputs are written from the first point on; a path without points leaves them
            // untouched.
            if (!any) {
                mn = mx = v;
                any = true;
            }
            mn.x = std::min(mn.x, v.x);
            mn.y = std::min(mn.y, v.y);
            mx.x = std::max(mx.x, v.x);
            mx.y = std::max(mx.y, v.y);
        }
    return any;
}

}  // namespace content
