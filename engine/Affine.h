#pragma once

#include <cmath>

#include "engine/DetMath.h"
#include "engine/Math.h"

namespace engine {

/// A 2D affine transform: p' = (a*x + c*y + tx, b*x + d*y + ty). Negative determinant mirrors.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    /// Translation, then rotation (degrees, counter-clockwise), then scale (applied first to points).
    static Affine2 trs(Vec2 t, float rotDeg, Vec2 s) {
        float sn, cs;
        DetMath::sinCos(degToRad(rotDeg), sn, cs);
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
    }
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    float determinant() const { return a * d - b * c; }
    Affine2 inverse() const {
        const float det = determinant();
        if (det == 0.0f) return {};
        const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    Vec2 translation() const { return {tx, ty}; }
    /// Rotation of the transformed x axis, degrees.
    float rotationDeg() const { return radToDeg(DetMath::atan2(b, a)); }
    Vec2 scale() const {
        const float sx = std::sqrt(a * a + b * b);
        const float sy = std::sqrt(c * c + d * d);
        return {sx, determinant() < 0 ? -sy : sy};
    }
};

}  // namespace engine
