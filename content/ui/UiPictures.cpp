#include "content/ui/UiPictures.h"

#include <algorithm>
#include <cmath>

#include "content/fighters/FighterLooks.h"
#include "content/fighters/Puppet.h"
#include "content/fighters/PuppetClip.h"
#include "content/fighters/PuppetSprites.h"
#include "content/fighters/WeaponArt.h"
#include "content/raster/Blit.h"
#include "content/ui/UiPalette.h"
#include "engine/Log.h"

namespace content {

namespace {

using engine::Affine2;
using engine::Pixmap;

// VectorArt outline widths are given at 110 px a unit; these pictures are drawn in pixels.
constexpr float kPx = 110.0f;

Vec2 polar(float deg, float r) { return {r * std::cos(engine::degToRad(deg)), r * std::sin(engine::degToRad(deg))}; }

Path star(Vec2 c, int points, float outer, float inner, float rotDeg = 90.0f) {
    std::vector<Vec2> pts;
    for (int i = 0; i < points * 2; ++i) pts.push_back(c + polar(rotDeg + 180.0f * i / points, i % 2 ? inner : outer));
    return Path::polygon(pts);
}

// A leaf as two arcs from `base` towards `angleDeg`.
Path leaf(Vec2 base, float length, float angleDeg, float width = 0.32f) {
    const Vec2 d = polar(angleDeg, 1.0f), n{-d.y, d.x};
    const Vec2 tip = base + d * length, mid = base + d * (length * 0.5f);
    Path p;
    p.moveTo(base).quadTo(mid + n * (length * width), tip).quadTo(mid - n * (length * width), base).close();
    return p;
}

// One arm of a laurel: leaves along an arc from the bottom up one side.
void laurel(VectorArt& a, Vec2 c, float radius, bool right, Color leafColour) {
    const float sgn = right ? 1.0f : -1.0f;
    std::vector<Vec2> stem;
    for (int i = 0; i <= 16; ++i) {
        const float deg = -80.0f + 150.0f * i / 16.0f;
        const Vec2 p = polar(deg, radius);
        stem.push_back(c + Vec2{p.x * sgn, p.y});
    }
    a.shape(Path::strokePolyline(stem, 8), shadeOf(leafColour, 0.8f), shadowTone(leafColour), 0.3f);
    for (int i = 1; i <= 7; ++i) {
        const float deg = -80.0f + 150.0f * i / 8.0f;
        const Vec2 p = c + Vec2{polar(deg, radius).x * sgn, polar(deg, radius).y};
        const float tangent = right ? deg + 90.0f : 90.0f - deg;
        const float len = 58.0f - i * 2.5f;
        a.shape(leaf(p, len, tangent + 35.0f), leafColour, shadowTone(leafColour), 0.3f);
        a.shape(leaf(p, len * 0.9f, tangent - 35.0f), shadeOf(leafColour, 1.1f), shadowTone(leafColour), 0.3f);
    }
}

// A posed fighter drawn into the picture: feet at (x, y) pixels from the top left, `height` pixels tall.
// Returns where the front fist landed, in pixels.
Vec2 drawFighter(Pixmap& px, int fighter, std::string_view clip, float t, float x, float y, float height, bool faceRight,
                 Vec2 lift = {}, Color tint = {}) {
    const PuppetLook& look = fighterLook(fighter);
    const PuppetClip* c = findFighterClip(clip);
    if (!c) {
        engine::debugLogOnce("tutorial-clip", "no fighter clip " + std::string(clip) + " for a tutorial picture");
        return {x, y};
    }
    const float ppu = height / look.build.height();
    const PuppetSprites sprites = buildPuppetSprites(look, ppu);
    const PuppetFrame frame = evaluate(look, c->sample(t));
    const Affine2 toPx{faceRight ? -ppu : ppu, 0, 0, -ppu, x + lift.x, y - lift.y};
    drawPuppet(px, sprites, frame, toPx, tint);
    return toPx.apply(frame.fist);
}

// One frame of a fight effect centred at `at` (pixels).
void drawEffect(Pixmap& px, EffectKind kind, int frame, Vec2 at, float ppu) {
    const auto frames = effectFrames(kind, ppu);
    if (frames.empty()) return;
    const Pixmap& f = frames[std::min<size_t>(frame, frames.size() - 1)];
    blitAffine(px, f, {1, 0, 0, 1, at.x - f.width * 0.5f, at.y - f.height * 0.5f});
}

// Motion streaks trailing to the left of `at` (pixel space, y up).
void streaks(VectorArt& a, Vec2 at, float length, Color c) {
    for (int i = -2; i <= 2; ++i) {
        const float y = at.y + i * 18.0f, len = length * (1.0f - 0.18f * std::abs(i));
        a.fill(Path::capsule({at.x - len, y}, {at.x - 20, y}, 5, 3), withAlpha(c, 150));
    }
}

// The hand pointer: an index finger pointing up-left at `tip`, in pixel space (y up).
void pointer(VectorArt& a, Vec2 tip, float s, float angleDeg = 0.0f) {
    const Affine2 m = Affine2::trs(tip, angleDeg, {s, s});
    Path hand;
    hand.append(Path::capsule({0, -18}, {0, -120}, 17));                     // the index finger
    hand.append(Path::roundRect({-30, -250}, {62, -110}, 30));               // palm and back of the hand
    hand.append(Path::capsule({30, -110}, {30, -150}, 16));                  // curled fingers
    hand.append(Path::capsule({58, -124}, {58, -160}, 15));
    hand.append(Path::capsule({-28, -150}, {-54, -120}, 15));                // thumb
    hand.append(Path::roundRect({-20, -300}, {54, -240}, 10));               // cuff
    const Color skin{246, 222, 196, 255};
    a.shape(hand.oriented().transformed(m), skin, shadowTone(skin), 0.18f);
    a.fill(Path::roundRect({-20, -300}, {54, -240}, 10).transformed(m), UiPalette::accent);
    a.fill(Path::ellipse({-6, -34}, 7, 11).transformed(m), withAlpha(UiPalette::paper, 140));
}

// A bold arrow from `from` to `to` (pixel space).
void arrow(VectorArt& a, Vec2 from, Vec2 to, float width, Color c) {
    const Vec2 d = to - from;
    const float len = d.length();
    if (len < 1) return;
    const Vec2 u = d * (1.0f / len), n{-u.y, u.x};
    const Vec2 neck = to - u * (width * 1.6f);
    Path p = Path::polygon({from + n * (width * 0.5f), neck + n * (width * 0.5f), neck + n * width * 1.2f, to,
                            neck - n * width * 1.2f, neck - n * (width * 0.5f), from - n * (width * 0.5f)});
    a.shape(p, c, shadowTone(c), 0.2f);
}

// Ripples around a pressed point.
void pressRings(VectorArt& a, Vec2 c, float r) {
    for (int i = 0; i < 3; ++i) {
        Path ringPath;
        const float r0 = r + i * 34.0f, r1 = r0 + 8.0f;
        for (int k = 0; k < 40; ++k) {
            const float a0 = 360.0f * k / 40, a1 = 360.0f * (k + 1.05f) / 40;
            ringPath.append(Path::polygon({c + polar(a0, r0), c + polar(a0, r1), c + polar(a1, r1), c + polar(a1, r0)}));
        }
        a.fill(ringPath.oriented(), withAlpha(UiPalette::paper, static_cast<unsigned char>(150 - i * 45)));
    }
}

// The round control face used by the buttons of the fight screen, at centre c and radius r.
void buttonFace(VectorArt& a, Vec2 c, float r, Color face) {
    a.shape(Path::circle(c, r), face, shadowTone(face), 0.16f);
    a.fill(Path::circle(c, r * 0.85f), withAlpha(shadeOf(face, 1.18f), 90));
}

}  // namespace

void drawResultEmblem(VectorArt& a, bool win) {
    const Vec2 c{320, 184};
    a.setOutline(UiPalette::outline, 5.0f * kPx);
    if (win) {
        // Rays behind everything, a laurel, then a bold star on a round medal.
        Path rays, raysB;
        for (int i = 0; i < 16; ++i) {
            const float d = i * 22.5f + 11.25f;
            (i % 2 ? raysB : rays).append(Path::polygon({c + polar(d - 7, 80), c + polar(d, i % 2 ? 150 : 182), c + polar(d + 7, 80)}));
        }
        a.fill(rays.oriented(), withAlpha(UiPalette::gold, 200));
        a.fill(raysB.oriented(), withAlpha(UiPalette::accent, 170));
        laurel(a, c, 128, false, Color{120, 170, 70, 255});
        laurel(a, c, 128, true, Color{120, 170, 70, 255});
        a.shape(Path::circle(c, 98), UiPalette::accent, shadowTone(UiPalette::accent), 0.16f);
        a.fill(Path::circle(c, 82), withAlpha(shadeOf(UiPalette::gold, 1.1f), 140));
        a.shape(star(c + Vec2{0, 4}, 5, 74, 32), UiPalette::gold, shadeOf(UiPalette::gold, 0.86f), 0.1f);
        a.fill(star(c + Vec2{-8, 14}, 5, 28, 12), withAlpha(UiPalette::paper, 150));
        // A ribbon under the medal.
        Path ribbon = Path::polygon({{200, 60}, {440, 60}, {470, 36}, {440, 14}, {200, 14}, {170, 36}});
        a.shape(ribbon, UiPalette::attack, shadowTone(UiPalette::attack), 0.2f);
        a.fill(Path::roundRect({214, 42}, {426, 50}, 3), withAlpha(UiPalette::paper, 90));
        for (Vec2 s : {Vec2{96, 300}, Vec2{548, 292}, Vec2{70, 110}, Vec2{580, 120}})
            a.fill(star(s, 4, 16, 5, 0), withAlpha(UiPalette::paper, 220));
    } else {
        // A dark shield split by a crack, chips falling away.
        const Color dark{70, 62, 84, 255}, steel{110, 104, 124, 255};
        Path shield;
        shield.moveTo({320, 20}).quadTo({420, 60}, {430, 150}).lineTo({430, 310}).quadTo({320, 344}, {210, 310})
            .lineTo({210, 150}).quadTo({220, 60}, {320, 20}).close();
        const std::vector<Vec2> crack{{330, 344}, {306, 290}, {340, 240}, {296, 188}, {330, 130}, {300, 70}, {322, 14}};
        // The shield, then the crack as a dark gap with a red glint along it.
        a.shape(shield, dark, shadeOf(dark, 0.75f), 0.2f);
        a.fill(Path::roundRect({250, 120}, {390, 260}, 20), withAlpha(steel, 120));
        a.fill(star({320, 190}, 5, 60, 26), withAlpha(shadeOf(steel, 0.8f), 200));
        a.fillClipped(Path::strokePolyline(crack, 16), shield, UiPalette::outline);
        a.fillClipped(Path::strokePolyline({{312, 300}, {280, 270}, {250, 280}}, 8), shield, UiPalette::outline);
        a.fillClipped(Path::strokePolyline({{330, 180}, {370, 160}, {400, 176}}, 8), shield, UiPalette::outline);
        a.fillClipped(Path::strokePolyline(crack, 4).translated({-6, 2}), shield, withAlpha(UiPalette::danger, 200));
        // Chips falling away below.
        a.flat(Path::polygon({{440, 70}, {470, 84}, {456, 110}}), steel);
        a.flat(Path::polygon({{180, 46}, {204, 30}, {214, 58}}), steel);
        a.flat(Path::polygon({{470, 200}, {496, 190}, {492, 222}}), dark);
    }
}

engine::Pixmap tutorialPicture(int index, int width, int height) {
    if (index < 1 || index > 4) {
        engine::debugLogOnce("tutorial-index", "no tutorial screen " + std::to_string(index) + "; drawing screen 1");
        index = 1;
    }
    Pixmap px(std::max(1, width), std::max(1, height));
    clearPixmap(px, Color{10, 8, 18, 170});
    const float s = px.height / 1080.0f;
    const float ox = (px.width - 1920.0f * s) * 0.5f;  // centred 16:9 layout inside any width
    VectorArt a;
    a.setOutline(UiPalette::outline, 5.0f * kPx);
    // Layout in 1920x1080, y up: the control on the left, the fighter on a lit stage on the right.
    const Vec2 control{600, 600};
    const Affine2 toPx{s, 0, 0, -s, ox, static_cast<float>(px.height)};
    // The stage behind the fighter.
    a.fill(Path::ellipse({1340, 330}, 360, 56), withAlpha(UiPalette::paper, 26));
    a.fill(Path::circle({1340, 600}, 330), withAlpha(UiPalette::panel, 90));
    // The number of the step, top left.
    for (int i = 0; i < 4; ++i)
        a.fill(Path::circle({840 + i * 80.0f, 1000}, i + 1 == index ? 20 : 13),
               i + 1 == index ? UiPalette::accent : withAlpha(UiPalette::paper, 120));

    switch (index) {
        case 1: {
            a.setOutline(withAlpha(UiPalette::outline, 220), 5.0f * kPx);
            a.flat(Path::circle(control, 220), withAlpha(UiPalette::ink, 190));
            a.fill(Path::circle(control, 150), withAlpha(UiPalette::paper, 30));
            for (Vec2 d : {Vec2{0, 1}, Vec2{0, -1}, Vec2{1, 0}, Vec2{-1, 0}}) {
                const Vec2 tip = control + d * 196, back = control + d * 160, side{-d.y * 28, d.x * 28};
                a.fill(Path::polygon({tip, back + side, back - side}), withAlpha(UiPalette::paper, 170));
            }
            const Vec2 knob = control + Vec2{90, 70};
            a.setOutline(UiPalette::outline, 5.0f * kPx);
            a.shape(Path::circle(knob, 96), UiPalette::accent, shadowTone(UiPalette::accent), 0.2f);
            a.fill(Path::circle(knob + Vec2{-20, 26}, 32), withAlpha(UiPalette::paper, 90));
            arrow(a, control + Vec2{250, 0}, control + Vec2{400, 0}, 40, UiPalette::paper);
            arrow(a, control + Vec2{0, 250}, control + Vec2{0, 400}, 40, UiPalette::special);
            pointer(a, knob + Vec2{10, -20}, 1.0f, 20.0f);
            // Lift lines under the jumping fighter.
            for (float x : {1400.0f, 1440.0f, 1480.0f})
                a.fill(Path::capsule({x, 360}, {x, 470}, 3, 7), withAlpha(UiPalette::special, 170));
            break;
        }
        case 2:
            buttonFace(a, control, 200, UiPalette::attack);
            a.flat(Path::roundRect({528, 540}, {680, 664}, 36).append(Path::roundRect({516, 596}, {572, 684}, 24)).oriented(),
                   UiPalette::paper);
            a.line({{576, 612}, {576, 656}}, 8, UiPalette::outline);
            a.line({{620, 612}, {620, 656}}, 8, UiPalette::outline);
            pressRings(a, control, 214);
            pointer(a, control + Vec2{40, -40}, 1.0f, 10.0f);
            break;
        case 3: {
            buttonFace(a, control, 200, fighterLook(0).primary);
            a.fill(Path::circle(control, 150), withAlpha(UiPalette::ink, 110));
            pressRings(a, control, 214);
            pointer(a, control + Vec2{60, -60}, 1.0f, 10.0f);
            // The special gauge above the button: full, ready.
            a.flat(Path::roundRect({400, 880}, {800, 916}, 16), withAlpha(UiPalette::ink, 220));
            a.fill(Path::roundRect({408, 888}, {792, 908}, 10), UiPalette::special);
            break;
        }
        case 4: {
            buttonFace(a, control, 200, UiPalette::block);
            Path shield;
            shield.moveTo({600, 730}).lineTo({700, 700}).quadTo({700, 580}, {600, 480}).quadTo({500, 580}, {500, 700}).close();
            a.flat(shield, UiPalette::paper);
            // Shaded down its middle, as on the fight's block button.
            Path half;
            half.moveTo({600, 730}).lineTo({700, 700}).quadTo({700, 580}, {600, 480}).close();
            a.fill(half, withAlpha(UiPalette::block, 110));
            pointer(a, control + Vec2{40, -30}, 1.0f, 10.0f);
            // "Hold": a ring filling up round the button.
            Path arc;
            for (int k = 0; k < 30; ++k) {
                const float a0 = 90.0f - 270.0f * k / 30, a1 = 90.0f - 270.0f * (k + 1.05f) / 30;
                arc.append(Path::polygon({control + polar(a0, 222), control + polar(a0, 246), control + polar(a1, 246),
                                          control + polar(a1, 222)}));
            }
            a.fill(arc.oriented(), UiPalette::gold);
            break;
        }
    }
    a.render(px, toPx);

    // The fighter demonstrating the move, facing right on the stage.
    const float fy = px.height - 330.0f * s, fh = 430.0f * s, fx = ox + 1240.0f * s;
    switch (index) {
        case 1: {
            // A faint trail of the walk, then the jump.
            drawFighter(px, 0, clipname::kWalk, 0.0f, fx - 190 * s, fy, fh, true, {}, Color{255, 255, 255, 50});
            drawFighter(px, 0, clipname::kWalk, 0.36f, fx - 130 * s, fy, fh, true, {}, Color{255, 255, 255, 100});
            drawFighter(px, 0, clipname::kWalk, 0.18f, fx - 60 * s, fy, fh, true);
            drawFighter(px, 0, clipname::kJump, 0.4f, fx + 200 * s, fy, fh, true, {0, 170 * s});
            break;
        }
        case 2: {
            const Vec2 fist = drawFighter(px, 0, clipname::kFistAttack, 0.16f, fx - 120 * s, fy, fh, true);
            drawEffect(px, EffectKind::HitSpark, 1, fist + Vec2{30 * s, 0}, 200.0f * s);
            break;
        }
        case 3: {
            drawFighter(px, 0, clipname::kThrow, 0.36f, fx - 160 * s, fy, fh, true);
            const WeaponPicture w = projectilePicture(0, 220.0f * s);
            const float wx = fx + 330 * s, wy = fy - 300 * s;
            VectorArt trail;
            streaks(trail, {(wx - ox) / s - 40, (px.height - wy) / s}, 200, UiPalette::special);
            trail.render(px, {s, 0, 0, -s, ox, static_cast<float>(px.height)});
            blitAffine(px, w.pixels, {-1, 0, 0, 1, wx + w.pivotPx.x, wy - w.pivotPx.y});
            break;
        }
        case 4: {
            const Vec2 fist = drawFighter(px, 0, clipname::kBlock, 0.2f, fx, fy, fh, true);
            drawEffect(px, EffectKind::BlockBurst, 1, fist + Vec2{70 * s, 0}, 220.0f * s);
            break;
        }
    }
    if (index == 3) {
        // The weapon's path and the special icon on the button face.
        const WeaponPicture w = projectilePicture(0, 300.0f * s);
        const float cx = ox + control.x * s, cy = px.height - control.y * s;
        blitAffine(px, w.pixels, {1, 0, 0, 1, cx - w.pivotPx.x, cy - w.pivotPx.y});
    }
    return px;
}

engine::Pixmap promotionPicture(int width, int height) {
    Pixmap px(std::max(1, width), std::max(1, height));
    const float s = px.height / 1080.0f;
    const float ox = (px.width - 1920.0f * s) * 0.5f;
    const Color deep{28, 34, 62, 255}, teal{30, 150, 150, 255}, lime{170, 220, 90, 255};
    VectorArt back;
    back.fill(Path::polygon({{-2000, -10}, {4000, -10}, {4000, 1100}, {-2000, 1100}}), deep);
    // A bold diagonal split and speed stripes.
    back.fill(Path::polygon({{1020, -10}, {4000, -10}, {4000, 1100}, {1480, 1100}}), teal);
    back.fill(Path::polygon({{960, -10}, {1020, -10}, {1480, 1100}, {1420, 1100}}), UiPalette::accent);
    for (int i = 0; i < 5; ++i) {
        const float x = 560 + i * 60.0f;
        back.fill(Path::polygon({{x, -10}, {x + 14, -10}, {x + 14 + 456, 1100}, {x + 456, 1100}}), withAlpha(UiPalette::paper, 14));
    }
    for (Vec2 p : {Vec2{820, 960}, Vec2{1800, 120}, Vec2{1760, 980}, Vec2{980, 230}})
        back.fill(star(p, 4, 26, 7, 0), withAlpha(UiPalette::paper, 190));
    VectorArt a;
    a.setOutline(UiPalette::outline, 6.0f * kPx);
    // The app icon, top left: a rounded square with a whistle-and-bolt mark.
    const Vec2 ic{250, 820};
    a.shape(Path::roundRect(ic - Vec2{120, 120}, ic + Vec2{120, 120}, 48), UiPalette::accent, shadowTone(UiPalette::accent), 0.12f);
    a.flat(Path::polygon({ic + Vec2{-70, 70}, ic + Vec2{70, 70}, ic + Vec2{70, 40}, ic + Vec2{-20, -40}, ic + Vec2{70, -40},
                          ic + Vec2{70, -70}, ic + Vec2{-70, -70}, ic + Vec2{-70, -40}, ic + Vec2{20, 40}, ic + Vec2{-70, 40}}),
           UiPalette::paper);
    a.fill(star(ic + Vec2{78, 78}, 4, 30, 9, 0), UiPalette::gold);
    // Room for the app name and tagline to the right of the icon and below it: a calm band.
    a.fill(Path::roundRect({420, 760}, {940, 880}, 24), withAlpha(UiPalette::paper, 22));
    a.fill(Path::roundRect({100, 500}, {900, 640}, 24), withAlpha(UiPalette::paper, 14));
    // The phone, tilted, with a coaching screen.
    const Affine2 tilt = Affine2::trs({1440, 520}, -10.0f, {1, 1});
    VectorArt phone;
    phone.setOutline(UiPalette::outline, 7.0f * kPx);
    phone.shape(Path::roundRect({-230, -440}, {230, 440}, 60), UiPalette::ink, shadeOf(UiPalette::ink, 0.7f), 0.05f);
    phone.fill(Path::roundRect({-204, -400}, {204, 400}, 36), Color{236, 240, 236, 255});
    phone.fill(Path::roundRect({-60, 376}, {60, 392}, 8), UiPalette::ink);
    // Screen: a progress ring, bars of a training week, a lesson card.
    const Vec2 rc{0, 200};
    for (int k = 0; k < 48; ++k) {
        const float a0 = 90.0f - 360.0f * k / 48, a1 = 90.0f - 360.0f * (k + 1.05f) / 48;
        const Color c = k < 34 ? teal : Color{200, 210, 206, 255};
        phone.fill(Path::polygon({rc + polar(a0, 96), rc + polar(a0, 128), rc + polar(a1, 128), rc + polar(a1, 96)}), c);
    }
    phone.fill(star(rc, 5, 56, 24), UiPalette::accent);
    const float bars[] = {60, 110, 80, 150, 120, 180, 100};
    for (int i = 0; i < 7; ++i)
        phone.fill(Path::roundRect({-170.0f + i * 50, -150}, {-136.0f + i * 50, -150 + bars[i]}, 10), i == 5 ? UiPalette::accent : teal);
    phone.fill(Path::roundRect({-180, -360}, {180, -200}, 24), deep);
    phone.fill(Path::circle({-110, -280}, 44), lime);
    phone.fill(Path::polygon({{-128, -304}, {-128, -256}, {-86, -280}}), deep);
    phone.fill(Path::roundRect({-40, -262}, {150, -244}, 9), withAlpha(UiPalette::paper, 200));
    phone.fill(Path::roundRect({-40, -316}, {90, -300}, 8), withAlpha(UiPalette::paper, 120));
    const Affine2 toPx{s, 0, 0, -s, ox, static_cast<float>(px.height)};
    back.render(px, toPx);
    a.render(px, toPx);
    // A shadow under the phone, then the phone.
    VectorArt shadowArt;
    shadowArt.fill(Path::roundRect({-230, -440}, {230, 440}, 60), Color{10, 12, 24, 90});
    shadowArt.render(px, toPx * Affine2::trs({1470, 500}, -10.0f, {1, 1}));
    phone.render(px, toPx * tilt);
    // A fighter bursting out beside the phone: the coach's student.
    const PuppetLook& look = fighterLook(2);
    const PuppetClip* kick = findFighterClip(clipname::kLegKick);
    if (kick) {
        const float fh = 520.0f * s, ppu = fh / look.build.height();
        const PuppetSprites sprites = buildPuppetSprites(look, ppu);
        drawPuppet(px, sprites, evaluate(look, kick->sample(0.22f)),
                   {-ppu, 0, 0, -ppu, ox + 1000.0f * s, px.height - 90.0f * s});
    }
    for (size_t i = 3; i < px.rgba.size(); i += 4) px.rgba[i] = 255;
    return px;
}

}  // namespace content
