/*
 * Paints the backdrops, posters, standing fighters and icons of the screens around the fights. The
 * public methods choose a name and hand a painter to the shared sprite cache; painting waits until
 * the sprite is first shown and may run on a worker thread, so painters capture by value. The wide
 * pictures start from an arena background and are altered in place, so the order of tints,
 * shadows, vector art and fighters decides what covers or darkens what. Pixmap helpers count rows
 * down from the top, while vector art counts y up from the bottom.
 */
#include "content/ui/MenuArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"

#include "content/arena/ArenaArt.h"
#include "content/fighters/FighterLooks.h"
#include "content/fighters/PuppetClip.h"
#include "content/fighters/PuppetSprites.h"
#include "content/raster/VectorArt.h"
#include "content/ui/MatchArt.h"
#include "content/ui/UiArtKit.h"
#include "content/ui/UiPalette.h"

namespace content {

namespace {

using engine::Affine2;
using engine::Pixmap;
using engine::SpriteRef;

using uiart::drawnWhenShown;
using uiart::generated;
using uiart::kArtUnitPx;
using uiart::pixelSpace;

// Same size as ArenaLayout's background art. The fixed positions below assume it: a 16:9 crop
// keeps columns 300 to 2220, so anything essential belongs between them.
constexpr int kWide = 2520;
constexpr int kTall = 1080;

// Scales every pixel's colour towards `tone` by `amount` where the row lies inside [y0, y1) (a veil).
void tint(Pixmap& px, int y0, int y1, Color tone, float amount) {
    // Clamping lets callers pass bands that overrun the picture; a band wholly outside it leaves
    // the loop with no rows.
    y0 = std::max(0, y0);
    y1 = std::min(px.height, y1);
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < px.width; ++x) {
            unsigned char* p = &px.rgba[(static_cast<size_t>(y) * px.width + x) * 4];
            // A linear blend that drops the fraction: 200 towards 36 by 0.22 gives 163.92, stored
            // as 163. Keep `amount` within 0 to 1, or the result can leave the byte range. Alpha
            // is left as it was.
            p[0] = static_cast<unsigned char>(p[0] + (tone.r - p[0]) * amount);
            p[1] = static_cast<unsigned char>(p[1] + (tone.g - p[1]) * amount);
            p[2] = static_cast<unsigned char>(p[2] + (tone.b - p[2]) * amount);
        }
}

// A darkening that grows towards the top and bottom edges in even steps, so the title and the buttons read.
void edgeShade(Pixmap& px, Color tone, float top, float bottom) {
    const int steps = 12;
    for (int i = 0; i < steps; ++i) {
        // Strength falls from full at the edge to a twelfth at the innermost band, so the shade
        // fades out without a visible border.
        const float k = 1.0f - static_cast<float>(i) / steps;
        const int h = px.height / 4;
        // Multiplying before dividing makes neighbouring bands share a boundary even when the
        // height doesn't divide evenly: with h = 270 the first two are rows 0 to 22 and 22 to 45,
        // so no row is skipped or tinted twice.
        tint(px, i * h / steps, (i + 1) * h / steps, tone, top * k);
        tint(px, px.height - (i + 1) * h / steps, px.height - i * h / steps, tone, bottom * k);
    }
}

// A posed fighter with its feet at (x, y) pixels from the top left, `height` pixels tall.
void drawFighter(Pixmap& px, int fighter, std::string_view clip, float t, float x, float y, float height,
                 bool faceRight) {
    const PuppetLook& look = fighterLook(fighter);
    const PuppetClip* c = findFighterClip(clip);
    // An unknown clip costs the picture its fighter but not the rest of the painting.
    if (!c) {
        engine::debugLogOnce("menu-clip", "no fighter clip " + std::string(clip) + " for a menu picture");
        return;
    }
    // Pixels per puppet unit, taken from this fighter's own build, so tall and short fighters both
    // come out `height` pixels tall.
    const float ppu = height / look.build.height();
    const PuppetSprites sprites = buildPuppetSprites(look, ppu);
    // The puppet is modelled facing left with y up: a negative x scale mirrors it to face right,
    // and the negative y scale turns it upright in rows that count downwards. The translation puts
    // its origin, the feet, at (x, y).
    const Affine2 toPx{faceRight ? -ppu : ppu, 0, 0, -ppu, x, y};
    drawPuppet(px, sprites, evaluate(look, c->sample(t)), toPx);
}

// A soft shadow on the floor under a fighter.
void floorShadow(Pixmap& px, float x, float y, float width) {
    // Three translucent ellipses, each larger than the last, overlap most in the middle, which
    // makes the shadow darkest under the feet. The row `y` is flipped because vector art measures
    // from the bottom.
    VectorArt a;
    for (int i = 0; i < 3; ++i)
        a.fill(Path::ellipse({x, static_cast<float>(px.height) - y}, width * (0.5f + 0.12f * i),
                             16.0f + 5.0f * i),
               Color{10, 8, 16, 60});
    a.render(px, pixelSpace(px.height));
}

Pixmap menuPicture() {
    // The mountain temple at dusk: far peaks and a calm middle behind the menu's buttons.
    Pixmap px = arenaBackground(5, kWide, kTall);
    // Veil and edge shade go on before the fighters, which therefore keep their full colours and
    // stand out from the scenery.
    tint(px, 0, kTall, Color{36, 24, 58, 255}, 0.22f);
    edgeShade(px, Color{14, 10, 24, 255}, 0.55f, 0.45f);
    // Equals ArenaLayout::kFloorLinePx: (5 + 3) units * 108 px = 864. If that layout changes, this
    // must follow, or the fighters will float above or sink into the ground.
    const float floor = 864.0f;
    floorShadow(px, 560, floor, 260);
    floorShadow(px, 1960, floor, 260);
    // Both fighters stand 700 px from the centre column 1260, which leaves each 260 px inside a
    // 16:9 crop. They are drawn after the shadows so that their feet cover them.
    drawFighter(px, 3, clipname::kFistAttack, 0.08f, 560, floor, 600, true);
    drawFighter(px, 14, clipname::kIdle, 0.4f, 1960, floor, 620, false);
    return px;
}

// Blends the whole arena halfway to a dark tone, with no figures, so that the cards in front stay
// readable.
Pixmap cardPicture() {
    Pixmap px = arenaBackground(7, kWide, kTall);
    tint(px, 0, kTall, Color{20, 16, 34, 255}, 0.5f);
    return px;
}

// The road of nine fights: a band winding from the near ground up to a gate on the horizon, its
// markers shrinking with distance; the last one is the gate's own fire.
Pixmap posterPicture(int variant) {
    const bool dark = variant == 1;
    Pixmap px = arenaBackground(dark ? 21 : 2, kWide, kTall);
    tint(px, 0, kTall, dark ? Color{30, 6, 24, 255} : Color{60, 30, 20, 255}, dark ? 0.25f : 0.15f);

    VectorArt a;
    // Outline widths are given per 110 px art unit, so the factor makes this 3 real pixels.
    a.setOutline(UiPalette::outline, 3.0f * kArtUnitPx);
    const Color road = dark ? Color{70, 52, 78, 255} : Color{196, 160, 112, 255};
    const Color edge = dark ? Color{40, 28, 48, 255} : Color{140, 104, 70, 255};
    const Color fire = dark ? Color{220, 60, 120, 255} : UiPalette::gold;

    // The centre line of the road, near (bottom) to far (horizon), in pixel space with y up.
    std::vector<Vec2> centre;
    // Parallel to `centre`: entry i is the road's full width at point i, and both hold n + 1
    // entries.
    std::vector<float> width;
    const int n = 40;
    for (int i = 0; i <= n; ++i) {
        const float t = static_cast<float>(i) / n;
        // Mixes a smoothstep with a straight ramp. It still runs from 0 to 1 and keeps rising, so
        // the road never doubles back downwards.
        const float depth = t * t * (3 - 2 * t) * 0.4f + t * 0.6f;
        // The sideways swing is scaled by 1 - t, so the bends die out with distance and the road
        // ends exactly at x = 1260 + 160 = 1420, where the gate is centred.
        const float x = 1260.0f + 520.0f * std::sin(t * 5.2f + 0.6f) * (1.0f - t) + 160.0f * t;
        const float y = -20.0f + depth * 600.0f;
        centre.push_back({x, y});
        // Narrows from 546 px at the bottom edge to 26 px at the gate; the constant 26 keeps the
        // far end from shrinking to a point.
        width.push_back(520.0f * (1.0f - t) * (1.0f - t) + 26.0f);
    }
    Path band;
    // Goes up the left edge and back down the right one, giving a single closed outline.
    band.moveTo({centre[0].x - width[0] * 0.5f, centre[0].y});
    for (int i = 1; i <= n; ++i) band.lineTo({centre[i].x - width[i] * 0.5f, centre[i].y});
    for (int i = n; i >= 0; --i) band.lineTo({centre[i].x + width[i] * 0.5f, centre[i].y});
    band.close();
    a.shape(band, road, edge, 0.05f);
    // Paving seams across the road, closer together as it recedes.
    for (int i = 1; i < n; i += 2) {
        // Reaches 0.46 of the width to each side, stopping short of the road's edge at 0.5.
        const float w = width[i] * 0.46f;
        a.line({{centre[i].x - w, centre[i].y}, {centre[i].x + w, centre[i].y}},
               std::max(1.5f, width[i] * 0.012f), withAlpha(edge, 150));
    }
    // Nine markers along the road: a post with a flame, the first near, the last at the gate.
    const Vec2 gate = centre[n];
    for (int k = 0; k < 9; ++k) {
        const float t = 0.06f + 0.94f * k / 8.0f;
        // Snaps the marker to a sampled road point: k = 0 gives t = 0.06 and point 2, k = 8 gives
        // point 40. The cap guards the index against rounding past the end.
        const int i = std::min(n, static_cast<int>(std::lround(t * n)));
        // Scale follows the road's width, from about 1.31 at the first marker to 0.18 at the last.
        const float s = (width[i] / 520.0f) * 1.25f + 0.12f;
        // Even markers stand left of the road and odd ones right. The last sits about 20 px left
        // of the gate's centre, inside the opening between its posts.
        const float side = (k % 2 ? 1.0f : -1.0f) * (width[i] * 0.5f + 40.0f * s);
        const Vec2 base{centre[i].x + side, centre[i].y};
        a.flat(Path::roundRect({base.x - 9 * s, base.y}, {base.x + 9 * s, base.y + 150 * s}, 4 * s), edge);
        const Vec2 f{base.x, base.y + 172 * s};
        a.fill(Path::circle(f, 44 * s), withAlpha(fire, 50));
        a.fill(Path::circle(f, 30 * s), withAlpha(fire, 80));
        a.shape(
            Path::polygon({{f.x - 16 * s, f.y - 14 * s}, {f.x, f.y + 34 * s}, {f.x + 16 * s, f.y - 14 * s}}),
            k == 8 ? UiPalette::paper : fire, shadeOf(fire, 0.7f), 0.2f);
    }
    // The gate on the horizon, lit from behind.
    for (int r = 5; r >= 1; --r)
        a.fill(Path::circle({gate.x, gate.y + 90}, 60.0f + 36.0f * r), withAlpha(fire, 22));
    const Color stone = dark ? Color{34, 22, 40, 255} : Color{92, 70, 60, 255};
    // The posts rise 10 px into the top beam, so no gap shows at the joints.
    Path gatePath = Path::roundRect({gate.x - 110, gate.y - 4}, {gate.x - 60, gate.y + 210}, 6);
    gatePath.append(Path::roundRect({gate.x + 60, gate.y - 4}, {gate.x + 110, gate.y + 210}, 6));
    gatePath.append(Path::roundRect({gate.x - 140, gate.y + 200}, {gate.x + 140, gate.y + 240}, 8));
    gatePath.append(Path::roundRect({gate.x - 120, gate.y + 170}, {gate.x + 120, gate.y + 186}, 4));
    a.shape(gatePath, stone, shadowTone(stone), 0.15f);
    a.render(px, pixelSpace(kTall));
    // Shading after the render darkens the road and the nearest markers along with the scenery,
    // unlike in menuPicture, where the figures are added later.
    edgeShade(px, Color{12, 8, 20, 255}, 0.35f, 0.55f);
    return px;
}

Pixmap standingPicture(int fighter) {
    // Headroom above the head for a glow or tall headgear, which the picture's edge would otherwise cut.
    Pixmap px(700, 1100);
    // Feet at row 1085 and a height of 900 put the top of the build at row 185.
    drawFighter(px, fighter, clipname::kIdle, 0.0f, 350, 1085, 900, true);
    return px;
}

}  // namespace

SpriteRef MenuArt::menuBackdrop() { return generated("menuBackdrop", menuPicture); }

SpriteRef MenuArt::cardBackdrop() { return generated("cardBackdrop", cardPicture); }

// Any variant other than 1 becomes 0 before the name is built, so at most two posters are ever
// cached.
SpriteRef MenuArt::campaignPoster(int variant) {
    const int v = variant == 1 ? 1 : 0;
    return generated("campaignPoster" + std::to_string(v), [v] { return posterPicture(v); });
}

// The index is corrected before it enters the name, so a bad one shares fighter 0's cached picture
// instead of adding another.
SpriteRef MenuArt::fighterStanding(int fighter) {
    if (fighter < 0 || fighter >= kFighterLookCount) {
        engine::debugLogOnce("standing-range",
                             "no fighter " + std::to_string(fighter) + " to draw; drawing 0");
        fighter = 0;
    }
    return generated("standing" + std::to_string(fighter), [fighter] { return standingPicture(fighter); });
}

// Each state needs its own name, since the cache looks pictures up by name alone.
SpriteRef MenuArt::switchPicture(bool on) {
    return drawnWhenShown(on ? "switchOn" : "switchOff", 300, 150, [on](VectorArt& a) {
        a.setOutline(UiPalette::outline, 5.0f * kArtUnitPx);
        const Color face = on ? UiPalette::healthPlayer : UiPalette::neutral;
        // Radius 63 is half the 126 px height, which rounds both ends into half circles.
        a.shape(Path::roundRect({10, 12}, {290, 138}, 63), face, shadowTone(face), 0.12f);
        const Vec2 knob{on ? 225.0f : 75.0f, 75.0f};
        a.shape(Path::circle(knob, 50), UiPalette::paper, shadowTone(UiPalette::paper), 0.16f);
        const Color mark = on ? shadeOf(UiPalette::healthPlayer, 0.7f) : UiPalette::danger;
        if (on) {
            // With y up, the stroke dips to the lower middle point and then rises to the right,
            // forming a tick.
            a.fill(Path::strokePolyline(
                       {{knob.x - 22, knob.y}, {knob.x - 6, knob.y - 18}, {knob.x + 24, knob.y + 20}}, 12),
                   mark);
        } else {
            a.fill(Path::capsule({knob.x - 18, knob.y - 18}, {knob.x + 18, knob.y + 18}, 6), mark);
            a.fill(Path::capsule({knob.x - 18, knob.y + 18}, {knob.x + 18, knob.y - 18}, 6), mark);
        }
    });
}

SpriteRef MenuArt::flag(bool japanese) {
    return drawnWhenShown(japanese ? "flagJapan" : "flagUsa", 180, 120, [japanese](VectorArt& a) {
        a.setOutline(UiPalette::outline, 4.0f * kArtUnitPx);
        const Path cloth = Path::roundRect({8, 8}, {172, 112}, 12);
        if (japanese) {
            a.flat(cloth, UiPalette::paper);
            a.fill(Path::circle({90, 60}, 30), Color{200, 24, 46, 255});
            return;
        }
        a.flat(cloth, UiPalette::paper);
        const Color red{190, 30, 50, 255};
        // Thirteen stripes share the 104 px of cloth, 8 px each; the even ones are red, from y 8
        // to 16 at the bottom up to 104 to 112 at the top. Clipping keeps them inside the rounded
        // corners.
        for (int s = 0; s < 13; s += 2) {
            const float y0 = 8 + 104.0f * s / 13.0f, y1 = 8 + 104.0f * (s + 1) / 13.0f;
            a.fillClipped(Path::roundRect({0, y0}, {180, y1}, 0), cloth, red);
        }
        const Color blue{40, 56, 120, 255};
        // Starts at y = 56, the lower edge of stripe 6, so the blue field covers the top seven
        // stripes and cuts none in half.
        a.fillClipped(Path::roundRect({0, 56}, {80, 120}, 0), cloth, blue);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 5; ++c)
                a.fill(Path::circle({18.0f + c * 13.0f + (r % 2) * 6.0f, 66.0f + r * 11.0f}, 2.6f),
                       UiPalette::paper);
    });
}

SpriteRef MenuArt::padlock() {
    return drawnWhenShown("padlock", 160, 160, [](VectorArt& a) {
        a.setOutline(UiPalette::outline, 5.0f * kArtUnitPx);
        const Color metal = UiPalette::neutral;
        std::vector<Vec2> shackle;
        for (int i = 0; i <= 16; ++i) {
            const float deg = 180.0f * i / 16.0f;
            shackle.push_back({80.0f + 34.0f * std::cos(deg * 3.14159265f / 180.0f),
                               100.0f + 36.0f * std::sin(deg * 3.14159265f / 180.0f)});
        }
        // Straight legs extend the half circle down to y = 90, 6 px below the top of the body. The
        // body is drawn afterwards and hides their ends.
        shackle.insert(shackle.begin(), {114, 90});
        shackle.push_back({46, 90});
        a.shape(Path::strokePolyline(shackle, 16), shadeOf(metal, 1.25f), shadowTone(metal), 0.15f);
        const Color body = UiPalette::gold;
        a.shape(Path::roundRect({28, 14}, {132, 96}, 16), body, shadowTone(body), 0.2f);
        a.fill(Path::circle({80, 64}, 12), UiPalette::outline);
        a.fill(Path::roundRect({74, 34}, {86, 62}, 5), UiPalette::outline);
    });
}

SpriteRef MenuArt::trophyIcon() {
    return drawnWhenShown("trophyIcon", 200, 200, [](VectorArt& a) {
        a.setOutline(UiPalette::outline, 5.0f * kArtUnitPx);
        const Color face = UiPalette::panel;
        a.shape(Path::circle({100, 100}, 92), face, shadowTone(face), 0.16f);
        const Color gold = UiPalette::gold;
        Path cup;
        cup.moveTo({62, 146})
            .lineTo({138, 146})
            .cubicTo({138, 104}, {122, 86}, {100, 84})
            .cubicTo({78, 86}, {62, 104}, {62, 146});
        cup.close();
        a.shape(cup, gold, shadowTone(gold), 0.2f);
        a.shape(Path::strokePolyline({{66, 136}, {44, 134}, {44, 112}, {66, 106}}, 9), gold, shadowTone(gold),
                0.2f);
        a.shape(Path::strokePolyline({{134, 136}, {156, 134}, {156, 112}, {134, 106}}, 9), gold,
                shadowTone(gold), 0.2f);
        // The stem overlaps the cup above and the foot below by 2 px each, so the pieces join
        // without a seam.
        a.shape(Path::roundRect({92, 60}, {108, 86}, 3), gold, shadowTone(gold), 0.2f);
        a.shape(Path::roundRect({68, 42}, {132, 62}, 6), shadeOf(gold, 0.8f), shadowTone(gold), 0.2f);
        a.fill(Path::ellipse({84, 124}, 6, 14), withAlpha(UiPalette::paper, 150));
    });
}

}  // namespace content
