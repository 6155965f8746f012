/*
 * Records a picture as an ordered list of layers in art units and turns them into pixels on
 * demand. The adding calls just store layers, with a shaped part becoming an outline, a fill and a
 * shade in that order. Rendering maps each path to pixels, builds its coverage mask, trims it
 * where the layer kind asks for that and blends it over what is already there, so later layers
 * cover earlier ones. Rasterizing sizes a fresh picture from the bounds and then renders into it.
 * The colour helpers at the end derive tones for such layers.
 */
#include "content/raster/VectorArt.h"

#include <algorithm>
#include <cmath>

#include "engine/ContentPreparer.h"

namespace content {

namespace {
constexpr float kReferencePpu = 110.0f;

// The determinant is negative when y is flipped, hence the absolute value: scales 220 and -220
// give 220, and a 2.6 wide outline becomes 5.2 pixels.
float pixelScale(const engine::Affine2& m) { return std::sqrt(std::fabs(m.determinant())); }
}  // namespace

void VectorArt::fill(const Path& path, Color color, FillRule rule) {
    m_layers.push_back({Kind::Fill, path, {}, color, rule, {}});
}

void VectorArt::shape(const Path& path, Color fillColor, Color shadeColor, Vec2 shadeShift) {
    // The outline layer is the whole widened silhouette, not a ring, so the fill has to follow it
    // and leave just the rim visible.
    m_layers.push_back({Kind::Outline, path, {}, m_outlineColor, FillRule::NonZero, {}});
    m_layers.push_back({Kind::Fill, path, {}, fillColor, FillRule::NonZero, {}});
    m_layers.push_back({Kind::Shade, path, {}, shadeColor, FillRule::NonZero, shadeShift});
}

void VectorArt::shape(const Path& path, Color fillColor, Color shadeColor, float shadeAmount) {
    Vec2 mn, mx;
    if (!path.bounds(mn, mx)) return;
    // A 2 by 4 shape at 0.28 gives ext = 0.56 and a shift of about (-0.31, 0.48). A path without
    // points has no extent and adds no layers.
    const float ext = std::min(mx.x - mn.x, mx.y - mn.y) * shadeAmount;
    // Light from the upper front (front is -x): the shade stays on the lower back side.
    shape(path, fillColor, shadeColor, Vec2{-0.55f * ext, 0.85f * ext});
}

void VectorArt::flat(const Path& path, Color fillColor) {
    m_layers.push_back({Kind::Outline, path, {}, m_outlineColor, FillRule::NonZero, {}});
    m_layers.push_back({Kind::Fill, path, {}, fillColor, FillRule::NonZero, {}});
}

void VectorArt::fillClipped(const Path& path, const Path& clip, Color color) {
    m_layers.push_back({Kind::Clipped, path, clip, color, FillRule::NonZero, {}});
}

void VectorArt::line(const std::vector<Vec2>& points, float width, Color color) {
    // The stroke is built in art units here, so its thickness grows with the picture's scale.
    m_layers.push_back({Kind::Fill, Path::strokePolyline(points, width), {}, color, FillRule::NonZero, {}});
}

void VectorArt::append(const VectorArt& other) {
    // Copied layers keep their own colours, but their outlines are drawn with this picture's
    // outline width.
    m_layers.insert(m_layers.end(), other.m_layers.begin(), other.m_layers.end());
}

void VectorArt::setOutline(Color color, float widthPixelsAtReference) {
    // The colour is stored in layers as they are added, so a change affects later shapes only; the
    // width is read at render time and applies to all outline layers.
    m_outlineColor = color;
    m_outlineWidth = widthPixelsAtReference;
}

bool VectorArt::bounds(Vec2& mn, Vec2& mx) const {
    bool any = false;
    for (const auto& l : m_layers) {
        Vec2 a, b;
        if (!l.path.bounds(a, b)) continue;
        if (!any) {
            mn = a;
            mx = b;
            any = true;
            continue;
        }
        mn = {std::min(mn.x, a.x), std::min(mn.y, a.y)};
        mx = {std::max(mx.x, b.x), std::max(mx.y, b.y)};
    }
    return any;
}

void VectorArt::render(engine::Pixmap& target, const engine::Affine2& toPixels) const {
    const float outlinePx = m_outlineWidth * pixelScale(toPixels) / kReferencePpu;
    for (const auto& l : m_layers) {
        engine::ContentPreparer::checkCancelled();  // a picture drawn ahead at shutdown ends here
        const Path px = l.path.transformed(toPixels);
        switch (l.kind) {
            case Kind::Fill:
                CoverageMask::rasterize(px, l.rule, target.width, target.height).composite(target, l.color);
                break;
            case Kind::Outline:
                // Widening happens after the mapping because outlinePx is in pixels.
                CoverageMask::rasterize(dilate(px, outlinePx), FillRule::NonZero, target.width, target.height)
                    .composite(target, l.color);
                break;
            case Kind::Clipped: {
                auto m = CoverageMask::rasterize(px, l.rule, target.width, target.height);
                m.intersect(CoverageMask::rasterize(l.clip.transformed(toPixels), FillRule::NonZero, target.width,
                                                    target.height));
                m.composite(target, l.color);
                break;
            }
            case Kind::Shade: {
                auto m = CoverageMask::rasterize(px, l.rule, target.width, target.height);
                // The shift is applied before the mapping because it is in art units. Subtracting
                // the moved copy leaves the strip of the shape that the copy no longer covers.
                m.subtract(CoverageMask::rasterize(l.path.translated(l.shift).transformed(toPixels),
                                                   FillRule::NonZero, target.width, target.height));
                m.composite(target, l.color);
                break;
            }
        }
    }
}

engine::Pixmap VectorArt::rasterize(float ppu, Vec2& originPx, int padding) const {
    Vec2 mn, mx;
    if (!bounds(mn, mx)) {
        originPx = {0, 0};
        return {};
    }
    const float outlinePx = m_outlineWidth * ppu / kReferencePpu;
    // The bounds leave out the outline, so its width is added to the padding: at 110 pixels per
    // unit, 2.6 rounds up to 3 and the default 4 makes 7.
    const int pad = padding + static_cast<int>(std::ceil(outlinePx));
    const int w = static_cast<int>(std::ceil((mx.x - mn.x) * ppu)) + 2 * pad;
    const int h = static_cast<int>(std::ceil((mx.y - mn.y) * ppu)) + 2 * pad;
    engine::Pixmap pm(w, h);
    // y up in art units, y down in pixels.
    const engine::Affine2 toPx{ppu, 0, 0, -ppu, pad - mn.x * ppu, pad + mx.y * ppu};
    render(pm, toPx);
    originPx = toPx.apply({0, 0});
    return pm;
}

Path dilate(const Path& pixelPath, float radius) {
    // All contours are turned the same way so that their windings add up; opposite turns could
    // cancel in an overlap and leave a gap in the nonzero fill.
    Path out = pixelPath.oriented();
    if (radius <= 0.0f) return out;
    for (const auto& c : pixelPath.contours()) {
        const size_t n = c.size();
        for (size_t i = 0; i < n; ++i) {
            const Vec2 a = c[i], b = c[(i + 1) % n];
            // One capsule per edge, the closing edge included, widens the outline by radius on
            // both sides with round corners.
            out.append(Path::capsule(a, b, radius).oriented());
        }
    }
    return out;
}

Color shadeOf(Color c, float k) {
    auto ch = [k](unsigned char v) {
        // Above 1 the channel moves towards 255 by k - 1: 100 at k = 1.2 becomes 131, and k = 2
        // gives white.
        const float f = k <= 1.0f ? v * k : v + (255 - v) * (k - 1.0f);
        return static_cast<unsigned char>(std::clamp(f, 0.0f, 255.0f) + 0.5f);
    };
    return {ch(c.r), ch(c.g), ch(c.b), c.a};
}

Color shadowTone(Color c) {
    const Color d = shadeOf(c, 0.74f);
    // The tint carries c.a so the mix leaves alpha alone. White darkens to 189 per channel and
    // ends as (171, 170, 177).
    return mix(d, Color{40, 30, 90, c.a}, 0.12f);
}

Color mix(Color a, Color b, float t) {
    auto ch = [t](unsigned char x, unsigned char y) {
        // t itself is not limited; values outside 0 to 1 extrapolate until the channel clamps.
        return static_cast<unsigned char>(std::clamp(x + (y - x) * t, 0.0f, 255.0f) + 0.5f);
    };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

Color withAlpha(Color c, unsigned char a) { return {c.r, c.g, c.b, a}; }

}  // namespace content
