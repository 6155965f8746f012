/*
 * Turns a path into per-pixel coverage with a scanline sweep, then combines such masks and paints
 * through them. The sweep collects the sloping and vertical edges, runs 16 sample lines through
 * each pixel row and adds up the spans between crossings. The mask covers just the clipped bounds
 * of the path and keeps its own offset, so two masks are matched by absolute pixel position and
 * not by index. A path without usable edges, or one outside the canvas, gives an empty mask that
 * paints nothing.
 */
#include "content/raster/CoverageMask.h"

#include <algorithm>
#include <cmath>

#include "engine/ContentPreparer.h"

namespace content {

namespace {
constexpr int kSubRows = 16;

// One side of a contour, stored top to bottom so that its x at a sample line is xAtTop + (sy -
// yTop) * slope.
struct Edge {
    float yTop, yBottom;  // yTop < yBottom
    float xAtTop, slope;  // x at yTop, dx/dy
    int dir;              // +1 downwards in the original contour, -1 upwards
};

struct Crossing {
    float x;
    int dir;
};
}  // namespace

CoverageMask CoverageMask::rasterize(const Path& path, FillRule rule, int width, int height) {
    CoverageMask m;
    std::vector<Edge> edges;
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (const auto& c : path.contours()) {
        const size_t n = c.size();
        if (n < 3) continue;
        for (size_t i = 0; i < n; ++i) {
            Vec2 p = c[i], q = c[(i + 1) % n];
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
            // A horizontal edge has no single crossing with a sample line and its slope would
            // divide by zero; its ends have already widened the bounds.
            if (p.y == q.y) continue;
            int dir = 1;
            if (p.y > q.y) {
                std::swap(p, q);
                dir = -1;
            }
            edges.push_back({p.y, q.y, p.x, (q.x - p.x) / (q.y - p.y), dir});
        }
    }
    if (edges.empty()) return m;
    const int x0 = std::max(0, static_cast<int>(std::floor(minX)));
    const int x1 = std::min(width, static_cast<int>(std::ceil(maxX)) + 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
    const int y1 = std::min(height, static_cast<int>(std::ceil(maxY)) + 1);
    if (x0 >= x1 || y0 >= y1) return m;
    m.m_x0 = x0;
    m.m_y0 = y0;
    m.m_w = x1 - x0;
    m.m_h = y1 - y0;
    m.m_cov.assign(static_cast<size_t>(m.m_w) * m.m_h, 0.0f);

    // The sweep takes edges in order of yTop. The sort has to come first because active holds
    // pointers into this vector.
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.yTop < b.yTop; });
    std::vector<const Edge*> active;
    std::vector<Crossing> xs;
    std::vector<float> row(m.m_w + 2), diff(m.m_w + 2);
    size_t next = 0;
    const float w = 1.0f / kSubRows;
    const float left = static_cast<float>(x0), right = static_cast<float>(x1);

    // One span [a, b) of one sub-row: partial end pixels exactly, full pixels through a running sum.
    auto addSpan = [&](float a, float b) {
        // After clamping, b may equal the mask width, which is why row and diff have spare
        // entries. With x0 = 0, the span 1.25 to 3.5 adds 0.75w to pixel 1 and 0.5w to pixel 3,
        // while diff gives pixel 2 its full w.
        a = std::clamp(a, left, right) - left;
        b = std::clamp(b, left, right) - left;
        if (b <= a) return;
        const int ia = static_cast<int>(a), ib = static_cast<int>(b);
        if (ia == ib) {
            row[ia] += (b - a) * w;
            return;
        }
        row[ia] += (ia + 1 - a) * w;
        diff[ia + 1] += w;
        diff[ib] -= w;
        row[ib] += (b - ib) * w;
    };

    for (int y = y0; y < y1; ++y) {
        if ((y & 31) == 0) engine::ContentPreparer::checkCancelled();  // a large shape drawn ahead at shutdown
        std::fill(row.begin(), row.end(), 0.0f);
        std::fill(diff.begin(), diff.end(), 0.0f);
        for (int s = 0; s < kSubRows; ++s) {
            const float sy = y + (s + 0.5f) * w;
            while (next < edges.size() && edges[next].yTop <= sy) active.push_back(&edges[next++]);
            xs.clear();
            for (size_t i = 0; i < active.size();) {
                const Edge* e = active[i];
                // An edge counts from yTop up to but not including yBottom, so a contour passing
                // through a vertex on a sample line crosses it once. The last entry fills the
                // freed slot, so i must not advance.
                if (e->yBottom <= sy) {
                    active[i] = active.back();
                    active.pop_back();
                    continue;
                }
                if (e->yTop <= sy) xs.push_back({e->xAtTop + (sy - e->yTop) * e->slope, e->dir});
                ++i;
            }
            if (xs.size() < 2) continue;
            std::sort(xs.begin(), xs.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
            int wind = 0;
            for (size_t i = 0; i + 1 < xs.size(); ++i) {
                // Crossings at 0, 2, 4 and 6 with directions +1, +1, -1, -1 fill 0 to 6 under
                // NonZero, but 0 to 2 and 4 to 6 under EvenOdd.
                wind += (rule == FillRule::NonZero) ? xs[i].dir : 1;
                const bool inside = (rule == FillRule::NonZero) ? wind != 0 : (wind & 1) != 0;
                if (inside) addSpan(xs[i].x, xs[i + 1].x);
            }
        }
        float run = 0.0f;
        float* out = &m.m_cov[static_cast<size_t>(y - y0) * m.m_w];
        for (int x = 0; x < m.m_w; ++x) {
            run += diff[x];
            out[x] = std::min(1.0f, row[x] + run);
        }
    }
    return m;
}

void CoverageMask::intersect(const CoverageMask& clip) {
    // Outside its own rectangle clip reads as 0, so pixels there are wiped; in subtract the same 0
    // leaves them unchanged.
    for (int y = 0; y < m_h; ++y)
        for (int x = 0; x < m_w; ++x) m_cov[static_cast<size_t>(y) * m_w + x] *= clip.at(x + m_x0, y + m_y0);
}

void CoverageMask::subtract(const CoverageMask& other) {
    for (int y = 0; y < m_h; ++y)
        for (int x = 0; x < m_w; ++x)
            m_cov[static_cast<size_t>(y) * m_w + x] *= 1.0f - other.at(x + m_x0, y + m_y0);
}

double CoverageMask::area() const {
    double a = 0.0;
    for (float v : m_cov) a += v;
    return a;
}

void CoverageMask::composite(engine::Pixmap& target, engine::Color color) const {
    const float ca = color.a / 255.0f;
    for (int y = 0; y < m_h; ++y) {
        const int py = y + m_y0;
        // The target may be smaller than the size given to rasterize, so the position is checked
        // again here.
        if (py < 0 || py >= target.height) continue;
        for (int x = 0; x < m_w; ++x) {
            const int px = x + m_x0;
            if (px < 0 || px >= target.width) continue;
            const float c = m_cov[static_cast<size_t>(y) * m_w + x];
            if (c <= 0.0f) continue;
            blendPixel(target.pixel(px, py), color.r, color.g, color.b, c * ca);
        }
    }
}

}  // namespace content
