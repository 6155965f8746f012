#pragma once

#include <vector>

#include "content/raster/Path.h"
#include "engine/Math.h"
#include "engine/Pixmap.h"

namespace content {

enum class FillRule { NonZero, EvenOdd };

/// Anti-aliased coverage (0..1 per pixel) of a path over a pixel rectangle, ready to be composited.
/// Path coordinates are pixels, y down, pixel (x, y) covering [x, x+1) x [y, y+1).
class CoverageMask {
public:
    CoverageMask() = default;

    /// Coverage of `path` clipped to [0, width) x [0, height): exact along x, 16 sub-rows along y.
    static CoverageMask rasterize(const Path& path, FillRule rule, int width, int height);

    /// Coverage at a pixel; 0 outside the mask's rectangle.
    float at(int x, int y) const {
        if (x < m_x0 || y < m_y0 || x >= m_x0 + m_w || y >= m_y0 + m_h) return 0.0f;
        return m_cov[static_cast<size_t>(y - m_y0) * m_w + (x - m_x0)];
    }
    /// Keeps only what `clip` covers too (product of the coverages).
    void intersect(const CoverageMask& clip);
    /// Removes what `other` covers (coverage times one minus the other's).
    void subtract(const CoverageMask& other);
    /// Sum of the coverage: the covered area in pixels.
    double area() const;
    bool empty() const { return m_w <= 0 || m_h <= 0; }

    /// Source-over of `color` weighted by the coverage into the picture.
    void composite(engine::Pixmap& target, engine::Color color) const;

private:
    int m_x0 = 0, m_y0 = 0, m_w = 0, m_h = 0;
    std::vector<float> m_cov;
};

/// Source-over of one straight-alpha pixel value (coverage already folded into `a`) onto `dst`.
inline void blendPixel(std::uint8_t* dst, float r, float g, float b, float a) {
    if (a <= 0.0f) return;
    const float da = dst[3] / 255.0f;
    const float oa = a + da * (1.0f - a);
    if (oa <= 0.0f) return;
    const float k = da * (1.0f - a);
    dst[0] = static_cast<std::uint8_t>((r * a + dst[0] * k) / oa + 0.5f);
    dst[1] = static_cast<std::uint8_t>((g * a + dst[1] * k) / oa + 0.5f);
    dst[2] = static_cast<std::uint8_t>((b * a + dst[2] * k) / oa + 0.5f);
    dst[3] = static_cast<std::uint8_t>(oa * 255.0f + 0.5f);
}

}  // namespace content
