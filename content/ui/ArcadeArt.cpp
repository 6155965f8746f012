/*
 * Draws the pictures of the arcade ladder and its completion screen, plus a few small badges and
 * icons, as vector shapes in code. Each public function hands drawnWhenShown a name, a pixel size
 * and a painter; larger pictures delegate to the paint functions above, smaller ones are drawn
 * inside the lambda. Painters work back to front, so the order of calls decides what covers what.
 * Coordinates are picture pixels with y growing upwards from the bottom edge. The special flag
 * selects the second look and also changes the name. Random detail comes from generators with
 * fixed seeds, started afresh in each painter.
 */
#include "content/ui/ArcadeArt.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "content/raster/VectorArt.h"
#include "content/ui/UiArtKit.h"
#include "content/ui/UiPalette.h"

namespace content {

namespace {

using engine::Affine2;
using engine::Pixmap;
using engine::SpriteRef;

using uiart::drawnWhenShown;
using uiart::kArtUnitPx;
using uiart::pixelSpace;

constexpr float kPi = 3.14159265f;

// Takes two opposite corners, not a corner and a size: rect(0, 0, w, h * 0.12f) is a strip along
// the bottom of the picture.
Path rect(float x0, float y0, float x1, float y1) { return Path::polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}); }

// A small deterministic generator for scattered details (stars, confetti) that never touches the game's.
struct Scatter {
    // The whole state of the sequence. Unsigned arithmetic wraps at 32 bits, which the generator
    // relies on, and the same seed gives the same run of values.
    std::uint32_t s;
    float next() {
        s = s * 1664525u + 1013904223u;
        // Drops the lowest 8 bits and divides the next 24 by their largest value, so the result
        // runs from 0 to 1 with both ends possible. Callers that cast a range to unsigned char
        // must therefore keep its upper bound at 255 or less.
        return static_cast<float>((s >> 8) & 0xFFFFFF) / 16777215.0f;
    }
    float range(float a, float b) { return a + (b - a) * next(); }
};

// A ridge of peaks across the picture at `base`, heights up to `height`.
Path ridge(float width, float base, float height, int peaks, std::uint32_t seed) {
    // A generator of its own per ridge: changing the number of stars or peaks elsewhere leaves
    // this outline as it was.
    Scatter r{seed};
    std::vector<Vec2> pts{{0, 0}, {0, base}};
    const float step = width / static_cast<float>(peaks);
    for (int i = 0; i < peaks; ++i) {
        // Peaks sit in the middle of equal steps. With width 2520 and 9 peaks a step is 280, so
        // the first summit is at x = 140 with shoulders at 89.6 and 201.6. The shoulders' height
        // ranges stay below the summit's 0.7 minimum, so each step always reads as one peak.
        const float x = step * (static_cast<float>(i) + 0.5f);
        pts.push_back({x - step * 0.18f, base + height * r.range(0.35f, 0.6f)});
        pts.push_back({x, base + height * r.range(0.7f, 1.0f)});
        pts.push_back({x + step * 0.22f, base + height * r.range(0.3f, 0.55f)});
    }
    // Comes down to the base and then the bottom edge at the right, so the closed polygon is solid
    // down to y = 0.
    pts.push_back({width, base});
    pts.push_back({width, 0});
    return Path::polygon(pts);
}

// Both tables below fill this by position, so a colour added or moved here must be added or moved
// at the same place in each of them.
struct LadderColours {
    Color skyTop, skyMid, skyLow, glow, farPeaks, nearPeaks, ground, road, roadEdge, star;
};

const LadderColours kDusk{{34, 30, 70, 255},   {58, 46, 96, 255},  {112, 70, 108, 255}, {236, 150, 92, 255},
                          {74, 62, 104, 255},  {52, 46, 80, 255},  {40, 40, 62, 255},   {178, 150, 120, 255},
                          {120, 96, 84, 255},  {250, 236, 200, 255}};
const LadderColours kEmbers{{14, 8, 16, 255},   {34, 12, 26, 255},  {70, 18, 34, 255},  {196, 54, 48, 255},
                            {46, 20, 34, 255},  {30, 14, 24, 255},  {24, 14, 22, 255},  {120, 100, 104, 255},
                            {74, 52, 60, 255},  {255, 150, 110, 255}};

// Paints from the sky forward to the road. The road's points are measured from the picture's
// centre, so each gets 1260 and 540 added, half of 2520 by 1080: a slot at (0, 0) lands at (1260,
// 540). An empty road still gives a full landscape, with the glow at a default place.
void paintLadder(VectorArt& a, bool special, const std::vector<Vec2>& road) {
    const LadderColours& c = special ? kEmbers : kDusk;
    const float w = 2520, h = 1080;
    // Sky in flat bands, lightest at the horizon.
    a.fill(rect(0, 0, w, h), c.skyTop);
    // Each band starts at the bottom edge and is shorter than the one before, so it overpaints the
    // lower part and leaves only the top strip of the previous colour showing.
    a.fill(rect(0, 0, w, h * 0.72f), c.skyMid);
    a.fill(rect(0, 0, w, h * 0.46f), c.skyLow);
    // The glow behind the summit: a sun at dusk, a red moon for fighter 14.
    const Vec2 summit = road.empty() ? Vec2{1400, 900} : Vec2{road.back().x + 1260, road.back().y + 540};
    a.fill(Path::circle({summit.x, summit.y - 30}, 260), withAlpha(c.glow, 40));
    a.fill(Path::circle({summit.x, summit.y - 30}, 170), withAlpha(c.glow, 90));
    Scatter r{special ? 91u : 17u};
    for (int i = 0; i < 70; ++i) {
        // Stars keep to y = 594 and above, higher than the lowest sky band, which ends at 496.8.
        const float x = r.range(0, w), y = r.range(h * 0.55f, h);
        a.fill(Path::circle({x, y}, r.range(1.5f, 3.5f)), withAlpha(c.star, static_cast<unsigned char>(r.range(90, 220))));
    }
    a.setOutline(UiPalette::outline, 3.0f * kArtUnitPx);
    // The far ridge stands on y = 324 and can reach 691.2; the near one stands on 172.8 and
    // reaches at most 453.6. Painting far, near, then ground lets each layer hide the foot of the
    // one behind it.
    a.fill(ridge(w, h * 0.30f, h * 0.34f, 9, special ? 5u : 3u), c.farPeaks);
    a.shape(ridge(w, h * 0.16f, h * 0.26f, 6, special ? 8u : 4u), c.nearPeaks, shadeOf(c.nearPeaks, 0.8f), 0.05f);
    a.fill(rect(0, 0, w, h * 0.12f), c.ground);
    // One point makes no leg between slots, so the landscape is left without a road.
    if (road.size() < 2) return;
    // The road: from off the bottom edge through every slot, up to the summit.
    std::vector<Vec2> pts{{road.front().x + 1260, -40}};
    for (Vec2 p : road) pts.push_back({p.x + 1260, p.y + 540});
    // Three strokes on the same line, each narrower than the last: widths 104, 92 and 70 leave 6
    // pixels of outline and 11 of edge showing on either side of the surface.
    a.fill(Path::strokePolyline(pts, 104), withAlpha(UiPalette::outline, 230));
    a.fill(Path::strokePolyline(pts, 92), c.roadEdge);
    a.fill(Path::strokePolyline(pts, 70), c.road);
    for (std::size_t i = 1; i < pts.size(); ++i) {
        // Dashes along the middle of each leg.
        const Vec2 from = pts[i - 1], to = pts[i];
        const float len = std::hypot(to.x - from.x, to.y - from.y);
        // Cuts the leg into pieces of about 60 pixels and paints every second one, starting with
        // the second. A leg of 300 gives 5 pieces, with dashes from 1/5 to 2/5 and from 3/5 to
        // 4/5. Under 120 pixels the count is 0 or 1, the loop does not run, and nothing is divided
        // by zero.
        const int dashes = static_cast<int>(len / 60.0f);
        for (int d = 1; d < dashes; d += 2) {
            const float t0 = static_cast<float>(d) / dashes, t1 = static_cast<float>(d + 1) / dashes;
            a.fill(Path::strokePolyline({{from.x + (to.x - from.x) * t0, from.y + (to.y - from.y) * t0},
                                         {from.x + (to.x - from.x) * t1, from.y + (to.y - from.y) * t1}},
                                        8),
                   withAlpha(UiPalette::paper, 110));
        }
    }
}

// A crest: a shield under a crown between two laurel sprays; horns and a dark gem for fighter 14.
void paintCrest(VectorArt& a, bool special) {
    const Color metal = special ? Color{150, 40, 60, 255} : UiPalette::gold;
    const Color field = special ? Color{36, 18, 36, 255} : UiPalette::block;
    const Color leaf = special ? Color{90, 70, 96, 255} : Color{96, 170, 96, 255};
    a.setOutline(UiPalette::outline, 5.0f * kArtUnitPx);
    for (int side = -1; side <= 1; side += 2) {
        for (int k = 0; k < 5; ++k) {
            // Five leaves at 200, 228, 256, 284 and 312 degrees, along the lower part of a circle
            // of radius 98. The side factor mirrors both position and tilt about x = 130. Each
            // spray starts on its own side and passes the middle between its third and fourth
            // leaf, so the two cross at the bottom.
            const float ang = (200.0f + 28.0f * k) * kPi / 180.0f;
            const Vec2 p{130 + side * 98 * std::cos(ang) * -1.0f, 120 + 98 * std::sin(ang)};
            a.shape(Path::ellipse(p, 22, 11, side * (60.0f - 28.0f * k)), leaf, shadowTone(leaf), 0.2f);
        }
    }
    Path shield;
    shield.moveTo({70, 180}).lineTo({190, 180}).lineTo({190, 110}).quadTo({190, 50}, {130, 22}).quadTo({70, 50}, {70, 110}).close();
    a.shape(shield, metal, shadowTone(metal), 0.15f);
    Path inner;
    // The same outline drawn 12 to 16 pixels further in, which leaves the metal underneath visible
    // as a rim.
    inner.moveTo({84, 168}).lineTo({176, 168}).lineTo({176, 112}).quadTo({176, 62}, {130, 38}).quadTo({84, 62}, {84, 112}).close();
    a.flat(inner, field);
    // A star (a jagged gem for fighter 14) in the shield.
    std::vector<Vec2> star;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart alternate between radius 38 and 16, starting straight up,
        // which makes a five-pointed star. The special look stretches only the height: its top
        // corner is at 155.5 instead of 146.
        const float rr = i % 2 ? 16.0f : 38.0f;
        const float ang = (90.0f + 36.0f * i) * kPi / 180.0f;
        star.push_back({130 + rr * std::cos(ang), 108 + rr * std::sin(ang) * (special ? 1.25f : 1.0f)});
    }
    a.shape(Path::polygon(star), special ? Color{220, 60, 70, 255} : UiPalette::paper,
            special ? Color{140, 30, 50, 255} : shadeOf(UiPalette::paper, 0.8f), 0.2f);
    // The crown.
    Path crown = Path::polygon({{82, 192}, {178, 192}, {192, 240}, {158, 212}, {130, 248}, {102, 212}, {68, 240}});
    a.shape(crown, metal, shadowTone(metal), 0.2f);
    if (special) {
        for (int side = -1; side <= 1; side += 2) {
            Path horn;
            // Painted after the crown so the horns lie over its base. Their tips reach x = 12 and
            // x = 248, just inside the 260-pixel picture.
            horn.moveTo({130 + side * 50.0f, 196}).quadTo({130 + side * 110.0f, 210}, {130 + side * 118.0f, 252})
                .quadTo({130 + side * 84.0f, 222}, {130 + side * 40.0f, 212}).close();
            a.shape(horn, Color{220, 210, 196, 255}, Color{150, 136, 130, 255}, 0.25f);
        }
    }
}

// Draws the cup around c at scale s. In its own units the rim is at y = 150 and the foot of the
// plinth at -110, so c is near the bottom of the bowl, not the middle of the trophy. The outline
// width does not follow s.
void paintTrophy(VectorArt& a, Vec2 c, float s, bool special) {
    const Color metal = special ? Color{170, 44, 66, 255} : UiPalette::gold;
    a.setOutline(UiPalette::outline, 7.0f * kArtUnitPx);
    auto at = [&](float x, float y) { return Vec2{c.x + x * s, c.y + y * s}; };
    for (int side = -1; side <= 1; side += 2) {
        // The handles go first because their ends lie inside the bowl, which then covers them.
        Path handle = Path::strokePolyline({at(side * 70.0f, 120), at(side * 120.0f, 110), at(side * 118.0f, 50),
                                            at(side * 60.0f, 20)},
                                           18 * s);
        a.shape(handle, metal, shadowTone(metal), 0.2f);
    }
    Path cup;
    cup.moveTo(at(-90, 150)).lineTo(at(90, 150)).quadTo(at(88, 20), at(14, -10)).lineTo(at(14, -60))
        .lineTo(at(-14, -60)).lineTo(at(-14, -10)).quadTo(at(-88, 20), at(-90, 150)).close();
    a.shape(cup, metal, shadowTone(metal), 0.18f);
    a.shape(Path::roundRect(at(-60, -110), at(60, -60), 10 * s), special ? Color{60, 30, 50, 255} : Color{110, 70, 50, 255},
            Color{40, 20, 30, 255}, 0.15f);
    a.fill(Path::roundRect(at(-50, 120), at(-30, 40), 8 * s), withAlpha(UiPalette::paper, 120));
    if (special) {
        Path crown = Path::polygon({at(-70, 150), at(70, 150), at(88, 210), at(40, 180), at(0, 230), at(-40, 180), at(-88, 210)});
        a.shape(crown, Color{60, 24, 44, 255}, Color{30, 12, 24, 255}, 0.2f);
        a.fill(Path::circle(at(0, 182), 12 * s), Color{230, 70, 80, 255});
    } else {
        std::vector<Vec2> star;
        for (int i = 0; i < 10; ++i) {
            const float rr = (i % 2 ? 14.0f : 32.0f) * s;
            const float ang = (90.0f + 36.0f * i) * kPi / 180.0f;
            // Works out the same mapping as the at helper by hand: the star's centre is 90 units
            // above c, on the bowl, and its radii are already scaled.
            star.push_back({c.x + rr * std::cos(ang), c.y + 90 * s + rr * std::sin(ang)});
        }
        a.flat(Path::polygon(star), UiPalette::paper);
    }
}

void paintComplete(VectorArt& a, bool special) {
    const float w = 2520, h = 1080;
    const Color bg = special ? Color{20, 8, 20, 255} : Color{54, 40, 96, 255};
    const Color ray = special ? Color{70, 16, 40, 255} : Color{86, 62, 132, 255};
    a.fill(rect(0, 0, w, h), bg);
    const Vec2 c{w / 2, h * 0.5f};
    // Splits the circle into 24 sectors of 15 degrees and fills every second one, giving 12 rays.
    // Their length of 2000 exceeds the 1371 or so from the centre to a corner, so no ray ends
    // within the picture.
    for (int i = 0; i < 24; i += 2) {
        const float a0 = i * 2 * kPi / 24, a1 = (i + 1) * 2 * kPi / 24;
        a.fill(Path::polygon({c, {c.x + 2000 * std::cos(a0), c.y + 2000 * std::sin(a0)},
                              {c.x + 2000 * std::cos(a1), c.y + 2000 * std::sin(a1)}}),
               ray);
    }
    a.fill(Path::circle(c, 330), withAlpha(special ? Color{200, 40, 60, 255} : UiPalette::gold, 50));
    a.fill(Path::circle(c, 240), withAlpha(special ? Color{200, 40, 60, 255} : UiPalette::gold, 70));
    // Confetti for the champion; embers rising for fighter 14.
    Scatter r{special ? 77u : 41u};
    const Color confetti[5] = {UiPalette::accent, UiPalette::special, UiPalette::healthPlayer, UiPalette::paper,
                               UiPalette::attack};
    for (int i = 0; i < 160; ++i) {
        // Braces evaluate left to right, so x is always drawn from the sequence before y; plain
        // function arguments would not promise that order.
        const Vec2 p{r.range(0, w), r.range(0, h)};
        if (special) {
            a.fill(Path::circle(p, r.range(2, 6)), withAlpha(Color{255, static_cast<unsigned char>(120 + r.range(0, 80)), 80, 255},
                                                             static_cast<unsigned char>(r.range(80, 220))));
        } else {
            a.fill(Path::ellipse(p, r.range(6, 12), r.range(3, 6), r.range(0, 180)), confetti[i % 5]);
        }
    }
    // Last, so the scattered pieces stay behind the trophy. With c at y = 480 and scale 1.45 it
    // spans from 320.5 at the foot to 697.5 at the rim.
    paintTrophy(a, {c.x, c.y - 60}, 1.45f, special);
}

}  // namespace

// The painter holds its own copy of the road, so it does not depend on the caller's vector staying
// alive.
SpriteRef ArcadeArt::ladderBackdrop(bool special, const std::vector<Vec2>& road) {
    return drawnWhenShown(special ? "ladderBackdrop1" : "ladderBackdrop0", 2520, 1080,
                      [special, road](VectorArt& a) { paintLadder(a, special, road); });
}

SpriteRef ArcadeArt::campaignPortrait(bool special) {
    return drawnWhenShown(special ? "campaignPortrait1" : "campaignPortrait0", 260, 260,
                      [special](VectorArt& a) { paintCrest(a, special); });
}

SpriteRef ArcadeArt::completePicture(bool special) {
    return drawnWhenShown(special ? "campaignComplete1" : "campaignComplete0", 2520, 1080,
                      [special](VectorArt& a) { paintComplete(a, special); });
}

SpriteRef ArcadeArt::slotFrame() {
    return drawnWhenShown("ladderSlotFrame", 200, 200, [](VectorArt& a) {
        a.setOutline(UiPalette::outline, 5.0f * kArtUnitPx);
        a.shape(Path::roundRect({6, 6}, {194, 194}, 34), UiPalette::panel, shadeOf(UiPalette::panel, 0.75f), 0.08f);
        Path ring = Path::roundRect({10, 10}, {190, 190}, 30);
        // With the even-odd rule the inner outline cuts a hole in the outer one, leaving a gold
        // band 10 pixels wide. The next fill puts the dark slot ground in that hole.
        ring.append(Path::roundRect({20, 20}, {180, 180}, 24));
        a.fill(ring, UiPalette::gold, FillRule::EvenOdd);
        a.fill(Path::roundRect({20, 20}, {180, 180}, 24), Color{42, 38, 62, 255});
    });
}

SpriteRef ArcadeArt::wonMark() {
    return drawnWhenShown("ladderWonMark", 96, 96, [](VectorArt& a) {
        a.setOutline(UiPalette::outline, 5.0f * kArtUnitPx);
        a.shape(Path::circle({48, 48}, 42), UiPalette::healthPlayer, shadowTone(UiPalette::healthPlayer), 0.18f);
        // The tick is stroked twice on one line, 13 wide and then 7, which leaves a dark border of
        // 3 pixels on each side.
        a.fill(Path::strokePolyline({{26, 50}, {42, 32}, {72, 68}}, 13), UiPalette::outline);
        a.fill(Path::strokePolyline({{26, 50}, {42, 32}, {72, 68}}, 7), UiPalette::paper);
    });
}

SpriteRef ArcadeArt::nextArrow(Way way) {
    const int w = 92, h = way == Way::Up ? 76 : 92;
    const char* name = way == Way::Up ? "ladderArrowUp" : way == Way::Right ? "ladderArrowRight" : "ladderArrowLeft";
    return drawnWhenShown(name, w, h, [way](VectorArt& a) {
        // Drawn pointing up in a 92x76 box, then turned.
        std::vector<Vec2> pts{{46, 72}, {88, 34}, {62, 34}, {62, 4}, {30, 4}, {30, 34}, {4, 34}};
        if (way != Way::Up)
            for (Vec2& p : pts) p = way == Way::Right ? Vec2{p.y + 8, 92 - p.x} : Vec2{84 - p.y, p.x};
        a.setOutline(UiPalette::outline, 5.0f * kArtUnitPx);
        a.shape(Path::polygon(pts), UiPalette::accent, shadowTone(UiPalette::accent), 0.2f);
    });
}

SpriteRef ArcadeArt::numberBadge() {
    return drawnWhenShown("ladderNumberBadge", 64, 64, [](VectorArt& a) {
        a.setOutline(UiPalette::outline, 4.0f * kArtUnitPx);
        a.shape(Path::circle({32, 32}, 28), UiPalette::ink, shadeOf(UiPalette::ink, 0.7f), 0.15f);
    });
}

SpriteRef ArcadeArt::lockIcon() {
    return drawnWhenShown("servicesLock", 80, 80, [](VectorArt& a) {
        a.setOutline(UiPalette::outline, 4.0f * kArtUnitPx);
        a.fill(Path::strokePolyline({{24, 40}, {24, 56}, {40, 70}, {56, 56}, {56, 40}}, 10), UiPalette::outline);
        a.fill(Path::strokePolyline({{24, 40}, {24, 56}, {40, 70}, {56, 56}, {56, 40}}, 5), UiPalette::neutral);
        // The body comes after the shackle and reaches y = 44, so it hides the shackle's ends at y
        // = 40.
        a.shape(Path::roundRect({14, 8}, {66, 44}, 8), UiPalette::neutral, shadowTone(UiPalette::neutral), 0.2f);
        a.fill(Path::circle({40, 28}, 6), UiPalette::outline);
    });
}

SpriteRef ArcadeArt::medalIcon() {
    return drawnWhenShown("servicesMedal", 80, 80, [](VectorArt& a) {
        a.setOutline(UiPalette::outline, 4.0f * kArtUnitPx);
        a.shape(Path::polygon({{22, 78}, {38, 78}, {46, 44}, {30, 44}}), UiPalette::attack, shadowTone(UiPalette::attack), 0.2f);
        a.shape(Path::polygon({{58, 78}, {42, 78}, {34, 44}, {50, 44}}), UiPalette::block, shadowTone(UiPalette::block), 0.2f);
        // The two ribbons mirror each other about x = 40 and cross on the way down. The disc's top
        // edge is at y = 56, so painting it last covers their cut ends at y = 44.
        a.shape(Path::circle({40, 32}, 24), UiPalette::gold, shadowTone(UiPalette::gold), 0.2f);
        a.fill(Path::circle({40, 32}, 14), withAlpha(UiPalette::paper, 120));
    });
}

}  // namespace content
