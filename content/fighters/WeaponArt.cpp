/*
 * Draws thrown weapons, held weapons and short impact effects as vector art in code and rasterizes
 * them at a caller-given number of pixels per world unit. Both weapon paths build a VectorArt
 * around an origin, then pass through finish, which rasterizes it and packs pixels, pivot, name
 * and collider together. Effects skip that step and come back as a bare list of frames. Fighter
 * looks supply the accent colours, so a changed look changes its weapon too. Nothing is cached
 * here: each call draws again.
 */
#include "content/fighters/WeaponArt.h"

#include <cmath>

#include "content/fighters/FighterLooks.h"

namespace content {

namespace {

using P = Path;
constexpr Color kSteel{176, 184, 198, 255};
constexpr Color kWood{150, 96, 52, 255};

// Angles are in degrees, counted from +x towards +y, so 180 points along -x, the way the weapons
// face.
Vec2 polar(float deg, float r) { return {r * std::cos(engine::degToRad(deg)), r * std::sin(engine::degToRad(deg))}; }

// Walks points * 2 corners in equal steps, even ones at the outer radius and odd ones at the
// inner. With points = 4 and rot = 45 the step is 45 degrees, so tips land at 45, 135, 225 and 315
// with notches between them.
P star(int points, float outer, float inner, float rot = 0) {
    std::vector<Vec2> pts;
    for (int i = 0; i < points * 2; ++i) pts.push_back(polar(rot + 180.0f * i / points, i % 2 ? inner : outer));
    return P::polygon(pts);
}

// Returns the art and writes the collider size through the reference. The 0.4 square set before
// the switch stands unless a case overrides it, as the long, thin weapons do. Within a case, order
// matters: later shapes paint over earlier ones.
VectorArt projectileArt(int index, Vec2& collider) {
    const PuppetLook& l = fighterLook(index);
    const Color pc = l.primary, sc = l.secondary;
    VectorArt a;
    collider = {0.4f, 0.4f};
    switch (index) {
        case 0:  // shuriken
            a.shape(star(4, 0.26f, 0.08f, 45), kSteel, shadowTone(kSteel));
            a.shape(P::circle({0, 0}, 0.05f), pc, shadowTone(pc));
            break;
        case 1:  // throwing dart with a tassel
            a.shape(P::polygon({{-0.3f, 0}, {0.05f, 0.05f}, {0.05f, -0.05f}}), kSteel, shadowTone(kSteel));
            a.shape(P::roundRect({0.04f, -0.03f}, {0.2f, 0.03f}, 0.02f), pc, shadowTone(pc));
            a.shape(P::polygon({{0.18f, 0}, {0.34f, 0.09f}, {0.3f, 0}, {0.34f, -0.09f}}), sc, shadowTone(sc));
            collider = {0.5f, 0.2f};
            break;
        case 2:  // bottle
            // Body and neck overlap from x = -0.12 to -0.05 and go in as one path, so they are
            // shaped together instead of as two separate pieces.
            a.shape(P::roundRect({-0.12f, -0.1f}, {0.22f, 0.1f}, 0.07f).append(P::roundRect({-0.3f, -0.04f}, {-0.05f, 0.04f}, 0.02f)).oriented(),
                    Color{60, 150, 80, 255}, Color{40, 100, 60, 255});
            a.fill(P::roundRect({0.0f, 0.02f}, {0.14f, 0.06f}, 0.02f), Color{190, 240, 200, 200});
            // Painted after the highlight, the label covers it up to x = 0.1 and leaves the strip
            // from 0.1 to 0.14 showing.
            a.shape(P::roundRect({-0.02f, -0.08f}, {0.1f, 0.08f}, 0.01f), sc, shadowTone(sc));
            collider = {0.5f, 0.25f};
            break;
        case 3:  // prayer beads ring
            // Neighbouring bead centres are about 0.11 apart and each bead is 0.12 wide, so the
            // ring closes without gaps.
            for (int i = 0; i < 10; ++i) a.shape(P::circle(polar(36.0f * i, 0.18f), 0.06f), sc, shadowTone(sc));
            a.shape(P::circle({0.0f, -0.2f}, 0.07f), pc, shadowTone(pc));
            break;
        case 4:  // spiked knuckle ball
            a.shape(star(8, 0.27f, 0.17f), kSteel, shadowTone(kSteel));
            a.shape(P::circle({0, 0}, 0.16f), sc, shadowTone(sc));
            break;
        case 5:  // kunai
            a.shape(P::polygon({{-0.34f, 0}, {-0.08f, 0.08f}, {0.0f, 0}, {-0.08f, -0.08f}}), kSteel, shadowTone(kSteel));
            a.shape(P::roundRect({-0.02f, -0.025f}, {0.2f, 0.025f}, 0.01f), pc, shadowTone(pc));
            a.shape(P::circle({0.25f, 0}, 0.05f), sc, shadowTone(sc));
            collider = {0.5f, 0.2f};
            break;
        case 6:  // jade disc
            a.shape(P::circle({0, 0}, 0.24f), pc, shadowTone(pc));
            // The centre is a darker disc painted on top, not a hole cut through the picture.
            a.flat(P::circle({0, 0}, 0.08f), shadeOf(pc, 0.45f));
            break;
        case 7:  // brick
            a.shape(P::roundRect({-0.22f, -0.11f}, {0.22f, 0.11f}, 0.02f), Color{170, 70, 50, 255}, Color{120, 50, 40, 255});
            a.line({{-0.2f, 0.0f}, {0.2f, 0.0f}}, 0.015f, Color{90, 40, 30, 200});
            break;
        case 9:  // medicine ball
            a.shape(P::circle({0, 0}, 0.22f), pc, shadowTone(pc));
            a.line({{-0.2f, 0.08f}, {0.0f, 0.0f}, {0.2f, 0.08f}}, 0.02f, sc);
            break;
        case 10:  // fan
        case 11: {
            P fan;
            fan.moveTo({0.12f, 0});
            // Nine rim points run from 120 to 240 degrees around the hinge at x = 0.12, which
            // opens the fan towards -x. The ribs below take every second angle and stop at 0.28,
            // just inside the 0.3 rim.
            for (int i = 0; i <= 8; ++i) fan.lineTo(polar(120.0f + 15.0f * i, 0.3f) + Vec2{0.12f, 0});
            fan.close();
            a.shape(fan, pc, shadowTone(pc));
            for (int i = 0; i <= 8; i += 2) a.line({{0.12f, 0}, polar(120.0f + 15.0f * i, 0.28f) + Vec2{0.12f, 0}}, 0.012f, sc);
            break;
        }
        case 12:  // grenade
            a.shape(P::ellipse({0, 0}, 0.18f, 0.14f), pc, shadowTone(pc));
            a.shape(P::roundRect({-0.06f, 0.1f}, {0.06f, 0.2f}, 0.02f), kSteel, shadowTone(kSteel));
            a.line({{-0.15f, 0.0f}, {0.15f, 0.0f}}, 0.012f, shadeOf(pc, 0.6f));
            break;
        case 13: {  // boomerang
            P b;
            b.moveTo({-0.3f, 0.12f}).quadTo({0.0f, 0.05f}, {0.14f, -0.22f}).lineTo({0.24f, -0.16f}).quadTo({0.08f, 0.2f}, {-0.28f, 0.22f}).close();
            a.shape(b, kWood, shadowTone(kWood));
            a.line({{-0.2f, 0.17f}, {0.0f, 0.12f}}, 0.02f, sc);
            collider = {0.45f, 0.4f};
            break;
        }
        case 14: {  // energy orb with a trailing tail (flies towards -x)
            // The translucent glow layers go down first, from widest to narrowest, so the solid
            // core and its glint stay on top.
            a.fill(P::ellipse({0.12f, 0}, 0.42f, 0.22f), withAlpha(sc, 70));
            a.fill(P::circle({0, 0}, 0.26f), withAlpha(sc, 120));
            a.shape(P::circle({0, 0}, 0.19f), mix(sc, Color{255, 255, 255, 255}, 0.4f), sc);
            a.fill(P::circle({-0.05f, 0.05f}, 0.08f), Color{255, 255, 255, 230});
            collider = {0.5f, 0.45f};
            break;
        }
        default:  // 8 never throws; a small hand axe keeps the set complete
            a.shape(P::roundRect({-0.04f, -0.25f}, {0.04f, 0.2f}, 0.02f), kWood, shadowTone(kWood));
            a.shape(P::polygon({{-0.04f, 0.2f}, {-0.22f, 0.26f}, {-0.22f, 0.04f}, {-0.04f, 0.1f}}), kSteel, shadowTone(kSteel));
            break;
    }
    return a;
}

WeaponPicture finish(std::string name, const VectorArt& a, float ppu, Vec2 size, Vec2 offset, bool held) {
    WeaponPicture w;
    w.name = std::move(name);
    // The rasterizer also fills in pivotPx, the pixel where the art's origin landed, so moving the
    // art relative to (0, 0) moves the pivot.
    w.pixels = a.rasterize(ppu, w.pivotPx);
    w.colliderSize = size;
    w.colliderOffset = offset;
    w.held = held;
    return w;
}

}  // namespace

WeaponPicture projectilePicture(int index, float ppu) {
    const PuppetLook& l = fighterLook(index);
    Vec2 collider;
    // The art is chosen by the look's own index, which keeps picture and name tied to the same
    // look. The collider has no value until this call fills it.
    const VectorArt a = projectileArt(l.index, collider);
    return finish(l.name + "Wep", a, ppu, collider, {0, 0}, false);
}

// The origin is the grip and the striking end lies towards -x, so the collider offset is negative.
// Any name other than WilBroWep gets the staff, returned under the name NiaRoWep.
WeaponPicture heldWeaponPicture(const std::string& name, float ppu) {
    VectorArt a;
    if (name == "WilBroWep") {
        const Color sec = fighterLook(8).secondary;
        a.shape(P::roundRect({-1.1f, -0.05f}, {0.3f, 0.05f}, 0.04f), kWood, shadowTone(kWood));
        a.shape(P::roundRect({0.0f, -0.065f}, {0.25f, 0.065f}, 0.02f), sec, shadowTone(sec));
        a.shape(P::roundRect({-1.45f, -0.28f}, {-1.0f, 0.28f}, 0.06f), kSteel, shadowTone(kSteel));
        a.shape(P::roundRect({-1.5f, -0.2f}, {-1.42f, 0.2f}, 0.02f), shadeOf(kSteel, 0.8f), shadeOf(kSteel, 0.65f));
        // The offset puts the collider on the hammer head, whose middle is at x = -1.225, and not
        // on the shaft.
        return finish(name, a, ppu, {0.6f, 0.6f}, {-1.22f, 0.0f}, true);
    }
    // Staff: long pole with bands and a spear point, held a third of the way up.
    const Color band = fighterLook(3).secondary;
    a.shape(P::roundRect({-1.7f, -0.045f}, {0.6f, 0.045f}, 0.04f), kWood, shadowTone(kWood));
    for (float x : {-1.5f, 0.0f, 0.45f}) a.shape(P::roundRect({x - 0.05f, -0.06f}, {x + 0.05f, 0.06f}, 0.02f), band, shadowTone(band));
    a.shape(P::polygon({{-1.7f, 0.07f}, {-2.05f, 0.0f}, {-1.7f, -0.07f}}), kSteel, shadowTone(kSteel));
    return finish("NiaRoWep", a, ppu, {1.2f, 0.3f}, {-1.35f, 0.0f}, true);
}

std::vector<engine::Pixmap> effectFrames(EffectKind kind, float ppu) {
    std::vector<engine::Pixmap> frames;
    const int n = 5;
    for (int f = 0; f < n; ++f) {
        // Over the five frames t runs 0.2, 0.4, 0.6, 0.8, 1.0, so even the first frame has some
        // size.
        const float t = (f + 1.0f) / n;  // grows, then fades
        // Full opacity holds for three frames, then drops to 165 and 76. The last frame is still
        // visible; the effect ends because the list does.
        const unsigned char alpha = static_cast<unsigned char>(255 * (f < 3 ? 1.0f : 1.0f - 0.35f * (f - 2)));
        VectorArt a;
        a.setOutline({30, 22, 34, alpha}, 2.6f);
        // A fixed frame box keeps every frame the same size and centred on the contact point.
        a.fill(P::polygon({{-0.8f, -0.8f}, {-0.79f, -0.8f}, {-0.8f, -0.79f}}), {0, 0, 0, 0});
        // These corner slivers have zero alpha and paint nothing; two opposite corners are enough
        // to span both axes.
        a.fill(P::polygon({{0.8f, 0.8f}, {0.79f, 0.8f}, {0.8f, 0.79f}}), {0, 0, 0, 0});
        switch (kind) {
            case EffectKind::HitSpark: {
                // The tip radius grows from 0.34 to 0.7, while the 10 degree turn per frame makes
                // the spark spin.
                const float r = 0.25f + 0.45f * t;
                a.flat(star(8, r, r * 0.35f, 10.0f * f), {255, 220, 90, alpha});
                a.fill(star(8, r * 0.6f, r * 0.22f, 10.0f * f), {255, 255, 240, alpha});
                break;
            }
            case EffectKind::BlockBurst: {
                const float r = 0.3f + 0.35f * t;
                P ring = P::circle({0, 0}, r);
                // The hole grows faster than the ring, from 0.61 to 0.85 of its radius, so the
                // band thins as it spreads.
                const P hole = P::circle({0, 0}, r * (0.55f + 0.3f * t));
                ring.append(hole);
                a.fill(P::circle({0, 0}, r * 1.08f), {120, 200, 255, static_cast<unsigned char>(alpha * 0.35f)});
                // The even-odd rule makes the appended inner circle a hole; both circles are built
                // the same way, so winding alone would not cut it out.
                a.fill(ring, {150, 220, 255, alpha}, FillRule::EvenOdd);
                for (int i = 0; i < 6; ++i) a.line({polar(60.0f * i + 15.0f * f, r * 0.9f), polar(60.0f * i + 15.0f * f, r * 1.25f)}, 0.05f, {230, 248, 255, alpha});
                break;
            }
            case EffectKind::FexBurst: {
                const Color v = fighterLook(14).secondary;
                const float r = 0.3f + 0.5f * t;
                a.fill(P::circle({0, 0}, r), withAlpha(v, static_cast<unsigned char>(alpha * 0.45f)));
                // Tips sit 60 degrees apart, so a 30 degree turn puts each frame's tips where the
                // previous one had notches.
                a.flat(star(6, r * 0.95f, r * 0.4f, 30.0f * f), withAlpha(mix(v, {255, 255, 255, 255}, 0.3f), alpha));
                a.fill(P::circle({0, 0}, r * 0.3f), {255, 255, 255, alpha});
                break;
            }
        }
        // Required by rasterize but then dropped: callers get only the pixels, so they have to
        // take the contact point from the frame's centre.
        Vec2 origin;
        frames.push_back(a.rasterize(ppu, origin, 2));
    }
    return frames;
}

}  // namespace content
