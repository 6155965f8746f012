/*
 * Turns an arena description into a finished opaque picture and supplies the shape helpers that
 * fill that description. Painters add paths to the canvas's vector layers and colour runs to its
 * ground bands; render() then rasterizes the soft back layers into a half-size buffer, enlarges
 * it, and lays the ground and the near layer over it at full size. Design coordinates run y up and
 * pixels y down, so every step of render() flips the vertical axis. Outline colours have to be set
 * before ground() is called, because it copies the near layer's colour into a band. Helpers that
 * take an ArenaRandom consume it in a fixed sequence, so an added or removed draw changes whatever
 * is drawn from it afterwards.
 */
#include "content/arena/ArenaCanvas.h"

#include <algorithm>
#include <cmath>

#include "engine/ContentPreparer.h"

#include "content/raster/Blit.h"
#include "content/raster/CoverageMask.h"

namespace content::arena {

namespace {
// Outline widths in pixels at 1080 p: far scenery barely lined, the near layer in the house weight.
constexpr float kFarLinePx = 1.4f, kMidLinePx = 2.0f, kNearLinePx = 2.6f;
constexpr float kReferencePpu = 110.0f;

// Bilinear upscale of an opaque picture into `out` (replaces every pixel).
void upscale(const engine::Pixmap& src, engine::Pixmap& out) {
    const float kx = static_cast<float>(src.width) / out.width, ky = static_cast<float>(src.height) / out.height;
    // Column positions and weights are the same for every row, so they are worked out once here.
    std::vector<int> x0(out.width), x1(out.width);
    std::vector<float> fx(out.width);
    for (int x = 0; x < out.width; ++x) {
        // Maps pixel centres, not corners, so the picture does not shift. Going from 4 to 8
        // columns, x = 1 gives 1.5 * 0.5 - 0.5 = 0.25, a quarter of the way from column 0 to 1; x
        // = 7 gives 3.25, clamped to 3 so that no read passes the last column.
        const float s = std::clamp((x + 0.5f) * kx - 0.5f, 0.0f, src.width - 1.0f);
        x0[x] = static_cast<int>(s);
        x1[x] = std::min(x0[x] + 1, src.width - 1);
        fx[x] = s - x0[x];
    }
    for (int y = 0; y < out.height; ++y) {
        if ((y & 63) == 0) engine::ContentPreparer::checkCancelled();
        const float s = std::clamp((y + 0.5f) * ky - 0.5f, 0.0f, src.height - 1.0f);
        const int y0 = static_cast<int>(s), y1 = std::min(y0 + 1, src.height - 1);
        const float fy = s - y0;
        const std::uint8_t* r0 = src.pixel(0, y0);
        const std::uint8_t* r1 = src.pixel(0, y1);
        std::uint8_t* o = out.pixel(0, y);
        for (int x = 0; x < out.width; ++x, o += 4) {
            const int a = x0[x] * 4, b = x1[x] * 4;
            for (int ch = 0; ch < 3; ++ch) {
                const float top = r0[a + ch] + (r0[b + ch] - r0[a + ch]) * fx[x];
                const float bot = r1[a + ch] + (r1[b + ch] - r1[a + ch]) * fx[x];
                // The blend stays between its four source values, so it needs no clamp; the 0.5
                // makes the truncating cast round to nearest.
                o[ch] = static_cast<std::uint8_t>(top + (bot - top) * fy + 0.5f);
            }
            o[3] = 255;
        }
    }
}

// Rows [top, bottom) in pixels, the partial rows at both ends blended by their coverage.
void fillRows(engine::Pixmap& pm, float top, float bottom, Color c) {
    top = std::max(top, 0.0f);
    bottom = std::min(bottom, static_cast<float>(pm.height));
    for (int y = static_cast<int>(std::floor(top)); y < bottom; ++y) {
        // For top 10.25 and bottom 12.5, row 10 gets 0.75, row 11 gets 1 and row 12 gets 0.5. An
        // inverted span within one row comes out negative and is skipped.
        const float cover = std::min(bottom, y + 1.0f) - std::max(top, static_cast<float>(y));
        if (cover <= 0.0f) continue;
        const float a = cover * c.a / 255.0f;
        std::uint8_t* p = pm.pixel(0, y);
        for (int x = 0; x < pm.width; ++x, p += 4) blendPixel(p, c.r, c.g, c.b, a);
    }
}
}  // namespace

void ArenaCanvas::setOutlines(Color farLine, Color midLine, Color nearLine) {
    far.setOutline(farLine, kFarLinePx * kReferencePpu);
    mid.setOutline(midLine, kMidLinePx * kReferencePpu);
    nearLayer.setOutline(nearLine, kNearLinePx * kReferencePpu);
}

engine::Pixmap ArenaCanvas::render(int width, int height) const {
    // Sizes below 1 become 1, which keeps the later divisions by width and height valid.
    engine::Pixmap out(std::max(1, width), std::max(1, height));
    clearPixmap(out, base);
    // The two axes scale separately, so a size that is not 7:3 stretches the arena instead of
    // cropping it.
    const float sx = out.width / kW, sy = out.height / kH;
    // Back layers at half size, scaled up: they are soft and this keeps a background well under a frame
    // budget of loading time.
    const int hw = std::max(1, (out.width + 1) / 2), hh = std::max(1, (out.height + 1) / 2);
    engine::Pixmap back(hw, hh);
    clearPixmap(back, base);
    const float bx = hw / kW, by = hh / kH;
    // Design y = 0 lands on the buffer's bottom edge and y = kH on its top. The scales come from
    // the rounded-up half size, so odd picture sizes still show the whole design.
    const engine::Affine2 toBack{bx, 0, 0, -by, 0, static_cast<float>(hh)};
    sky.render(back, toBack);
    far.render(back, toBack);
    mid.render(back, toBack);
    // Has to come before the ground and near layer, since it overwrites every pixel of the
    // picture.
    upscale(back, out);
    // The band's upper edge y1 becomes the top row: at 1080 px high, a band from -40 to 216 covers
    // rows 864 to 1120, cut at 1080. Later bands paint over earlier ones.
    for (const Band& b : groundBands) fillRows(out, (kH - b.y1) * sy, (kH - b.y0) * sy, b.colour);
    nearLayer.render(out, {sx, 0, 0, -sy, 0, static_cast<float>(out.height)});
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return out;
}

Path rect(float x0, float y0, float x1, float y1) {
    return Path::polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

void bands(VectorArt& art, float y0, float y1, const std::vector<Color>& colours) {
    if (colours.empty()) return;
    const float h = (y1 - y0) / colours.size();
    // Neighbours overlap so no antialiased gap shows between them: three colours over 0..300 cover
    // 0..100.5, 99.5..200.5 and 199.5..300.5. The 10 extra units at each side keep the ends out of
    // the picture.
    for (size_t i = 0; i < colours.size(); ++i)
        art.fill(rect(-10, y0 + h * i - (i ? 0.5f : 0.0f), kW + 10, y0 + h * (i + 1) + 0.5f), colours[i]);
}

Path ridge(ArenaRandom& rng, float x0, float x1, float baseY, float height, float amplitude, int points,
           float jaggedness) {
    points = std::max(points, 3);
    // Three octaves of smooth waves with random phases, plus a little per-point jag.
    const float p1 = rng.range(0, 6.28f), p2 = rng.range(0, 6.28f), p3 = rng.range(0, 6.28f);
    // Frequencies count half waves across the width, so f1 = 2 would give one full swell from x0
    // to x1.
    const float f1 = rng.range(1.2f, 2.2f), f2 = rng.range(3.0f, 5.0f), f3 = rng.range(7.0f, 11.0f);
    std::vector<Vec2> pts;
    // points + 1 crest vertices plus the two base corners.
    pts.reserve(points + 3);
    pts.push_back({x0, baseY});
    for (int i = 0; i <= points; ++i) {
        const float t = static_cast<float>(i) / points;
        // The weights add up to 1, so w stays within -1..1 and amplitude bounds the smooth part of
        // the crest.
        const float w = 0.55f * std::sin(t * f1 * 3.14159f + p1) + 0.3f * std::sin(t * f2 * 3.14159f + p2) +
                        0.15f * std::sin(t * f3 * 3.14159f + p3);
        const float jag = (rng.next() - 0.5f) * 2.0f * jaggedness;
        pts.push_back({x0 + (x1 - x0) * t, baseY + height + amplitude * (w + jag)});
    }
    pts.push_back({x1, baseY});
    return Path::polygon(pts);
}

Path peaks(const std::vector<Vec2>& xAndTop, const std::vector<float>& halfWidths, float baseY) {
    Path p;
    for (size_t i = 0; i < xAndTop.size(); ++i) {
        const Vec2 t = xAndTop[i];
        // A peak without a matching entry gets a half width of 300.
        const float hw = i < halfWidths.size() ? halfWidths[i] : 300.0f;
        // A slightly bent flank on each side keeps the peak from looking like a plain triangle.
        p.moveTo({t.x - hw, baseY})
            .quadTo({t.x - hw * 0.45f, baseY + (t.y - baseY) * 0.55f}, {t.x - hw * 0.08f, t.y - 6})
            .lineTo({t.x, t.y})
            .lineTo({t.x + hw * 0.1f, t.y - 10})
            .quadTo({t.x + hw * 0.5f, baseY + (t.y - baseY) * 0.5f}, {t.x + hw, baseY})
            .close();
    }
    // The flanks above run clockwise with y up, unlike rect() and regular(). Overlapping peaks
    // need one shared winding to merge under the nonzero rule.
    return p.oriented();
}

Path cloud(ArenaRandom& rng, float x, float y, float width) {
    Path p = Path::roundRect({x - width * 0.5f, y - width * 0.06f}, {x + width * 0.5f, y + width * 0.08f},
                             width * 0.07f);
    const int puffs = 3 + static_cast<int>(rng.next() * 2.0f);
    for (int i = 0; i < puffs; ++i) {
        const float t = (i + 0.5f) / puffs;
        // Puffs shrink away from the middle: with three, t is 1/6, 1/2 and 5/6, and the outer two
        // keep about 0.83 of their drawn radius.
        const float r = width * rng.range(0.11f, 0.19f) * (1.0f - 0.5f * std::fabs(t - 0.5f));
        p.append(Path::circle({x - width * 0.38f + width * 0.76f * t, y + r * 0.45f}, r));
    }
    return p.oriented();
}

Path pine(float x, float baseY, float height, float width, int tiers) {
    Path p = rect(x - width * 0.06f, baseY, x + width * 0.06f, baseY + height * 0.25f);
    for (int i = 0; i < tiers; ++i) {
        const float k = static_cast<float>(i) / tiers;
        // Each tier starts higher and is narrower, and overlaps the one below. With three tiers
        // the bases sit at 0.15, 0.38 and 0.62 of height and the tips at about 0.94, 1.03 and
        // 1.13, so the tree ends slightly above height.
        const float y0 = baseY + height * (0.15f + 0.7f * k);
        const float hw = width * 0.5f * (1.0f - 0.55f * k);
        p.append(Path::polygon({{x - hw, y0}, {x + hw, y0}, {x, y0 + height * (0.85f - 0.55f * k) * 0.75f + height * 0.15f}}));
    }
    return p.oriented();
}

void specks(VectorArt& art, ArenaRandom& rng, int count, float x0, float y0, float x1, float y1, Color colour,
            float rMin, float rMax, bool round) {
    Path p;
    for (int i = 0; i < count; ++i) {
        // Braces evaluate left to right, so x is always drawn before y; a constructor call in
        // parentheses would not guarantee that order.
        const Vec2 c{rng.range(x0, x1), rng.range(y0, y1)};
        const float r = rng.range(rMin, rMax);
        if (round) {
            p.append(regular(c, r, 10));
        } else {
            // Inner corners sit at 0.3 r on both axes, well inside the tips, which gives the star
            // its pinched waist.
            const float k = r * 0.3f;
            p.append(Path::polygon({{c.x, c.y - r}, {c.x + k, c.y - k}, {c.x + r, c.y}, {c.x + k, c.y + k},
                                    {c.x, c.y + r}, {c.x - k, c.y + k}, {c.x - r, c.y}, {c.x - k, c.y - k}}));
        }
    }
    // One fill for the whole set, so overlapping specks of a translucent colour do not darken each
    // other.
    art.fill(p.oriented(), colour);
}

Path regular(Vec2 c, float r, int sides, float rotationDeg) {
    std::vector<Vec2> pts;
    sides = std::max(3, sides);
    for (int i = 0; i < sides; ++i) {
        const float a = engine::degToRad(rotationDeg) + 2.0f * engine::kPi * i / sides;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return Path::polygon(pts);
}

Path ring(Vec2 c, float outer, float inner) {
    // Quads round the circle, each counter-clockwise, so outline dilation keeps the hole open.
    Path p;
    const int n = 48;
    for (int i = 0; i < n; ++i) {
        // Each quad reaches 2% of a step into the next, about 0.15 of its 7.5 degrees, to hide
        // hairline seams between them.
        const float a0 = 2.0f * engine::kPi * i / n, a1 = 2.0f * engine::kPi * (i + 1.02f) / n;
        p.append(Path::polygon({{c.x + inner * std::cos(a0), c.y + inner * std::sin(a0)},
                                {c.x + outer * std::cos(a0), c.y + outer * std::sin(a0)},
                                {c.x + outer * std::cos(a1), c.y + outer * std::sin(a1)},
                                {c.x + inner * std::cos(a1), c.y + inner * std::sin(a1)}}));
    }
    return p.oriented();
}

Path lowEllipse(Vec2 c, float rx, float ry, float rotationDeg, int sides) {
    std::vector<Vec2> pts;
    const float r = engine::degToRad(rotationDeg), cs = std::cos(r), sn = std::sin(r);
    for (int i = 0; i < sides; ++i) {
        const float a = 2.0f * engine::kPi * i / sides, x = rx * std::cos(a), y = ry * std::sin(a);
        // The corner is found on the unrotated ellipse first, then turned about the centre.
        pts.push_back({c.x + x * cs - y * sn, c.y + x * sn + y * cs});
    }
    return Path::polygon(pts);
}

void birds(VectorArt& art, ArenaRandom& rng, int count, float x0, float y0, float x1, float y1, Color colour,
           float size) {
    Path p;
    for (int i = 0; i < count; ++i) {
        const Vec2 c{rng.range(x0, x1), rng.range(y0, y1)};
        const float s = size * rng.range(0.7f, 1.2f), flap = rng.range(0.2f, 0.6f);
        // Both wings end at c, the lowest point of the V; the tips rise by s * flap.
        p.append(Path::strokePolyline({{c.x - s, c.y + s * flap}, {c.x - s * 0.4f, c.y + s * 0.15f}, c}, s * 0.22f));
        p.append(Path::strokePolyline({c, {c.x + s * 0.4f, c.y + s * 0.15f}, {c.x + s, c.y + s * flap}}, s * 0.22f));
    }
    art.fill(p.oriented(), colour);
}

Path ribbon(const std::vector<Vec2>& points, float width, float taper) {
    const size_t n = points.size();
    if (n < 2) return n ? Path::circle(points[0], width * 0.5f) : Path{};
    std::vector<Vec2> left, right;
    for (size_t i = 0; i < n; ++i) {
        // Inner points take their direction from both neighbours, which smooths the joints; the
        // ends use their single neighbour.
        const Vec2 d = points[std::min(i + 1, n - 1)] - points[i ? i - 1 : 0];
        // Coinciding neighbours would otherwise divide by zero; with the floor the normal becomes
        // zero and the ribbon pinches to the point there.
        const float len = std::max(d.length(), 1e-4f);
        const Vec2 nrm{-d.y / len, d.x / len};
        // Width 20 with taper 0.5 over three points gives half widths 10, 7.5 and 5.
        const float w = width * 0.5f * (1.0f + (taper - 1.0f) * static_cast<float>(i) / (n - 1));
        left.push_back(points[i] + nrm * w);
        right.push_back(points[i] - nrm * w);
    }
    std::vector<Vec2> pts(left);
    // The right side is added backwards so the contour returns along it instead of crossing
    // itself.
    pts.insert(pts.end(), right.rbegin(), right.rend());
    return Path::polygon(pts).oriented();
}

void ground(ArenaCanvas& c, Color body, Color lip, Color seam, int courses) {
    c.groundBands.push_back({-40, kFloor, body});
    c.groundBands.push_back({kFloor - 14, kFloor, lip});
    for (int i = 1; i <= courses; ++i) {
        const float t = static_cast<float>(i) / (courses + 1);
        // The squared t widens the gaps downwards: three courses fall at about 187, 144 and 71,
        // below the lip's lower edge at 202.
        const float y = kFloor - 14 - (kFloor - 14) * t * t * 1.15f;
        if (y < -10) break;
        c.groundBands.push_back({y - 2.5f, y + 1.5f, seam});
    }
    // The floor edge in the near layer's outline weight and colour.
    const float half = 1.3f;
    c.groundBands.push_back({kFloor - half, kFloor + half, c.nearLayer.outlineColor()});
}

void halo(VectorArt& art, Vec2 c, float r, Color colour, int rings, float step) {
    // Discs overlap, so the tint builds up inwards: r = 50, step = 10 and three rings draw radii
    // 80, 70 and 60, leaving three coats inside 60 and one beyond 70.
    for (int i = rings; i >= 1; --i) art.fill(Path::circle(c, r + step * i), colour);
}

}  // namespace content::arena
