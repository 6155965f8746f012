#pragma once

#include <vector>

#include "content/raster/CoverageMask.h"
#include "content/raster/Path.h"
#include "engine/Affine.h"
#include "engine/Pixmap.h"

namespace content {

using engine::Color;

/// A picture in the flat house style, kept as vector layers in art units (y up) until rasterized:
/// flat fills, a dark outline around outlined shapes and one soft shade clipped to a shape.
class VectorArt {
public:
    /// A flat fill without outline (details, highlights, glows).
    void fill(const Path& path, Color color, FillRule rule = FillRule::NonZero);
    /// The house shape: dark outline around it, the flat fill, then the shade on its lower back side
    /// (the part of the shape not covered by itself moved towards the light by `shadeShift` units).
    void shape(const Path& path, Color fillColor, Color shadeColor, Vec2 shadeShift);
    /// Like shape() with a shade shift of `shadeAmount` times the shape's smaller extent.
    void shape(const Path& path, Color fillColor, Color shadeColor, float shadeAmount = 0.28f);
    /// Outline and fill, no shade.
    void flat(const Path& path, Color fillColor);
    /// A second tone of `color` inside `clip` only (a shade or a stripe clipped to a shape).
    void fillClipped(const Path& path, const Path& clip, Color color);
    /// A dark line of `width` units along a polyline (brows, mouths, seams); width in units.
    void line(const std::vector<Vec2>& points, float width, Color color);
    /// Adds every layer of another picture on top.
    void append(const VectorArt& other);

    /// Outline colour and width (pixels at the reference scale of 110 px a unit; scaled with the scale).
    void setOutline(Color color, float widthPixelsAtReference);
    Color outlineColor() const { return m_outlineColor; }

    /// Bounds of every layer in art units, outline not included; false when empty.
    bool bounds(Vec2& min, Vec2& max) const;

    /// Draws the layers into `target` with art units mapped to pixels by `toPixels`.
    void render(engine::Pixmap& target, const engine::Affine2& toPixels) const;

    /// Rasterizes into a fresh picture at `pixelsPerUnit` with `padding` pixels around the bounds;
    /// `originPx` receives where the art origin (0, 0) lands, in pixels from the top left.
    engine::Pixmap rasterize(float pixelsPerUnit, Vec2& originPx, int padding = 4) const;

    bool empty() const { return m_layers.empty(); }

private:
    enum class Kind { Fill, Outline, Clipped, Shade };
    struct Layer {
        Kind kind;
        Path path;
        Path clip;
        Color color;
        FillRule rule = FillRule::NonZero;
        Vec2 shift;
    };
    std::vector<Layer> m_layers;
    Color m_outlineColor{30, 22, 34, 255};
    float m_outlineWidth = 2.6f;
};

/// Dilation of a path in pixel space by `radius` pixels (union of the path and round strokes along it).
Path dilate(const Path& pixelPath, float radius);

/// A colour scaled towards black (k < 1) or white (k > 1), keeping alpha.
Color shadeOf(Color c, float k);
/// A colour's darker companion for the soft shade: darker and a little cooler.
Color shadowTone(Color c);
/// Mix of two colours, t = 0 gives a.
Color mix(Color a, Color b, float t);
/// The same colour with another alpha.
Color withAlpha(Color c, unsigned char a);

}  // namespace content
