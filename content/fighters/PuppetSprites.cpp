/*
 * Builds each body part of a fighter as vector art from its look (measurements, colours and
 * switches) and turns that art into pictures. partArt() picks the builder for a part, and from
 * there the art takes one of two routes. buildPuppetSprites() rasterizes all parts at once for
 * drawPuppet(), which blits them into a pixmap. puppetPartSprites() wraps the art in engine
 * sprites that rasterize later, kept in a mutex-guarded cache per look. Limb art starts at its
 * joint at (0, 0), hangs along -y and faces -x, so a change of origin or direction in a builder
 * shifts the part on the posed body.
 */
#include "content/fighters/PuppetSprites.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "content/raster/Blit.h"
#include "engine/SpriteSheet.h"

namespace content {

namespace {

using P = Path;

// Base and shadow tones for one part, worked out once so that the shapes of a part agree. The
// shoes and hair are included for all parts, even though a given builder reads only a few of the
// tones.
struct Palette {
    Color skin, skinShade, prim, primShade, sec, secShade, pants, pantsShade, shoes, shoesShade, hair, hairShade;
    Color line;
};

// Derives the tones from the look. With `back` set the six base colours are darkened first, and
// because the shadow tones are computed from the results, they darken along with them.
Palette palette(const PuppetLook& l, bool back) {
    // Back limbs sit a step darker so the front ones read in front.
    auto t = [back](Color c) { return back ? shadeOf(c, 0.8f) : c; };
    Palette p;
    p.skin = t(l.skin);
    p.prim = t(l.primary);
    p.sec = t(l.secondary);
    p.pants = t(l.pants);
    p.shoes = t(l.shoes);
    p.hair = t(l.hair);
    // Must follow the base colours above: shadowTone() reads the already stepped colour in `p`,
    // not the look, otherwise a back limb would pair a dark base with a front limb's shadow.
    p.skinShade = shadowTone(p.skin);
    p.primShade = shadowTone(p.prim);
    p.secShade = shadowTone(p.sec);
    p.pantsShade = shadowTone(p.pants);
    p.shoesShade = shadowTone(p.shoes);
    p.hairShade = shadowTone(p.hair);
    // The line colour is fixed and skips the back-limb step, so creases and seams have the same
    // ink on both sides of the body.
    p.line = Color{30, 22, 34, 255};
    return p;
}

// Garments whose sleeve runs over the elbow. upperArm() uses this for the sleeve length and
// forearm() to decide whether there is cloth below the elbow, so both halves of an arm must ask
// the same function.
bool sleevesFull(Garment g) {
    return g == Garment::Tunic || g == Garment::Suit || g == Garment::Jacket || g == Garment::Armor;
}
// Adds the garments that cover the upper arm without counting as full sleeves. Tank, Bare and Vest
// fail both tests and get bare arms; a Gi gets its own short piece in forearm(), and a Robe leaves
// the forearm uncovered.
bool sleevesUpper(Garment g) { return g == Garment::Gi || g == Garment::Robe || sleevesFull(g); }

// ---- limbs -------------------------------------------------------------------------------------------

VectorArt upperArm(const PuppetLook& l, bool back) {
    // Skin goes down first and the sleeve over it, so a sleeve that stops short shows skin instead
    // of a gap at the elbow.
    const Palette c = palette(l, back);
    const PuppetBuild& b = l.build;
    VectorArt a;
    // The arm tapers from shoulder to elbow. With the default armWidth of 0.105 the radii are
    // about 0.124 and 0.090, and the forearm starts at about 0.092, so the two parts meet at the
    // elbow with almost the same width.
    const float r0 = b.armWidth * 1.18f, r1 = b.armWidth * 0.86f;
    const P limb = P::capsule({0, 0}, {0, -b.upperArm}, r0, r1);
    if (sleevesUpper(l.garment)) {
        // Cloth has to be wider than the arm or the skin below would show along its edges; a robe
        // takes 1.25 for a loose sleeve, the others 1.08. Length differs too: with the default
        // 0.74 arm a full sleeve's axis ends at 0.74 and a Gi or Robe sleeve's at about 0.68.
        const float grow = l.garment == Garment::Robe ? 1.25f : 1.08f;
        a.shape(limb, c.skin, c.skinShade);
        a.shape(P::capsule({0, 0}, {0, -b.upperArm * (sleevesFull(l.garment) ? 1.0f : 0.92f)}, r0 * grow, r1 * grow),
                c.prim, c.primShade);
    } else {
        a.shape(limb, c.skin, c.skinShade);
        // A line for the biceps keeps bare arms from reading as tubes.
        a.line({{-r1 * 0.7f, -b.upperArm * 0.35f}, {-r1 * 0.3f, -b.upperArm * 0.6f}}, 0.012f, withAlpha(c.line, 110));
    }
    // Comes after the sleeve so that the pad lies on top of it. Armor uses the secondary colour to
    // set the pad off from its primary sleeve; other garments get pads in their primary colour.
    if (l.shoulderPads) {
        const P pad = P::ellipse({0.0f, -0.02f}, r0 * 1.6f, r0 * 1.15f, -8);
        a.shape(pad, l.garment == Garment::Armor ? c.sec : c.prim, l.garment == Garment::Armor ? c.secShade : c.primShade);
        a.line({{-r0 * 1.2f, -0.08f}, {r0 * 1.2f, -0.1f}}, 0.014f, withAlpha(c.line, 140));
    }
    return a;
}

VectorArt forearm(const PuppetLook& l, bool back) {
    const Palette c = palette(l, back);
    const PuppetBuild& b = l.build;
    VectorArt a;
    // Both ends are narrower than the upper arm's shoulder end, and the elbow radius (0.88 of
    // armWidth) is kept close to the 0.86 used there. Change the two factors together to keep the
    // elbow smooth.
    const float r0 = b.armWidth * 0.88f, r1 = b.armWidth * 0.66f;
    a.shape(P::capsule({0, 0}, {0, -b.forearm}, r0, r1), c.skin, c.skinShade);
    if (sleevesFull(l.garment)) {
        // Fraction of the forearm the sleeve covers. Armor stops at half because its guard fills
        // the stretch from 0.5 to 0.95; the others reach 0.85, where a narrow cuff from 0.76 to
        // 0.88 hides the sleeve end.
        const float len = l.garment == Garment::Armor ? 0.5f : 0.85f;
        a.shape(P::capsule({0, 0}, {0, -b.forearm * len}, r0 * 1.1f, r1 * 1.2f), c.prim, c.primShade);
        // Tunic and Armor get a cuff in the secondary colour, the remaining full sleeves a darker
        // tone of their own cloth. Both come from the palette, so a back arm's cuff is darkened as
        // well.
        const Color cuff = l.garment == Garment::Tunic || l.garment == Garment::Armor ? c.sec : shadeOf(c.prim, 0.8f);
        if (l.garment == Garment::Armor)
            a.shape(P::roundRect({-r1 * 1.25f, -b.forearm * 0.95f}, {r1 * 1.25f, -b.forearm * 0.5f}, 0.03f), cuff,
                    shadowTone(cuff));
        else
            a.shape(P::roundRect({-r1 * 1.3f, -b.forearm * 0.88f}, {r1 * 1.3f, -b.forearm * 0.76f}, 0.02f), cuff,
                    shadowTone(cuff));
    } else if (l.garment == Garment::Gi) {
        // The Gi sleeve continues from the upper arm for 0.45 of the forearm. It widens slightly
        // downwards, from 1.25 to 1.3 times the elbow radius, for an open sleeve mouth.
        a.shape(P::capsule({0, 0}, {0, -b.forearm * 0.45f}, r0 * 1.25f, r0 * 1.3f), c.prim, c.primShade);
    }
    // Outside the sleeve branches, so wraps go with every garment and are painted over a cuff
    // where they overlap. They start at 0.7 of the forearm and run 0.01 past the wrist to overlap
    // the hand.
    if (l.wraps) {
        a.shape(P::roundRect({-r1 * 1.15f, -b.forearm - 0.01f}, {r1 * 1.15f, -b.forearm * 0.7f}, 0.03f), c.sec, c.secShade);
        for (float y : {0.78f, 0.88f}) a.line({{-r1 * 1.1f, -b.forearm * y}, {r1 * 1.1f, -b.forearm * y - 0.03f}}, 0.01f, withAlpha(c.line, 150));
    }
    return a;
}

VectorArt hand(const PuppetLook& l, bool back) {
    const Palette c = palette(l, back);
    const float f = l.build.fist;
    VectorArt a;
    // Gloves replace the whole hand and return early, so they win when `gloves` and `wraps` are
    // both set. With the default fist of 0.11 the glove circle has a radius of about 0.16 and
    // reaches about 0.30 below the wrist, against 0.21 for a bare fist.
    if (l.gloves) {
        const Color g = c.prim;
        a.shape(P::roundRect({-f * 0.9f, -f * 0.5f}, {f * 0.9f, 0.05f}, 0.03f), c.sec, c.secShade);
        a.shape(P::circle({-f * 0.15f, -f * 1.25f}, f * 1.45f), g, shadowTone(g));
        a.fill(P::ellipse({-f * 0.7f, -f * 0.75f}, f * 0.35f, f * 0.22f, 30), withAlpha(shadeOf(g, 1.5f), 200));
        return a;
    }
    // A wrapped hand is the same fist with the secondary colour in place of skin, which matches
    // the wrap drawn on the forearm.
    const Color skin = l.wraps ? c.sec : c.skin;
    a.shape(P::roundRect({-f * 1.05f, -f * 1.9f}, {f * 0.95f, f * 0.1f}, f * 0.55f), skin, shadowTone(skin));
    a.line({{-f * 0.95f, -f * 1.0f}, {-f * 0.25f, -f * 0.95f}}, 0.012f, withAlpha(c.line, 170));  // thumb
    a.line({{-f * 0.1f, -f * 1.75f}, {-f * 0.1f, -f * 1.2f}}, 0.01f, withAlpha(c.line, 120));      // knuckles
    return a;
}

VectorArt thigh(const PuppetLook& l, bool back) {
    const Palette c = palette(l, back);
    const PuppetBuild& b = l.build;
    VectorArt a;
    const float r0 = b.legWidth, r1 = b.legWidth * 0.76f;
    // The capsule starts 0.04 above the hip joint so that the leg still overlaps the pelvis when
    // the thigh swings. The knee radius, 0.76 of legWidth, sits next to the shin's 0.78 to keep
    // the knee even.
    a.shape(P::capsule({0, 0.04f}, {0, -b.thigh}, r0, r1), c.skin, c.skinShade);
    if (l.longPants || true) {
        // Long trousers run the full thigh; shorts stop at 0.45 of it, about 0.44 units with the
        // default 0.98 thigh. Shorts are also widened by 1.15 at the lower end so the leg opening
        // stands off the skin.
        const float len = l.longPants ? 1.0f : 0.45f;
        const float grow = l.garment == Garment::Gi || l.garment == Garment::Robe ? 1.12f : 1.03f;
        a.shape(P::capsule({0, 0.04f}, {0, -b.thigh * len}, r0 * grow, r1 * grow * (l.longPants ? 1.0f : 1.15f)), c.pants,
                c.pantsShade);
        // The trim band spans 0.4 to 0.5 of the thigh, on both sides of the 0.45 where the shorts'
        // axis ends. If the shorts' length changes, these two numbers have to move with it.
        if (!l.longPants) a.shape(P::roundRect({-r0 * 1.12f, -b.thigh * 0.5f}, {r0 * 1.12f, -b.thigh * 0.4f}, 0.02f), c.sec, c.secShade);
    }
    return a;
}

VectorArt shin(const PuppetLook& l, bool back) {
    const Palette c = palette(l, back);
    const PuppetBuild& b = l.build;
    VectorArt a;
    const float r0 = b.legWidth * 0.78f, r1 = b.legWidth * 0.55f;
    a.shape(P::capsule({0, 0}, {0, -b.shin}, r0, r1), c.skin, c.skinShade);
    // Without long trousers the shin stays bare skin, since shorts end on the thigh part.
    if (l.longPants) {
        // Loose cloth flares towards the ankle, while other garments get a capsule that follows
        // the leg. The flare is a polygon with a flat top edge, so a circle at the knee is
        // appended to round it off where the thigh meets it.
        const bool loose = l.garment == Garment::Gi || l.garment == Garment::Robe || l.garment == Garment::Tunic;
        if (loose)
            a.shape(P::polygon({{-r0 * 1.1f, 0.02f}, {r0 * 1.1f, 0.02f}, {r1 * 1.7f, -b.shin * 0.9f}, {-r1 * 1.8f, -b.shin * 0.9f}})
                        .append(P::circle({r0 * 0.0f, 0.0f}, r0 * 1.1f)),
                    c.pants, c.pantsShade);
        else
            a.shape(P::capsule({0, 0}, {0, -b.shin * 0.95f}, r0 * 1.04f, r1 * 1.1f), c.pants, c.pantsShade);
    }
    // Painted after the trousers so the boot shaft lies over them. This draws only the shaft, down
    // to 0.04 below the ankle joint; the foot itself is coloured by `bareFeet` in foot(), so a
    // look with boots needs `bareFeet` off to get a shoe under the shaft.
    if (l.boots) {
        a.shape(P::polygon({{-r1 * 1.35f, -b.shin * 0.42f}, {r1 * 1.35f, -b.shin * 0.45f}, {r1 * 1.3f, -b.shin - 0.04f},
                            {-r1 * 1.3f, -b.shin - 0.04f}}),
                c.shoes, c.shoesShade);
        a.line({{-r1 * 1.3f, -b.shin * 0.5f}, {r1 * 1.3f, -b.shin * 0.53f}}, 0.012f, withAlpha(shadeOf(c.shoes, 1.6f), 200));
    }
    return a;
}

VectorArt foot(const PuppetLook& l, bool back) {
    const Palette c = palette(l, back);
    const PuppetBuild& b = l.build;
    VectorArt a;
    // The origin is the ankle joint and the sole lies at -ankle, which is why
    // PuppetBuild::hipHeight() adds the ankle to thigh and shin. By default the sole spans x from
    // -0.27 to 0.09, which is the footLength of 0.36; changing the heel means changing the 0.09 in
    // `toe` too.
    const float h = b.ankle, toe = -(b.footLength - 0.09f), heel = 0.09f;
    P p;
    p.moveTo({heel, -h}).lineTo({toe + 0.03f, -h}).quadTo({toe - 0.03f, -h}, {toe - 0.02f, -h + 0.04f});
    p.quadTo({toe + 0.02f, -h + 0.085f}, {toe * 0.4f, -h + 0.11f}).quadTo({-0.02f, 0.06f}, {0.06f, 0.04f});
    p.quadTo({heel + 0.03f, -0.02f}, {heel, -h}).close();
    const Color col = l.bareFeet ? c.skin : c.shoes;
    a.shape(p, col, shadowTone(col));
    // A strip along the sole, darker on light shoes and lighter on dark ones so that it stays
    // visible. The test reads the look's own shoe colour, not the stepped one, so front and back
    // foot choose the same branch.
    if (!l.bareFeet) a.fill(P::roundRect({toe - 0.01f, -h - 0.0f}, {heel, -h + 0.025f}, 0.012f), shadeOf(col, l.shoes.r > 200 ? 0.8f : 1.7f));
    return a;
}

// ---- body ----------------------------------------------------------------------------------------------

VectorArt pelvis(const PuppetLook& l) {
    // Pelvis, torso and head exist once each and take the front tones, so `back` is false here.
    const Palette c = palette(l, false);
    const PuppetBuild& b = l.build;
    VectorArt a;
    const float w = b.hipWidth;
    P p;
    // The top edge rises 0.04 above pelvisHeight and the bottom drops to -0.16 below the hip line,
    // which leaves overlap with the torso above and the thighs below when the body bends.
    p.moveTo({-w * 0.95f, b.pelvisHeight + 0.04f}).lineTo({w * 0.9f, b.pelvisHeight + 0.04f});
    p.quadTo({w * 1.15f, 0.0f}, {w * 0.7f, -0.16f}).lineTo({-w * 0.75f, -0.16f}).quadTo({-w * 1.15f, 0.0f}, {-w * 0.95f, b.pelvisHeight + 0.04f});
    a.shape(p, c.pants, c.pantsShade);
    if (!l.longPants) a.line({{-w * 0.6f, -0.12f}, {-w * 0.1f, 0.05f}}, 0.012f, withAlpha(c.line, 120));
    return a;
}

/// The torso silhouette from the waist (0, 0) to the neck (0, torsoLength), chest at -x.
P torsoShape(const PuppetBuild& b, float hem) {
    // `hem` is the y of the lower edge and is normally negative, so the garment hangs below the
    // waist: -0.05 for a bare torso, -0.36 for a robe. The outline runs up the back at +x, across
    // the neck and down the chest.
    const float tl = b.torsoLength, sw = b.shoulderWidth, cw = b.chestWidth, ww = b.waistWidth;
    P p;
    p.moveTo({ww * 1.02f, hem});
    p.cubicTo({ww * 1.1f, tl * 0.35f}, {sw * 1.0f, tl * 0.6f}, {sw * 0.92f, tl - 0.12f});
    p.quadTo({sw * 0.85f, tl + 0.02f}, {0.1f, tl + 0.03f});
    p.lineTo({-0.1f, tl + 0.02f});
    p.quadTo({-sw * 0.9f, tl}, {-cw * 1.05f, tl * 0.78f});
    p.cubicTo({-cw * 1.2f, tl * 0.55f}, {-ww * 1.0f, tl * 0.42f}, {-ww * 1.0f, tl * 0.22f});
    p.lineTo({-ww * 1.08f, hem});
    p.close();
    return p;
}

// Paints the waist piece into the torso's own art, so it moves with the torso. A sash takes
// precedence and returns before the belt is considered. `y` is the middle of the band, which lets
// garments set it a little higher. Tank, Jacket and Armor never call this, so `belt` and `sash`
// change nothing on them.
void belt(VectorArt& a, const PuppetLook& l, const Palette& c, float y) {
    // Slightly wider than the torso's hem (1.12 against 1.08 of the waist width), so the band
    // wraps past the silhouette instead of ending inside it.
    const float ww = l.build.waistWidth * 1.12f;
    if (l.sash) {
        a.shape(P::roundRect({-ww, y - 0.07f}, {ww, y + 0.07f}, 0.03f), c.sec, c.secShade);
        a.shape(P::polygon({{-ww * 0.7f, y - 0.02f}, {-ww * 0.35f, y - 0.02f}, {-ww * 0.2f, y - 0.42f}, {-ww * 0.6f, y - 0.36f}}), c.sec, c.secShade);
        return;
    }
    if (!l.belt) return;
    // A Gi belt has a fixed dark colour whatever the look's secondary is; other garments use the
    // secondary colour. The Gi also gets two hanging tails and a knot, the others a buckle.
    const Color beltColour = l.garment == Garment::Gi ? Color{30, 26, 28, 255} : c.sec;
    a.shape(P::roundRect({-ww, y - 0.045f}, {ww, y + 0.045f}, 0.02f), beltColour, shadowTone(beltColour));
    if (l.garment == Garment::Gi) {
        a.shape(P::polygon({{-ww * 0.8f, y}, {-ww * 0.55f, y}, {-ww * 0.5f, y - 0.3f}, {-ww * 0.72f, y - 0.28f}}), beltColour,
                shadowTone(beltColour));
        a.shape(P::polygon({{-ww * 0.7f, y}, {-ww * 0.45f, y}, {-ww * 0.25f, y - 0.26f}, {-ww * 0.45f, y - 0.3f}}), beltColour,
                shadowTone(beltColour));
        // The knot comes last so that it covers the upper ends of both tails.
        a.shape(P::circle({-ww * 0.65f, y}, 0.055f), beltColour, shadowTone(beltColour));
    } else {
        a.shape(P::roundRect({-ww * 0.95f, y - 0.06f}, {-ww * 0.55f, y + 0.06f}, 0.015f), Color{210, 190, 120, 255},
                Color{160, 130, 70, 255});
    }
}

VectorArt torso(const PuppetLook& l) {
    const Palette c = palette(l, false);
    const PuppetBuild& b = l.build;
    const float tl = b.torsoLength, cw = b.chestWidth;
    VectorArt a;
    const Color dim = withAlpha(c.line, 120);
    // Most cases paint the silhouette first and then lay details over it with fillClipped().
    // Because those are cut to the silhouette, their coordinates may run well past the body. There
    // is no default, so a new Garment needs its own case or the torso comes out empty.
    switch (l.garment) {
        case Garment::Gi: {
            const P s = torsoShape(b, -0.24f);
            a.shape(s, c.prim, c.primShade);
            // The open collar is a skin-coloured triangle on the primary cloth; the lapel line
            // that follows must be drawn after it, as it runs along the triangle's edge.
            a.fillClipped(P::polygon({{-0.1f, tl + 0.05f}, {0.12f, tl + 0.05f}, {-cw * 0.55f, tl * 0.5f}}), s, c.skin);
            a.line({{0.1f, tl}, {-cw * 0.55f, tl * 0.5f}, {-cw * 0.85f, tl * 0.3f}}, 0.028f, shadeOf(c.prim, 0.6f));
            belt(a, l, c, 0.0f);
            break;
        }
        case Garment::Tunic: {
            const P s = torsoShape(b, -0.32f);
            a.shape(s, c.prim, c.primShade);
            a.fillClipped(P::roundRect({-0.3f, -0.4f}, {0.4f, -0.24f}, 0.0f), s, c.sec);
            a.shape(P::roundRect({-0.11f, tl - 0.04f}, {0.1f, tl + 0.07f}, 0.03f), c.sec, c.secShade);
            for (int i = 0; i < 3; ++i) {
                // Three chest bars spaced 0.17 of the torso length apart: with the default 1.05
                // they sit at about 0.76, 0.58 and 0.40.
                const float y = tl * (0.72f - 0.17f * i);
                a.line({{-cw * 1.0f, y}, {-cw * 0.6f, y + 0.01f}}, 0.03f, c.sec);
            }
            belt(a, l, c, 0.02f);
            break;
        }
        case Garment::Tank: {
            const P s = torsoShape(b, -0.05f);
            // The tank works the other way round: the body is painted as skin and the top is laid
            // over it, which leaves the shoulders and upper chest bare.
            a.shape(s, c.skin, c.skinShade);
            P top;
            top.moveTo({-cw * 1.3f, tl * 0.72f}).quadTo({-cw * 0.4f, tl * 0.85f}, {-0.02f, tl * 0.9f}).lineTo({0.2f, tl + 0.1f})
                .lineTo({0.5f, tl + 0.1f}).lineTo({0.5f, -0.1f}).lineTo({-0.5f, -0.1f}).close();
            a.fillClipped(top, s, c.prim);
            // The same outline moved 0.42 towards the back and filled with the shadow tone leaves
            // the front lit and shades only the rear strip. It must come after the primary fill.
            a.fillClipped(top.translated({0.42f, 0.0f}), s, c.primShade);
            a.line({{-cw * 1.05f, tl * 0.74f}, {-cw * 0.35f, tl * 0.84f}, {-0.02f, tl * 0.9f}, {0.18f, tl + 0.03f}}, 0.018f, dim);
            a.fillClipped(P::roundRect({-0.5f, -0.1f}, {0.5f, 0.07f}, 0), s, c.sec);
            break;
        }
        case Garment::Bare:
        case Garment::Vest: {
            // Bare and Vest share the skin torso with its chest and stomach lines; the vest then
            // covers part of it.
            const P s = torsoShape(b, -0.05f);
            a.shape(s, c.skin, c.skinShade);
            a.line({{-cw * 1.05f, tl * 0.6f}, {-cw * 0.55f, tl * 0.56f}, {-cw * 0.15f, tl * 0.66f}}, 0.016f, dim);
            for (int i = 0; i < 3; ++i)
                a.line({{-cw * 0.9f, tl * (0.42f - 0.1f * i)}, {-cw * 0.55f, tl * (0.43f - 0.1f * i)}}, 0.012f, withAlpha(c.line, 80));
            if (l.garment == Garment::Vest) {
                // Two separate panels, back and front, leave a strip of chest visible between
                // them. The lines that follow retrace the facing edges of both panels, so they
                // have to move with the polygon points.
                a.fillClipped(P::polygon({{-0.05f, tl + 0.1f}, {0.6f, tl + 0.1f}, {0.6f, -0.1f}, {-0.02f, -0.1f}, {-0.1f, tl * 0.4f}}), s, c.prim);
                a.fillClipped(P::polygon({{-0.12f, tl + 0.1f}, {-0.3f, tl + 0.1f}, {-cw * 1.0f, tl * 0.5f}, {-cw * 0.9f, -0.1f},
                                          {-cw * 0.5f, -0.1f}, {-cw * 0.45f, tl * 0.45f}}),
                              s, c.prim);
                a.line({{-0.12f, tl + 0.02f}, {-cw * 0.45f, tl * 0.45f}, {-cw * 0.5f, -0.05f}}, 0.02f, shadeOf(c.prim, 0.55f));
                a.line({{-0.05f, tl + 0.03f}, {-0.1f, tl * 0.4f}, {-0.02f, -0.05f}}, 0.02f, shadeOf(c.prim, 0.55f));
                for (float y : {0.55f, 0.35f}) a.fill(P::circle({-cw * 0.5f, tl * y}, 0.022f), c.sec);
            }
            belt(a, l, c, 0.0f);
            break;
        }
        case Garment::Robe: {
            const P s = torsoShape(b, -0.36f);
            a.shape(s, c.prim, c.primShade);
            a.fillClipped(P::polygon({{-0.15f, tl + 0.1f}, {-0.6f, tl + 0.1f}, {-0.6f, tl * 0.45f}}), s, c.skin);
            // The collar band starts on the edge of the skin opening and overlaps it, so it is
            // painted after the skin.
            a.fillClipped(P::polygon({{-0.6f, tl * 0.45f}, {-0.15f, tl + 0.1f}, {0.05f, tl + 0.1f}, {-0.6f, tl * 0.3f}}), s, c.sec);
            a.line({{0.05f, tl + 0.05f}, {-0.6f, tl * 0.3f}}, 0.016f, dim);
            belt(a, l, c, 0.02f);
            break;
        }
        case Garment::Suit: {
            const P s = torsoShape(b, -0.14f);
            a.shape(s, c.prim, c.primShade);
            a.fillClipped(P::polygon({{0.3f, tl + 0.1f}, {0.45f, tl + 0.1f}, {-0.3f, 0.05f}, {-0.45f, 0.05f}}), s, c.sec);
            a.line({{-0.1f, tl + 0.01f}, {-cw * 0.9f, tl * 0.72f}}, 0.02f, shadeOf(c.prim, 0.6f));
            a.fillClipped(P::roundRect({-cw * 0.95f, tl * 0.35f}, {-cw * 0.45f, tl * 0.5f}, 0.02f), s, shadeOf(c.prim, 0.75f));
            belt(a, l, c, 0.0f);
            // A waistband drawn on every suit without a sash, even when `belt` is off. It is
            // skipped for a sash because it would be painted across the sash's own band.
            if (!l.sash) a.shape(P::roundRect({-0.3f, -0.05f}, {0.3f, 0.05f}, 0.02f), c.sec, c.secShade);
            break;
        }
        case Garment::Jacket: {
            const P s = torsoShape(b, -0.2f);
            a.shape(s, c.prim, c.primShade);
            a.fillClipped(P::polygon({{-0.12f, tl + 0.1f}, {-0.6f, tl + 0.1f}, {-0.6f, -0.3f}, {-cw * 0.6f, -0.3f}, {-cw * 0.55f, tl * 0.5f}}), s, c.sec);
            a.line({{-0.1f, tl}, {-cw * 0.55f, tl * 0.5f}, {-cw * 0.6f, -0.2f}}, 0.024f, shadeOf(c.prim, 0.55f));
            a.shape(P::polygon({{-0.08f, tl + 0.03f}, {0.22f, tl + 0.06f}, {0.05f, tl * 0.8f}, {-cw * 0.35f, tl * 0.7f}}), shadeOf(c.prim, 0.8f),
                    shadeOf(c.prim, 0.65f));
            for (float y : {0.3f, 0.15f}) a.line({{-cw * 0.2f, tl * y}, {cw * 0.3f, tl * y + 0.02f}}, 0.014f, dim);
            break;
        }
        case Garment::Armor: {
            const P s = torsoShape(b, -0.16f);
            // Armor starts from a body in the trouser colour, and the breastplate covers only its
            // upper part, so the cloth shows below and around the plate.
            a.shape(s, c.pants, c.pantsShade);
            P plate;
            plate.moveTo({0.1f, tl - 0.02f}).lineTo({-0.08f, tl - 0.02f}).quadTo({-cw * 1.3f, tl * 0.9f}, {-cw * 1.15f, tl * 0.5f});
            plate.quadTo({-cw * 1.0f, tl * 0.2f}, {-cw * 0.3f, tl * 0.12f}).lineTo({b.shoulderWidth * 0.9f, tl * 0.16f}).close();
            // Three fills whose order matters: the plate, then a copy moved back and down in the
            // shadow tone, then the plate colour again, clipped to the plate itself. The last one
            // repaints most of the inside, so the shadow remains mainly on the cloth behind the
            // plate.
            a.fillClipped(plate, s, c.prim);
            a.fillClipped(plate.translated({0.12f, -0.05f}), s, shadowTone(c.prim));
            a.fillClipped(plate.translated({0.02f, 0.02f}), plate, c.prim);
            a.line({{-0.08f, tl - 0.04f}, {-cw * 1.1f, tl * 0.72f}, {-cw * 1.02f, tl * 0.3f}, {-cw * 0.3f, tl * 0.14f},
                    {b.shoulderWidth, tl * 0.16f}},
                   0.03f, c.sec);
            for (float y : {0.6f, 0.4f}) a.fill(P::circle({-cw * 0.7f, tl * y}, 0.026f), c.sec);
            a.shape(P::roundRect({-b.waistWidth * 1.15f, -0.06f}, {b.waistWidth * 1.15f, 0.06f}, 0.02f), c.sec, c.secShade);
            break;
        }
    }
    return a;
}

// ---- head ----------------------------------------------------------------------------------------------

struct HeadFrame {
    Vec2 c;        // centre of the head
    float rx, ry;  // cranium radii
};

HeadFrame headFrame(const PuppetBuild& b) { return {{-0.02f, b.neck + b.headHeight * 0.5f}, b.headWidth * 0.5f, b.headHeight * 0.46f}; }

P headShape(const PuppetBuild& b) {
    const HeadFrame h = headFrame(b);
    const Vec2 c = h.c;
    // The cranium ellipse is shifted by (0.02, 0.04) from the frame's centre. hairFront() and
    // headgear() add the same offset to sit on the skull, so the three have to change together.
    P p = P::ellipse(c + Vec2{0.02f, 0.04f}, h.rx, h.ry * 0.96f);
    P jaw;
    jaw.moveTo(c + Vec2{h.rx * 0.75f, -0.02f}).quadTo(c + Vec2{h.rx * 0.55f, -h.ry * 0.8f}, c + Vec2{-h.rx * 0.35f, -h.ry * 1.08f});
    jaw.quadTo(c + Vec2{-h.rx * 0.85f, -h.ry * 1.05f}, c + Vec2{-h.rx * 0.95f, -h.ry * 0.55f});
    jaw.lineTo(c + Vec2{-h.rx * 1.02f, -h.ry * 0.1f}).lineTo(c + Vec2{-h.rx * 0.9f, h.ry * 0.3f}).lineTo(c + Vec2{h.rx * 0.4f, h.ry * 0.2f}).close();
    // Cranium, jaw and nose are joined into a single path, so one shape() call colours them as a
    // whole, and head() can use the same path to clip the mask.
    p.append(jaw);
    // Nose on the front edge.
    p.append(P::polygon({c + Vec2{-h.rx * 0.92f, -h.ry * 0.05f}, c + Vec2{-h.rx * 1.16f, -h.ry * 0.36f},
                         c + Vec2{-h.rx * 0.9f, -h.ry * 0.42f}}));
    return p.oriented();
}

// Hair that hangs behind the head, towards +x. head() calls it before painting anything else and
// whatever the headgear is, so a ponytail or braid still shows behind a hood. Bald, Short, Spiky
// and Mohawk add nothing here.
void hairBack(VectorArt& a, const PuppetLook& l, const Palette& c, const HeadFrame& h) {
    const Vec2 k = h.c;
    switch (l.hairStyle) {
        case HairStyle::Ponytail: {
            P t;
            t.moveTo(k + Vec2{h.rx * 0.6f, h.ry * 0.6f}).cubicTo(k + Vec2{h.rx * 1.9f, h.ry * 0.5f}, k + Vec2{h.rx * 1.8f, -h.ry * 1.2f},
                                                                 k + Vec2{h.rx * 2.2f, -h.ry * 1.9f});
            t.cubicTo(k + Vec2{h.rx * 1.2f, -h.ry * 1.2f}, k + Vec2{h.rx * 1.4f, -h.ry * 0.2f}, k + Vec2{h.rx * 0.7f, h.ry * 0.05f}).close();
            a.shape(t, c.hair, c.hairShade);
            break;
        }
        case HairStyle::Long:
        case HairStyle::Bangs: {
            P t;
            t.moveTo(k + Vec2{-h.rx * 0.2f, h.ry * 0.9f}).cubicTo(k + Vec2{h.rx * 1.5f, h.ry * 1.2f}, k + Vec2{h.rx * 1.5f, -h.ry * 1.0f},
                                                                  k + Vec2{h.rx * 1.35f, -h.ry * 2.3f});
            t.lineTo(k + Vec2{h.rx * 0.3f, -h.ry * 2.1f}).quadTo(k + Vec2{h.rx * 0.5f, -h.ry * 1.0f}, k + Vec2{h.rx * 0.2f, -h.ry * 0.4f}).close();
            a.shape(t, c.hair, c.hairShade);
            break;
        }
        case HairStyle::Braid: {
            for (int i = 0; i < 5; ++i) {
                // Braid links step 0.42 ry down while each is about 0.52 ry tall, so neighbours
                // overlap without gaps. The last centre lies 1.88 ry below the head's centre, and
                // the tie at 2.3 ry closes the end.
                const Vec2 p = k + Vec2{h.rx * (1.0f + 0.08f * i), -h.ry * (0.2f + 0.42f * i)};
                a.shape(P::ellipse(p, h.rx * 0.24f, h.ry * 0.26f, 15), c.hair, c.hairShade);
            }
            a.shape(P::circle(k + Vec2{h.rx * 1.4f, -h.ry * 2.3f}, h.rx * 0.12f), l.secondary, shadowTone(l.secondary));
            break;
        }
        case HairStyle::Buns: {
            for (Vec2 o : {Vec2{h.rx * 0.85f, h.ry * 0.85f}, Vec2{-h.rx * 0.2f, h.ry * 1.15f}})
                a.shape(P::circle(k + o, h.rx * 0.42f), c.hair, c.hairShade);
            break;
        }
        default:
            break;
    }
}

void hairFront(VectorArt& a, const PuppetLook& l, const Palette& c, const HeadFrame& h) {
    const Vec2 k = h.c + Vec2{0.02f, 0.04f};
    // A bald head has no cap, only a pale translucent highlight on the skull.
    if (l.hairStyle == HairStyle::Bald) {
        a.fill(P::ellipse(k + Vec2{-h.rx * 0.3f, h.ry * 0.6f}, h.rx * 0.3f, h.ry * 0.14f, 20), withAlpha(shadeOf(l.skin, 1.35f), 160));
        return;
    }
    const float top = h.ry * (l.hairStyle == HairStyle::Spiky ? 1.12f : 1.06f);
    P cap;
    cap.moveTo(k + Vec2{-h.rx * 0.95f, h.ry * 0.25f});
    cap.cubicTo(k + Vec2{-h.rx * 1.05f, top * 1.1f}, k + Vec2{h.rx * 0.9f, top * 1.2f}, k + Vec2{h.rx * 1.06f, h.ry * 0.1f});
    cap.quadTo(k + Vec2{h.rx * 1.05f, -h.ry * 0.45f}, k + Vec2{h.rx * 0.75f, -h.ry * 0.7f});
    cap.quadTo(k + Vec2{h.rx * 0.35f, -h.ry * 0.1f}, k + Vec2{h.rx * 0.45f, h.ry * 0.2f});
    cap.quadTo(k + Vec2{-h.rx * 0.2f, h.ry * 0.55f}, k + Vec2{-h.rx * 0.95f, h.ry * 0.25f}).close();
    // The mohawk returns before the normal cap is painted. It draws the fin in hair colour and
    // reuses the cap outline only as a thin dark tint on the skin, clipped to the skull.
    if (l.hairStyle == HairStyle::Mohawk) {
        P fin;
        fin.moveTo(k + Vec2{-h.rx * 0.7f, h.ry * 0.7f}).quadTo(k + Vec2{-h.rx * 0.5f, h.ry * 1.9f}, k + Vec2{h.rx * 0.3f, h.ry * 1.75f});
        fin.quadTo(k + Vec2{h.rx * 1.2f, h.ry * 1.4f}, k + Vec2{h.rx * 1.1f, h.ry * 0.1f}).lineTo(k + Vec2{h.rx * 0.2f, h.ry * 0.8f}).close();
        a.shape(fin, c.hair, c.hairShade);
        a.fillClipped(cap, P::ellipse(k, h.rx, h.ry), withAlpha(shadeOf(l.skin, 0.7f), 90));  // shaved sides
        return;
    }
    if (l.hairStyle == HairStyle::Spiky) {
        for (int i = 0; i < 5; ++i) {
            // Five spikes at 150, 120, 90, 60 and 30 degrees, from the forehead over the crown to
            // the back. The tips use an angle 0.25 radians smaller than the bases, which sweeps
            // them backwards.
            const float ang = engine::degToRad(150.0f - 30.0f * i);
            const Vec2 base = k + Vec2{std::cos(ang) * h.rx * 0.8f, std::sin(ang) * h.ry * 0.8f};
            const Vec2 tip = k + Vec2{std::cos(ang - 0.25f) * h.rx * 1.55f + 0.05f, std::sin(ang - 0.25f) * h.ry * 1.5f};
            // Spikes are appended to the cap rather than painted one by one, so hair and spikes
            // get their colour and shading in one go.
            cap.append(P::polygon({base + Vec2{-0.06f, 0.0f}, tip, base + Vec2{0.06f, -0.02f}}).oriented());
        }
    }
    a.shape(cap.oriented(), c.hair, c.hairShade);
    if (l.hairStyle == HairStyle::Bangs)
        a.shape(P::polygon({k + Vec2{-h.rx * 1.0f, h.ry * 0.3f}, k + Vec2{-h.rx * 0.6f, h.ry * 0.95f}, k + Vec2{h.rx * 0.1f, h.ry * 0.9f},
                            k + Vec2{-h.rx * 0.35f, h.ry * 0.35f}, k + Vec2{-h.rx * 0.7f, h.ry * 0.0f}}),
                c.hair, c.hairShade);
}

// Painted over skull and front hair but before the face, so eyes and brows end up on top of hoods
// and helmets. Headgear::None leaves the art unchanged.
void headgear(VectorArt& a, const PuppetLook& l, const Palette& c, const HeadFrame& h) {
    const Vec2 k = h.c + Vec2{0.02f, 0.04f};
    switch (l.headgear) {
        case Headgear::Headband: {
            P band;
            band.moveTo(k + Vec2{-h.rx * 1.0f, h.ry * 0.32f}).quadTo(k + Vec2{0, h.ry * 0.55f}, k + Vec2{h.rx * 1.02f, h.ry * 0.35f});
            band.lineTo(k + Vec2{h.rx * 1.0f, h.ry * 0.12f}).quadTo(k + Vec2{0, h.ry * 0.32f}, k + Vec2{-h.rx * 1.0f, h.ry * 0.1f}).close();
            a.shape(band, c.sec, c.secShade);
            a.shape(P::polygon({k + Vec2{h.rx * 0.9f, h.ry * 0.3f}, k + Vec2{h.rx * 2.0f, h.ry * 0.1f}, k + Vec2{h.rx * 2.1f, -h.ry * 0.2f},
                                k + Vec2{h.rx * 0.95f, h.ry * 0.15f}}),
                    c.sec, c.secShade);
            a.shape(P::polygon({k + Vec2{h.rx * 0.9f, h.ry * 0.2f}, k + Vec2{h.rx * 1.7f, -h.ry * 0.4f}, k + Vec2{h.rx * 1.6f, -h.ry * 0.65f},
                                k + Vec2{h.rx * 0.85f, h.ry * 0.05f}}),
                    c.sec, c.secShade);
            break;
        }
        case Headgear::Hood: {
            P hood = P::ellipse(k + Vec2{0.03f, 0.0f}, h.rx * 1.12f, h.ry * 1.12f);
            hood.append(P::polygon({k + Vec2{h.rx * 1.1f, 0}, k + Vec2{h.rx * 0.9f, -h.ry * 1.5f}, k + Vec2{-h.rx * 0.6f, -h.ry * 1.3f},
                                    k + Vec2{-h.rx * 1.05f, -h.ry * 0.3f}}));
            a.shape(hood.oriented(), c.prim, c.primShade);
            // The hood covers the face with cloth, so an opening is painted back on in skin
            // colour; it has to follow the hood.
            a.shape(P::roundRect(k + Vec2{-h.rx * 1.12f, -h.ry * 0.02f}, k + Vec2{h.rx * 0.15f, h.ry * 0.36f}, h.ry * 0.16f), l.skin,
                    shadowTone(l.skin));
            break;
        }
        case Headgear::Helmet: {
            P dome;
            dome.moveTo(k + Vec2{-h.rx * 1.08f, h.ry * 0.15f}).cubicTo(k + Vec2{-h.rx * 1.1f, h.ry * 1.5f}, k + Vec2{h.rx * 1.15f, h.ry * 1.5f},
                                                                      k + Vec2{h.rx * 1.12f, h.ry * 0.1f}).close();
            const Color steel{150, 156, 170, 255};
            a.shape(dome, steel, shadowTone(steel));
            // The brim comes after the dome to hide its lower edge, and the nose guard after the
            // brim. Steel and horn are fixed colours; only the brim follows the look's primary.
            a.shape(P::roundRect(k + Vec2{-h.rx * 1.15f, h.ry * 0.05f}, k + Vec2{h.rx * 1.15f, h.ry * 0.28f}, 0.03f), c.prim, c.primShade);
            a.shape(P::roundRect(k + Vec2{-h.rx * 0.98f, -h.ry * 0.4f}, k + Vec2{-h.rx * 0.82f, h.ry * 0.2f}, 0.02f), steel, shadowTone(steel));
            const Color horn{240, 228, 200, 255};
            P hn;
            hn.moveTo(k + Vec2{h.rx * 0.3f, h.ry * 0.9f}).quadTo(k + Vec2{h.rx * 1.0f, h.ry * 2.2f}, k + Vec2{h.rx * 0.1f, h.ry * 2.5f});
            hn.quadTo(k + Vec2{h.rx * 0.6f, h.ry * 1.8f}, k + Vec2{-h.rx * 0.1f, h.ry * 1.0f}).close();
            a.shape(hn, horn, shadowTone(horn));
            break;
        }
        case Headgear::Turban: {
            P t = P::ellipse(k + Vec2{0.02f, h.ry * 0.38f}, h.rx * 1.18f, h.ry * 0.8f);
            a.shape(t, c.sec, c.secShade);
            for (int i = 0; i < 3; ++i)
                a.line({k + Vec2{-h.rx * 1.0f, h.ry * (0.2f + 0.3f * i)}, k + Vec2{h.rx * 0.2f, h.ry * (0.6f + 0.3f * i)},
                        k + Vec2{h.rx * 1.05f, h.ry * (0.3f + 0.25f * i)}},
                       0.016f, withAlpha(shadeOf(c.sec, 0.5f), 160));
            a.shape(P::circle(k + Vec2{-h.rx * 0.55f, h.ry * 0.62f}, h.rx * 0.14f), Color{240, 200, 60, 255}, Color{190, 140, 30, 255});
            break;
        }
        case Headgear::Beret: {
            a.shape(P::ellipse(k + Vec2{h.rx * 0.15f, h.ry * 0.78f}, h.rx * 1.2f, h.ry * 0.4f, -12), c.prim, c.primShade);
            a.shape(P::roundRect(k + Vec2{-h.rx * 0.98f, h.ry * 0.36f}, k + Vec2{h.rx * 1.05f, h.ry * 0.52f}, 0.02f), shadeOf(c.prim, 0.7f),
                    shadeOf(c.prim, 0.55f));
            a.shape(P::circle(k + Vec2{-h.rx * 0.45f, h.ry * 0.62f}, h.rx * 0.13f), c.sec, c.secShade);
            break;
        }
        case Headgear::Circlet: {
            a.line({k + Vec2{-h.rx * 1.0f, h.ry * 0.42f}, k + Vec2{0.0f, h.ry * 0.58f}, k + Vec2{h.rx * 1.0f, h.ry * 0.45f}}, 0.035f, c.sec);
            a.fill(P::polygon({k + Vec2{-h.rx * 0.75f, h.ry * 0.45f}, k + Vec2{-h.rx * 0.6f, h.ry * 0.85f}, k + Vec2{-h.rx * 0.45f, h.ry * 0.5f}}),
                   shadeOf(c.sec, 1.4f));
            break;
        }
        case Headgear::None:
            break;
    }
}

/// Face features; `face` 0 neutral, 1 hurt, 2 dead.
void faceFeatures(VectorArt& a, const PuppetLook& l, const HeadFrame& h, int face) {
    const Vec2 k = h.c;
    const Color ink{34, 24, 30, 255};
    // Brows take the hair colour, darkened more strongly when the hair is light (red above 180) so
    // they still stand out from the skin.
    const Color brow = shadeOf(l.hair, l.hair.r > 180 ? 0.6f : 0.8f);
    const Vec2 e1 = k + Vec2{-h.rx * 0.28f, h.ry * 0.05f};  // near eye
    const Vec2 e2 = k + Vec2{-h.rx * 0.78f, h.ry * 0.05f};  // far eye
    const float ew = h.rx * 0.2f, eh = h.ry * 0.12f;
    const float lw = 0.02f;
    if (face == 0) {
        // The far eye is drawn at 0.7 of the near eye's width, which gives the head its slight
        // turn towards the viewer. Height stays the same for both.
        for (const auto& [e, s] : {std::pair{e1, 1.0f}, std::pair{e2, 0.7f}}) {
            a.fill(P::ellipse(e, ew * s, eh), Color{250, 250, 246, 255});
            // The pupil is moved towards -x, the direction the fighter faces. For glowing eyes it
            // takes the eye colour, and a translucent halo 1.8 times the size of the eye goes over
            // it.
            a.fill(P::circle(e + Vec2{-ew * 0.35f * s, -eh * 0.1f}, eh * 0.8f), l.glowEyes ? l.eyes : ink);
            if (l.glowEyes) a.fill(P::ellipse(e, ew * s * 1.8f, eh * 1.8f), withAlpha(l.eyes, 70));
            a.line({e + Vec2{-ew * s, eh * 0.7f}, e + Vec2{ew * s, eh * 0.7f}}, 0.012f, ink);
        }
        // The brow ends nearest the nose bridge are the lower ones (1.4 eh against 2.6 and 2.3),
        // for a determined look. The hurt face swaps high and low, and the dead face levels them
        // at 2.0.
        a.line({e1 + Vec2{ew * 1.2f, eh * 2.6f}, e1 + Vec2{-ew * 0.9f, eh * 1.4f}}, lw * 1.3f, brow);
        a.line({e2 + Vec2{ew * 0.5f, eh * 1.4f}, e2 + Vec2{-ew * 0.8f, eh * 2.3f}}, lw * 1.2f, brow);
        if (!l.mask) a.line({k + Vec2{-h.rx * 0.72f, -h.ry * 0.6f}, k + Vec2{-h.rx * 0.3f, -h.ry * 0.58f}}, 0.018f, ink);
    } else if (face == 1) {
        for (const auto& [e, s] : {std::pair{e1, 1.0f}, std::pair{e2, 0.7f}})
            a.line({e + Vec2{-ew * s, eh * 0.9f}, e + Vec2{ew * s * 0.6f, 0}, e + Vec2{-ew * s, -eh * 0.9f}}, 0.02f, ink);
        a.line({e1 + Vec2{ew * 1.2f, eh * 1.6f}, e1 + Vec2{-ew * 0.9f, eh * 2.8f}}, lw * 1.3f, brow);
        a.line({e2 + Vec2{ew * 0.5f, eh * 2.8f}, e2 + Vec2{-ew * 0.8f, eh * 1.8f}}, lw * 1.2f, brow);
        // A mask covers the mouth, so every expression skips its mouth when one is worn; otherwise
        // it would be drawn on the cloth, because features come after the mask.
        if (!l.mask) {
            const Vec2 m = k + Vec2{-h.rx * 0.5f, -h.ry * 0.62f};
            a.fill(P::ellipse(m, h.rx * 0.26f, h.ry * 0.17f), Color{90, 20, 30, 255});
            a.fill(P::roundRect(m + Vec2{-h.rx * 0.22f, h.ry * 0.04f}, m + Vec2{h.rx * 0.22f, h.ry * 0.13f}, 0.01f), Color{250, 250, 246, 255});
        }
        a.fill(P::circle(k + Vec2{-h.rx * 0.1f, -h.ry * 0.15f}, h.rx * 0.12f), withAlpha(Color{230, 60, 60, 255}, 90));
    } else {
        for (const auto& [e, s] : {std::pair{e1, 1.0f}, std::pair{e2, 0.7f}}) {
            const float r = eh * 1.1f;
            a.line({e + Vec2{-r * s, r}, e + Vec2{r * s, -r}}, 0.02f, ink);
            a.line({e + Vec2{-r * s, -r}, e + Vec2{r * s, r}}, 0.02f, ink);
        }
        a.line({e1 + Vec2{ew * 1.1f, eh * 2.0f}, e1 + Vec2{-ew * 0.9f, eh * 2.0f}}, lw, brow);
        a.line({e2 + Vec2{ew * 0.6f, eh * 2.0f}, e2 + Vec2{-ew * 0.8f, eh * 2.0f}}, lw, brow);
        if (!l.mask) {
            const Vec2 m = k + Vec2{-h.rx * 0.5f, -h.ry * 0.62f};
            a.fill(P::ellipse(m, h.rx * 0.2f, h.ry * 0.1f), Color{90, 20, 30, 255});
        }
    }
}

// Layers the head from back to front: rear hair, neck, skull, ear, beard, front hair, headgear,
// mask, features. The three expressions are complete heads that differ only in the last step, so
// swapping one for another needs no second part.
VectorArt head(const PuppetLook& l, int face) {
    const Palette c = palette(l, false);
    const PuppetBuild& b = l.build;
    const HeadFrame h = headFrame(b);
    VectorArt a;
    hairBack(a, l, c, h);
    const float nr = b.headWidth * 0.22f;
    // The neck starts 0.06 below the joint to sink into the collar, and ends inside the skull,
    // which is painted next and hides its upper end.
    a.shape(P::capsule({0.01f, -0.06f}, {-0.01f, b.neck + 0.12f}, nr * 1.1f, nr), c.skin, c.skinShade);
    const P hs = headShape(b);
    a.shape(hs, c.skin, c.skinShade, 0.2f);
    a.shape(P::ellipse(h.c + Vec2{h.rx * 0.25f, -h.ry * 0.05f}, h.rx * 0.16f, h.ry * 0.22f), c.skin, c.skinShade);  // ear
    if (l.beard) {
        P beard;
        beard.moveTo(h.c + Vec2{h.rx * 0.45f, -h.ry * 0.1f}).quadTo(h.c + Vec2{h.rx * 0.4f, -h.ry * 1.1f}, h.c + Vec2{-h.rx * 0.45f, -h.ry * 1.25f});
        beard.quadTo(h.c + Vec2{-h.rx * 1.0f, -h.ry * 1.1f}, h.c + Vec2{-h.rx * 0.98f, -h.ry * 0.55f});
        beard.lineTo(h.c + Vec2{-h.rx * 0.6f, -h.ry * 0.45f}).quadTo(h.c + Vec2{-h.rx * 0.1f, -h.ry * 0.75f}, h.c + Vec2{h.rx * 0.2f, -h.ry * 0.2f}).close();
        a.shape(beard, c.hair, c.hairShade);
    }
    // Taken with the next line, only a hood or a turban suppresses the front hair. Under a helmet
    // it is still painted, and the dome drawn afterwards covers what lies beneath it.
    if (l.headgear != Headgear::Hood && l.headgear != Headgear::Turban && l.headgear != Headgear::Helmet) hairFront(a, l, c, h);
    if (l.headgear == Headgear::Helmet) hairFront(a, l, c, h);
    headgear(a, l, c, h);
    if (l.mask) {
        // Picks the cloth colour of the matching headgear: a turban is drawn in the secondary
        // colour, a hood in the primary.
        const Color m = l.headgear == Headgear::Turban ? l.secondary : l.primary;
        // The polygon reaches 1.4 radii out, well past nose and chin; clipping to the head outline
        // makes the mask follow the profile exactly.
        a.fillClipped(P::polygon({h.c + Vec2{-h.rx * 1.4f, -h.ry * 0.12f}, h.c + Vec2{h.rx * 0.2f, -h.ry * 0.05f}, h.c + Vec2{h.rx * 0.6f, -h.ry * 1.4f},
                                  h.c + Vec2{-h.rx * 1.4f, -h.ry * 1.4f}}),
                      hs, m);
        a.line({h.c + Vec2{-h.rx * 1.1f, -h.ry * 0.12f}, h.c + Vec2{h.rx * 0.2f, -h.ry * 0.05f}}, 0.02f, withAlpha(c.line, 200));
    }
    faceFeatures(a, l, h, face);
    return a;
}

// ---- extras --------------------------------------------------------------------------------------------

VectorArt cape(const PuppetLook& l) {
    VectorArt a;
    // Returning empty art is how a look opts out of a part: puppetPartSprites() then creates no
    // sprite for it. aura() does the same.
    if (!l.cape) return a;
    const PuppetBuild& b = l.build;
    // Long enough to reach most of the way down the thigh: 1.05 + 0.26 + 0.9 * 0.98 gives about
    // 2.19 units by default.
    const float len = b.torsoLength + b.pelvisHeight + b.thigh * 0.9f;
    const Color outer = mix(l.primary, l.secondary, 0.25f), lining = l.secondary;
    P lin;
    lin.moveTo({-0.12f, -0.02f}).lineTo({0.24f, 0.0f}).cubicTo({0.5f, -len * 0.4f}, {0.8f, -len * 0.75f}, {1.0f, -len});
    lin.lineTo({0.2f, -len * 1.02f}).cubicTo({0.15f, -len * 0.6f}, {0.0f, -len * 0.3f}, {-0.12f, -0.02f}).close();
    // The lining goes first and is cut wider and longer than the outer cloth (1.0 against 0.82 at
    // the back corner), so a strip of it shows along the rear edge and the hem.
    a.shape(lin, lining, shadowTone(lining));
    P out;
    out.moveTo({-0.1f, -0.02f}).lineTo({0.22f, 0.0f}).cubicTo({0.44f, -len * 0.4f}, {0.66f, -len * 0.75f}, {0.82f, -len * 0.98f});
    out.lineTo({0.1f, -len * 0.96f}).cubicTo({0.1f, -len * 0.6f}, {0.0f, -len * 0.3f}, {-0.1f, -0.02f}).close();
    a.shape(out, outer, shadowTone(outer), 0.4f);
    a.shape(P::circle({0.05f, -0.04f}, 0.07f), Color{240, 200, 80, 255}, Color{180, 130, 40, 255});
    return a;
}

VectorArt aura(const PuppetLook& l) {
    VectorArt a;
    if (!l.aura) return a;
    const PuppetBuild& b = l.build;
    // Sized from the whole figure: the default build stands 3.99 units tall, so the vertical
    // radius is about 2.47.
    const float h = b.height() * 0.62f, w = 1.15f;
    // Stepped flat glow rings (flat tones, no banding ramp) with flame tongues at the top.
    const Color g = l.secondary;
    for (int i = 0; i < 3; ++i) {
        // Rings shrink to 1.0, 0.84 and 0.68 while their alpha grows from 34 to 48 to 62. They lie
        // on top of each other, so the glow gets denser towards the body.
        const float s = 1.0f - 0.16f * i;
        P ring = P::ellipse({0.1f, 0.1f}, w * s, h * s);
        for (int k = 0; k < 5; ++k) {
            const float x = (-0.7f + 0.35f * k) * w * s;
            // Tips lean left for even `k` and right for odd ones, with heights cycling through
            // 1.12, 1.17 and 1.22, which makes the flames look irregular without random numbers;
            // the art is identical on each build. Ellipse and tongues form one path, so the alpha
            // is applied once per ring.
            ring.append(P::polygon({{x - 0.18f, h * s * 0.7f}, {x + 0.1f * (k % 2 ? 1 : -1), h * s * (1.12f + 0.05f * (k % 3))}, {x + 0.18f, h * s * 0.75f}}));
        }
        a.fill(ring.oriented(), withAlpha(mix(g, Color{255, 255, 255, 255}, 0.2f * i), static_cast<unsigned char>(34 + 14 * i)));
    }
    return a;
}

}  // namespace

// The one place that maps a part to its builder, shared by both picture routes. The B limbs pass
// `back` as true and use the same geometry as the F ones, only darker. A new PartSprite needs a
// case here, or it falls through to empty art.
VectorArt partArt(const PuppetLook& l, PartSprite part) {
    switch (part) {
        case PartSprite::Aura: return aura(l);
        case PartSprite::Cape: return cape(l);
        case PartSprite::UpperArmB: return upperArm(l, true);
        case PartSprite::ForearmB: return forearm(l, true);
        case PartSprite::HandB: return hand(l, true);
        case PartSprite::ThighB: return thigh(l, true);
        case PartSprite::ShinB: return shin(l, true);
        case PartSprite::FootB: return foot(l, true);
        case PartSprite::ThighF: return thigh(l, false);
        case PartSprite::ShinF: return shin(l, false);
        case PartSprite::FootF: return foot(l, false);
        case PartSprite::Pelvis: return pelvis(l);
        case PartSprite::Torso: return torso(l);
        case PartSprite::HeadNeutral: return head(l, 0);
        case PartSprite::HeadHurt: return head(l, 1);
        case PartSprite::HeadDead: return head(l, 2);
        case PartSprite::UpperArmF: return upperArm(l, false);
        case PartSprite::ForearmF: return forearm(l, false);
        case PartSprite::HandF: return hand(l, false);
        case PartSprite::Count: break;
    }
    return {};
}

// Rasterizes everything immediately and caches nothing, so each call pays the full cost and the
// caller owns the result. `ppu` must not be zero, as drawPuppet() divides by the stored value.
PuppetSprites buildPuppetSprites(const PuppetLook& look, float ppu) {
    PuppetSprites s;
    s.pixelsPerUnit = ppu;
    for (int i = 0; i < static_cast<int>(PartSprite::Count); ++i) {
        const VectorArt art = partArt(look, static_cast<PartSprite>(i));
        PartPicture& pic = s.parts[i];
        // rasterize() also fills in the pivot: the pixel where the part's joint (0, 0) ended up.
        // drawPuppet() needs it to put the joint back in place.
        pic.pixels = art.rasterize(ppu, pic.pivotPx);
    }
    return s;
}

// Returns the set built on the first call for this look. The key is the look's address, not its
// content, so the look must stay at that address and unchanged while the process runs; edits after
// the first call have no effect on the sprites.
const PartSpriteSet& puppetPartSprites(const PuppetLook& look) {
    static std::mutex mutex;
    static std::map<const PuppetLook*, std::unique_ptr<PartSpriteSet>> cache;
    // Held during the whole build, so a second thread asking for the same look waits for the
    // finished set rather than seeing a partly filled one. Threads asking for other looks wait
    // too.
    std::lock_guard lock(mutex);
    auto& slot = cache[&look];
    if (slot) return *slot;
    // The set lives on the heap under a static map that never erases, so the returned reference
    // stays valid as further looks are added.
    slot = std::make_unique<PartSpriteSet>();
    for (size_t i = 0; i < slot->size(); ++i) {
        const auto part = static_cast<PartSprite>(i);
        // Building the art is cheap; only its rasterizing waits for the generator.
        VectorArt art = partArt(look, part);
        // Parts the look doesn't have, such as a cape or aura that is switched off, leave their
        // entry unset. Users of the set must check an entry before drawing it.
        if (art.empty()) continue;
        (*slot)[i] = engine::Sprite::fromPivotedGenerator(
            look.name + "." + partSpriteName(part),
            [art = std::move(art)](Vec2& pivot) {
                // Runs later, when the sprite asks for its pixels. The lambda owns the art by move
                // and doesn't refer to the look, so nothing from this call has to be alive by
                // then.
                PartPicture picture;
                picture.pixels = art.rasterize(kPuppetPixelsPerUnit, picture.pivotPx);
                pivot = picture.pivot01();
                // The explicit move is needed because `pixels` is a member of a local object;
                // returning it plainly would copy the whole picture.
                return std::move(picture.pixels);
            },
            kPuppetPixelsPerUnit);
        // A look's part is one picture for the process (the map above), so its name keys the content cache.
        (*slot)[i]->keepAs("puppet." + (*slot)[i]->name());
    }
    // A fighter's parts are drawn one after another: one texture, one batch.
    engine::SpriteSheet::share({slot->begin(), slot->end()});
    return *slot;
}

// Indexed by the enum value, so the table must keep PartSprite's order and gain an entry whenever
// a part is added; otherwise the names shift or the lookup runs past the end. The names are part
// of the sprite names and cache keys in puppetPartSprites(), where looks also need distinct names
// to keep their keys apart.
const char* partSpriteName(PartSprite part) {
    static const char* names[] = {"aura",   "cape",   "upperArmB", "forearmB",  "handB",    "thighB", "shinB",
                                  "footB",  "thighF", "shinF",     "footF",     "pelvis",   "torso",  "head",
                                  "headHurt", "headDead", "upperArmF", "forearmF", "handF"};
    const int i = static_cast<int>(part);
    // Count and values outside the enum give "?" instead of reading outside the table.
    return i >= 0 && i < static_cast<int>(PartSprite::Count) ? names[i] : "?";
}

void drawPuppet(engine::Pixmap& target, const PuppetSprites& sprites, const PuppetFrame& frame,
                const engine::Affine2& worldToPixels, engine::Color tint) {
    // Uses the scale the pictures were rasterized with, so the drawn size depends only on
    // `worldToPixels` and a higher resolution adds detail, not size.
    const float inv = 1.0f / sprites.pixelsPerUnit;
    // Parts are blitted in the order the frame lists them, so later ones cover earlier ones.
    for (const PartDraw& d : frame.parts) {
        const PartPicture& pic = sprites[d.sprite];
        // Switched-off parts have no pixels and are skipped.
        if (pic.pixels.empty()) continue;
        // Converts picture pixels to part units around the joint and flips y, as rows count
        // downwards and the art's y points up. At 100 pixels per unit with the pivot at (20, 10),
        // pixel (30, 40) becomes (0.1, -0.3).
        const engine::Affine2 pixToLocal{inv, 0, 0, -inv, -pic.pivotPx.x * inv, pic.pivotPx.y * inv};
        // The product applies from right to left: picture to part, part to its posed place in the
        // world, world to target pixels. Changing the order would rotate parts around the wrong
        // point.
        blitAffine(target, pic.pixels, worldToPixels * d.transform * pixToLocal, tint);
    }
}

}  // namespace content
