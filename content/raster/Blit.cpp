/*
 * Draws one picture into another through an affine map, with two helpers that fill a picture and
 * outline a rectangle. The drawing works backwards: it walks the destination pixels in the
 * bounding box of the mapped source and looks up each one in the source, so an enlarged picture
 * gets no gaps. Drawing and outlining both end in blendPixel, which takes a straight colour and an
 * alpha with the coverage already folded in.
 */
#include "content/raster/Blit.h"

#include <algorithm>
#include <cmath>

#include "content/raster/CoverageMask.h"

namespace content {

void blitAffine(engine::Pixmap& dst, const engine::Pixmap& src, const engine::Affine2& m, engine::Color tint) {
    // A zero determinant flattens the source to a line or a point and leaves no inverse to sample
    // through.
    if (src.empty() || dst.empty() || m.determinant() == 0.0f) return;
    const engine::Vec2 corners[4] = {m.apply({0, 0}), m.apply({float(src.width), 0}),
                                     m.apply({0, float(src.height)}), m.apply({float(src.width), float(src.height)})};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const auto& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    const int x0 = std::max(0, int(std::floor(minX))), x1 = std::min(dst.width, int(std::ceil(maxX)) + 1);
    const int y0 = std::max(0, int(std::floor(minY))), y1 = std::min(dst.height, int(std::ceil(maxY)) + 1);
    const engine::Affine2 inv = m.inverse();
    const float tr = tint.r / 255.0f, tg = tint.g / 255.0f, tb = tint.b / 255.0f, ta = tint.a / 255.0f;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const engine::Vec2 s = inv.apply({x + 0.5f, y + 0.5f});
            const float fx = s.x - 0.5f, fy = s.y - 0.5f;
            const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
            const float ax = fx - ix, ay = fy - iy;
            // Index -1 stays in because the first column and row still reach half a pixel
            // outwards: s.x = 0.25 gives fx = -0.25, ix = -1 and ax = 0.75, so column 0 weighs
            // 0.75 and the edge fades.
            if (ix < -1 || iy < -1 || ix >= src.width || iy >= src.height) continue;
            // Premultiplied bilinear so transparent edges do not darken.
            float acc[4] = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                const int sx = ix + (k & 1), sy = iy + (k >> 1);
                if (sx < 0 || sy < 0 || sx >= src.width || sy >= src.height) continue;
                const float wgt = ((k & 1) ? ax : 1 - ax) * ((k >> 1) ? ay : 1 - ay);
                const std::uint8_t* p = src.pixel(sx, sy);
                const float a = p[3] / 255.0f * wgt;
                acc[0] += p[0] * a;
                acc[1] += p[1] * a;
                acc[2] += p[2] * a;
                acc[3] += a;
            }
            if (acc[3] <= 1e-4f) continue;
            // Dividing by the summed alpha turns the premultiplied sum back into a straight
            // colour.
            blendPixel(dst.pixel(x, y), acc[0] / acc[3] * tr, acc[1] / acc[3] * tg, acc[2] / acc[3] * tb,
                       std::min(1.0f, acc[3]) * ta);
        }
    }
}

void clearPixmap(engine::Pixmap& pm, engine::Color c) {
    for (size_t i = 0; i + 3 < pm.rgba.size(); i += 4) {
        pm.rgba[i] = c.r;
        pm.rgba[i + 1] = c.g;
        pm.rgba[i + 2] = c.b;
        pm.rgba[i + 3] = c.a;
    }
}

void strokeRect(engine::Pixmap& pm, float x0, float y0, float x1, float y1, float t, engine::Color color) {
    auto box = [&](float ax, float ay, float bx, float by) {
        for (int y = std::max(0, int(ay)); y < std::min(pm.height, int(std::ceil(by))); ++y)
            for (int x = std::max(0, int(ax)); x < std::min(pm.width, int(std::ceil(bx))); ++x)
                blendPixel(pm.pixel(x, y), color.r, color.g, color.b, color.a / 255.0f);
    };
    box(x0, y0, x1, y0 + t);
    box(x0, y1 - t, x1, y1);
    // The side bars stop short of the top and bottom bars, so at whole-pixel coordinates a
    // translucent colour is not blended twice in the corners.
    box(x0, y0 + t, x0 + t, y1 - t);
    box(x1 - t, y0 + t, x1, y1 - t);
}

}  // namespace content
