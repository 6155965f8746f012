/*
 * Supplies the sprites of a match: arenas, portraits, buttons, gauges, panels, result and tutorial
 * pictures. Simple shapes go to `drawnWhenShown` as vector painters, while pictures that come as
 * ready pixels are wrapped in a sprite generator and stored through `cached`. The fight's gauges
 * and touch controls are built together on first request and put on a shared sheet, and their
 * public methods just pick from that set. Painters capture their parameters by value where they
 * may run after the call that made them.
 */
#include "content/ui/MatchArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>

#include "content/arena/ArenaArt.h"
#include "content/fighters/FighterLooks.h"
#include "content/fighters/Portrait.h"
#include "content/fighters/WeaponArt.h"
#include "content/raster/Blit.h"
#include "content/raster/VectorArt.h"
#include "content/ui/UiPictures.h"
#include "content/ui/UiArtKit.h"
#include "content/ui/UiPalette.h"
#include "engine/Log.h"
#include "engine/SpriteSheet.h"

namespace content {

namespace {

using engine::Affine2;
using engine::Pixmap;
using engine::SpriteRef;

using uiart::cached;
using uiart::drawnWhenShown;
using uiart::kept;
using uiart::kArtUnitPx;
using uiart::pixelSpace;

// For pixels that already exist, in contrast to the generator sprites. The pixmap is taken by
// value and moved into shared, read-only storage, so a caller that moves it in avoids a copy.
SpriteRef toSprite(const std::string& name, Pixmap pixels, float ppu = 100.0f) {
    return engine::Sprite::fromPixmap(name, std::make_shared<const Pixmap>(std::move(pixels)), ppu);
}

// A round button face with a symbol drawn by `symbol` in a 200x200 box.
SpriteRef roundButton(const std::string& name, Color face, std::function<void(VectorArt&)> symbol) {
    // The symbol is moved into the painter, which then owns it and can run after `roundButton` has
    // returned.
    return drawnWhenShown(name, 200, 200, [face, symbol = std::move(symbol)](VectorArt& a) {
        a.setOutline(UiPalette::outline, 5.0f * kArtUnitPx);
        a.shape(Path::circle({100, 100}, 92), face, shadowTone(face), 0.16f);
        a.fill(Path::circle({100, 100}, 78), withAlpha(shadeOf(face, 1.18f), 90));
        // The symbol comes last so that the face and its highlight do not cover it. It starts with
        // the outline set above, and its coordinates share the face's 200x200 box, with the centre
        // at (100, 100).
        symbol(a);
    });
}

// Two overlapping boxes form one silhouette. They share the area x 62 to 84, y 96 to 128, so the
// path must not be filled even-odd, which would cut that area out.
Path fistPath() {
    Path p = Path::roundRect({62, 66}, {138, 128}, 18);
    p.append(Path::roundRect({56, 96}, {84, 140}, 12));
    return p;
}

}  // namespace

SpriteRef MatchArt::background(int index) {
    // Corrected before the cache key is built, so a bad index shares arena 0's entry and does not
    // add one of its own.
    if (index < 0 || index >= ArenaLayout::kBackgroundCount) {
        engine::debugLogOnce("background-range", "no arena background " + std::to_string(index) + "; using 0");
        index = 0;
    }
    // Drawn when first shown: a scene may list every arena while showing one.
    return cached("background" + std::to_string(index), [&] {
        // The generator copies `index`, because it runs when the arena is first shown, after this
        // call and its parameter are gone. The outer lambda may refer to the parameter, since its
        // result is needed before the call returns.
        return kept(engine::Sprite::fromGenerator(
            "Background" + std::to_string(index),
            [index] {
                return arenaBackground(index, static_cast<int>(ArenaLayout::kArtWidthPx),
                                       static_cast<int>(ArenaLayout::kArtHeightPx));
            },
            ArenaLayout::kPixelsPerUnit));
    });
}

std::string MatchArt::backgroundName(int index) { return arenaName(index); }

SpriteRef MatchArt::portrait(int fighter) {
    const auto& look = fighterLook(fighter);
    return cached("portrait" + std::to_string(fighter), [&] {
        // The generator holds a reference to the look, not a copy, so the object returned by
        // `fighterLook` must outlive the sprite's first drawing.
        return kept(engine::Sprite::fromGenerator(look.name, [&look] { return fighterPortrait(look, 256); }));
    });
}

SpriteRef MatchArt::specialIcon(int fighter) {
    const auto& look = fighterLook(fighter);
    return cached("special" + std::to_string(fighter), [&] {
        // Here just the fighter number is captured; `specialIconPixels` looks up the weapon and
        // the colours again when it draws.
        return kept(
            engine::Sprite::fromGenerator("special" + look.name, [fighter] { return specialIconPixels(fighter); }));
    });
}

// Draws afresh on each call and returns plain pixels; `specialIcon` is the cached way to the same
// picture.
Pixmap MatchArt::specialIconPixels(int fighter) {
    {
        WeaponPicture weapon = projectilePicture(fighter, 110.0f);
        const auto& look = fighterLook(fighter);
        VectorArt a;
        a.setOutline(UiPalette::outline, 5.0f * kArtUnitPx);
        a.shape(Path::circle({100, 100}, 92), look.primary, shadowTone(look.primary), 0.16f);
        a.fill(Path::circle({100, 100}, 74), withAlpha(UiPalette::ink, 110));
        Pixmap px(200, 200);
        // The face has to be rendered before the blit: the weapon is written straight into these
        // pixels, and a later render would paint over it.
        a.render(px, pixelSpace(200));
        // The weapon picture, scaled into the face's inner circle.
        const float fit = 110.0f / std::max(weapon.pixels.width, weapon.pixels.height);
        // Scales the longer side to 110 pixels and centres the result on (100, 100). A 220x110
        // picture gets fit 0.5, becomes 110x55 and has its corner at (45, 72.5).
        const Affine2 place{fit, 0, 0, fit, 100 - weapon.pixels.width * fit / 2, 100 - weapon.pixels.height * fit / 2};
        blitAffine(px, weapon.pixels, place);
        return px;
    }
}

namespace {

SpriteRef attackButtonArt() {
    return roundButton("attackButton", UiPalette::attack, [](VectorArt& a) {
        a.flat(fistPath(), UiPalette::paper);
        // The two dark strokes split the upper part of the fist into fingers, so they must follow
        // the pale silhouette.
        a.line({{86, 104}, {86, 126}}, 4, UiPalette::outline);
        a.line({{108, 104}, {108, 126}}, 4, UiPalette::outline);
    });
}

SpriteRef blockButtonArt() {
    return roundButton("blockButton", UiPalette::block, [](VectorArt& a) {
        Path shield;
        // With y up, the shield has its peak at y 150, shoulders at y 136 and its point at y 46.
        shield.moveTo({100, 150}).lineTo({146, 136}).quadTo({146, 80}, {100, 46}).quadTo({54, 80}, {54, 136}).close();
        a.flat(shield, UiPalette::paper);
        // The shield's right half in shade, split down its middle.
        Path half;
        // Repeats the right-hand points of the outline above, and `close` adds the straight line
        // down the middle. If one outline changes, the other must follow, or the shade will stick
        // out or fall short.
        half.moveTo({100, 150}).lineTo({146, 136}).quadTo({146, 80}, {100, 46}).close();
        a.fill(half, withAlpha(UiPalette::block, 110));
    });
}

SpriteRef pauseIconArt() {
    return roundButton("pauseIcon", UiPalette::neutral, [](VectorArt& a) {
        // The bars are 22 wide with a gap of 16, mirrored about x 100.
        a.flat(Path::roundRect({70, 60}, {92, 140}, 6), UiPalette::paper);
        a.flat(Path::roundRect({108, 60}, {130, 140}, 6), UiPalette::paper);
    });
}

}  // namespace

SpriteRef MatchArt::playIcon() {
    return roundButton("playIcon", UiPalette::accent, [](VectorArt& a) {
        // The box from 78 to 146 is off centre on purpose: the three corners average x 100.7, so
        // the triangle's weight sits in the middle of the button.
        a.flat(Path::polygon({{78, 56}, {146, 100}, {78, 144}}), UiPalette::paper);
    });
}

SpriteRef MatchArt::backIcon() {
    return roundButton("backIcon", UiPalette::danger, [](VectorArt& a) {
        a.flat(Path::polygon({{56, 100}, {100, 144}, {100, 118}, {146, 118}, {146, 82}, {100, 82}, {100, 56}}),
               UiPalette::paper);
    });
}

namespace {

SpriteRef joystickBaseArt() {
    return drawnWhenShown("joystickBase", 360, 360, [](VectorArt& a) {
        a.setOutline(withAlpha(UiPalette::outline, 200), 5.0f);
        a.flat(Path::circle({180, 180}, 172), withAlpha(UiPalette::ink, 120));
        a.fill(Path::circle({180, 180}, 120), withAlpha(UiPalette::paper, 28));
        const std::array<Vec2, 4> dirs{{{0, 1}, {0, -1}, {1, 0}, {-1, 0}}};
        for (Vec2 d : dirs) {
            const Vec2 tip{180 + d.x * 150, 180 + d.y * 150};
            // `side` is the direction turned by a quarter and scaled to half the arrow's width.
            // For d = (1, 0) the tip is (330, 180), `back` is (302, 180), and the other two
            // corners are (302, 202) and (302, 158).
            const Vec2 side{-d.y * 22, d.x * 22};
            const Vec2 back{180 + d.x * 122, 180 + d.y * 122};
            // The arrows lie between radius 122 and 150, just outside the pale inner disc of 120
            // and within the rim at 172.
            a.fill(Path::polygon({tip, back + side, back - side}), withAlpha(UiPalette::paper, 150));
        }
    });
}

SpriteRef joystickKnobArt() {
    return drawnWhenShown("joystickKnob", 170, 170, [](VectorArt& a) {
        a.setOutline(UiPalette::outline, 5.0f * kArtUnitPx);
        a.shape(Path::circle({85, 85}, 76), UiPalette::accent, shadowTone(UiPalette::accent), 0.2f);
        // The highlight is 15 left of and 15 above the centre, since y points up here.
        a.fill(Path::circle({70, 100}, 26), withAlpha(UiPalette::paper, 90));
    });
}

SpriteRef healthFrameArt() {
    return drawnWhenShown("healthFrame", 720, 56, [](VectorArt& a) {
        // The frame is 16 pixels larger than the 704x40 fill in both directions, which leaves a
        // margin of 8 on each side when the two are centred. Resize them together.
        a.setOutline(UiPalette::outline, 5.0f * kArtUnitPx);
        a.flat(Path::roundRect({4, 4}, {716, 52}, 20), withAlpha(UiPalette::ink, 210));
    });
}

SpriteRef healthFillArt(bool player) {
    // The name differs per side because the colour does; with one name, both bars would share a
    // picture.
    return drawnWhenShown(player ? "healthFillPlayer" : "healthFillAi", 704, 40, [player](VectorArt& a) {
        const Color c = player ? UiPalette::healthPlayer : UiPalette::healthAi;
        // The bar is painted full and reaches the sprite's edges, with no margin of its own.
        a.fill(Path::roundRect({0, 0}, {704, 40}, 16), c);
        a.fill(Path::roundRect({10, 24}, {694, 34}, 5), withAlpha(UiPalette::paper, 80));
    });
}

SpriteRef specialFrameArt() {
    return drawnWhenShown("specialFrame", 420, 28, [](VectorArt& a) {
        // Against the 408x18 fill, this frame leaves 6 pixels at the ends and 5 above and below
        // when centred.
        a.setOutline(UiPalette::outline, 4.0f * kArtUnitPx);
        a.flat(Path::roundRect({3, 3}, {417, 25}, 11), withAlpha(UiPalette::ink, 210));
    });
}

SpriteRef specialFillArt() {
    return drawnWhenShown("specialFill", 408, 18, [](VectorArt& a) {
        a.fill(Path::roundRect({0, 0}, {408, 18}, 8), UiPalette::special);
        a.fill(Path::roundRect({8, 11}, {400, 15}, 2), withAlpha(UiPalette::paper, 110));
    });
}

SpriteRef portraitFrameArt() {
    // A rounded square like the portraits themselves, so the whole picture shows inside it.
    return drawnWhenShown("portraitFrame", 170, 170, [](VectorArt& a) {
        Path ring = Path::roundRect({3, 3}, {167, 167}, 34);
        Path hole = Path::roundRect({17, 17}, {153, 153}, 22);
        // With the even-odd rule below, the inner square becomes a hole 136 across, leaving a band
        // 14 wide.
        ring.append(hole);
        a.setOutline(UiPalette::outline, 4.0f * kArtUnitPx);
        a.fill(ring, UiPalette::gold, FillRule::EvenOdd);
    });
}

SpriteRef clockPlateArt() {
    return drawnWhenShown("clockPlate", 300, 96, [](VectorArt& a) {
        a.setOutline(UiPalette::outline, 5.0f * kArtUnitPx);
        a.shape(Path::roundRect({6, 6}, {294, 90}, 30), UiPalette::ink, shadeOf(UiPalette::ink, 0.7f), 0.12f);
        a.fill(Path::roundRect({18, 62}, {282, 76}, 6), withAlpha(UiPalette::paper, 30));
    });
}

}  // namespace

namespace {

// The fight's gauges and touch controls are drawn one after another in every frame of a fight: on one
// sheet, a GPU renderer sends them in a few draws instead of one each.
enum FightPicture {
    // These values index the array in `fightPicture`, so both lists must keep the same order.
    // `kFightPictures` is the count and has to stay last; a new picture goes before it and at the
    // same place in `made`.
    kAttack, kBlock, kPause, kStickBase, kStickKnob, kHealthFrame, kHealthPlayer, kHealthAi, kSpecialFrame,
    kSpecialFill, kPortraitFrame, kClockPlate, kFightPictures
};

SpriteRef fightPicture(FightPicture which) {
    // A function-local static is initialised once, even with several threads, so the first getter
    // to be called creates the whole set and later calls read the array.
    static const std::array<SpriteRef, kFightPictures> pictures = [] {
        const std::array<SpriteRef, kFightPictures> made{
            attackButtonArt(), blockButtonArt(), pauseIconArt(), joystickBaseArt(), joystickKnobArt(),
            healthFrameArt(), healthFillArt(true), healthFillArt(false), specialFrameArt(), specialFillArt(),
            portraitFrameArt(), clockPlateArt()};
        // Sharing needs the complete set, so it happens here, before a sprite from this array is
        // handed out.
        engine::SpriteSheet::share({made.begin(), made.end()}, engine::SpriteSheet::Use::GpuRenderers);
        return made;
    }();
    // There is no range check: `which` must be a real picture, as passing `kFightPictures` would
    // read past the end.
    return pictures[which];
}

}  // namespace

SpriteRef MatchArt::attackButton() { return fightPicture(kAttack); }
SpriteRef MatchArt::blockButton() { return fightPicture(kBlock); }
SpriteRef MatchArt::pauseIcon() { return fightPicture(kPause); }
SpriteRef MatchArt::joystickBase() { return fightPicture(kStickBase); }
SpriteRef MatchArt::joystickKnob() { return fightPicture(kStickKnob); }
SpriteRef MatchArt::healthFrame() { return fightPicture(kHealthFrame); }
SpriteRef MatchArt::healthFill(bool player) { return fightPicture(player ? kHealthPlayer : kHealthAi); }
SpriteRef MatchArt::specialFrame() { return fightPicture(kSpecialFrame); }
SpriteRef MatchArt::specialFill() { return fightPicture(kSpecialFill); }
SpriteRef MatchArt::portraitFrame() { return fightPicture(kPortraitFrame); }
SpriteRef MatchArt::clockPlate() { return fightPicture(kClockPlate); }

SpriteRef MatchArt::panel(int width, int height) {
    // The size is part of the key because each size is painted separately. That keeps the border
    // and the corner radius the same on small and large panels, which stretching one picture would
    // not.
    const std::string key = "panel" + std::to_string(width) + "x" + std::to_string(height);
    return drawnWhenShown(key, width, height, [width, height](VectorArt& a) {
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        a.setOutline(UiPalette::outline, 6.0f * kArtUnitPx);
        a.shape(Path::roundRect({6, 6}, {w - 6, h - 6}, 36), UiPalette::panel, shadeOf(UiPalette::panel, 0.8f), 0.06f);
        // The gold rule is inset by 22 at both ends, so a panel must be more than 44 wide for it
        // to have any length.
        a.fill(Path::roundRect({22, h - 34}, {w - 22, h - 22}, 6), withAlpha(UiPalette::gold, 200));
    });
}

SpriteRef MatchArt::focusRing(Color bandColour) {
    const std::string key = "focusRing" + std::to_string(bandColour.r) + "_" + std::to_string(bandColour.g) + "_" +
                            std::to_string(bandColour.b);
    return drawnWhenShown(key, 96, 96, [bandColour](VectorArt& a) {
        // Two even-odd rings: the dark one edges the light one on both sides.
        Path edge = Path::roundRect({4, 4}, {92, 92}, 34);
        edge.append(Path::roundRect({22, 22}, {74, 74}, 16));
        a.fill(edge, UiPalette::outline, FillRule::EvenOdd);
        Path band = Path::roundRect({7, 7}, {89, 89}, 31);
        band.append(Path::roundRect({19, 19}, {77, 77}, 19));
        // The dark ring runs from 4 to 22 and this band from 7 to 19, so 3 dark pixels remain on
        // either side. Painted in the other order, the dark ring would hide the band.
        a.fill(band, bandColour, FillRule::EvenOdd);
    });
}

SpriteRef MatchArt::plate(int width, int height, Color face) {
    // Size and the four colour channels are in the key; alpha matters too, as it changes both the
    // face and the border.
    const std::string key = "plate" + std::to_string(width) + "x" + std::to_string(height) + "_" +
                            std::to_string(face.r) + "_" + std::to_string(face.g) + "_" + std::to_string(face.b) +
                            "_" + std::to_string(face.a);
    return drawnWhenShown(key, width, height, [width, height, face](VectorArt& a) {
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        // The border's alpha never drops below 160, so a plate with a nearly clear face still has
        // a visible edge: face alpha 40 gives 160, and 230 stays 230. The explicit template type
        // is needed because 160 is an `int`.
        a.setOutline(withAlpha(UiPalette::outline, std::max<unsigned char>(face.a, 160)), 4.0f * kArtUnitPx);
        // `h / 2 - 4` is half the height of the inset shape, the largest radius that fits. A plate
        // 30 high gets 11 and so has round ends; one 100 high gets the cap of 18.
        a.shape(Path::roundRect({4, 4}, {w - 4, h - 4}, std::min(h / 2 - 4, 18.0f)), face, shadowTone(face), 0.1f);
    });
}

SpriteRef MatchArt::buttonFace(int width, int height, bool primary) {
    // The prefix keeps the accent and neutral faces apart when their sizes are equal.
    const std::string key = std::string(primary ? "buttonP" : "buttonN") + std::to_string(width) + "x" +
                            std::to_string(height);
    return drawnWhenShown(key, width, height, [width, height, primary](VectorArt& a) {
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        const Color c = primary ? UiPalette::accent : UiPalette::neutral;
        a.setOutline(UiPalette::outline, 5.0f * kArtUnitPx);
        // The same limit as for plates with an inset of 5: a button 60 high gets radius 25, one
        // 100 high gets 34.
        a.shape(Path::roundRect({5, 5}, {w - 5, h - 5}, std::min(h / 2 - 5, 34.0f)), c, shadowTone(c), 0.22f);
        // The shine is placed by fractions of the height, so it stays in the upper half at
        // different sizes: from 62 to 78 on a button 100 high.
        a.fill(Path::roundRect({18, h * 0.62f}, {w - 18, h * 0.78f}, 6), withAlpha(UiPalette::paper, 60));
    });
}

SpriteRef MatchArt::winPicture() {
    // Winning and losing use the same painter and the same size, so a screen can swap them without
    // a new layout.
    return drawnWhenShown("winPicture", 640, 360, [](VectorArt& a) { drawResultEmblem(a, true); });
}

SpriteRef MatchArt::losePicture() {
    return drawnWhenShown("losePicture", 640, 360, [](VectorArt& a) { drawResultEmblem(a, false); });
}

SpriteRef MatchArt::tutorialScreen(int index) {
    return cached("tutorial" + std::to_string(index), [&] {
        // The generator delays the 1920x1080 drawing, so requesting a page's sprite does not paint
        // it yet.
        return kept(engine::Sprite::fromGenerator("tutorial" + std::to_string(index),
                                                  [index] { return tutorialPicture(index, 1920, 1080); }));
    });
}

SpriteRef MatchArt::promotionPoster() {
    return cached("poster", [] {
        return kept(engine::Sprite::fromGenerator("promotionPoster", [] { return promotionPicture(2520, 1080); }));
    });
}

SpriteRef MatchArt::veil() {
    return cached("veil", [] {
        // One flat colour looks the same at any stretch, so 4x4 pixels are enough, and they are
        // filled at once without a generator.
        Pixmap px(4, 4);
        // 16 is the 4x4 pixel count, at four bytes each, and must change with the size above.
        // Alpha 170 of 255 covers about two thirds of what lies behind.
        for (int i = 0; i < 16; ++i) {
            px.rgba[i * 4 + 0] = 8;
            px.rgba[i * 4 + 1] = 6;
            px.rgba[i * 4 + 2] = 14;
            px.rgba[i * 4 + 3] = 170;
        }
        return toSprite("veil", std::move(px));
    });
}

}  // namespace content
