/*
 * Paints the cards, backdrop, pedestal, marks and arrow buttons of the choice screens and holds
 * their short texts. A picture method hands `generated` a name and a painter; the painter issues
 * vector commands in a y-up layout, and `render` turns them into a y-down pixmap. Fighter cards
 * take a second step: the weapon is an existing bitmap, so it is blitted onto the finished card.
 * Fighter numbers pass through `checked` before they reach the text tables or a card's name.
 */
#include "content/ui/ChoiceArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>

#include "content/fighters/FighterLooks.h"
#include "content/fighters/WeaponArt.h"
#include "content/raster/Blit.h"
#include "content/raster/VectorArt.h"
#include "content/ui/UiArtKit.h"
#include "content/ui/UiPalette.h"
#include "engine/Log.h"

namespace content {

namespace {

using engine::Affine2;
using engine::Pixmap;
using engine::SpriteRef;

constexpr int kFighters = kFighterLookCount;
using uiart::generated;
using uiart::kArtUnitPx;

// The position in this table is the fighter number, so its order must agree with `kWeapons` and
// with the looks `fighterLook` returns. A missing string still compiles and leaves the last
// entries empty.
const std::array<std::string, kFighters> kSketches = {
    "Disciplined karateka. Never wastes a strike.",
    "Lean kung-fu stylist with a long, quick reach.",
    "Street fighter who learned every move the hard way.",
    "Calm monk. The staff does the talking.",
    "Heavy brawler who lives for the roar of a crowd.",
    "Silent ninja who strikes from the shadows.",
    "Tall rival of FenZu: colder, and twice as proud.",
    "Bearded dockside bruiser: slow to anger, hard to stop.",
    "Northern warrior who settles every quarrel with a hammer.",
    "Champion boxer with fists like falling rocks.",
    "Graceful fighter who turns every dodge into an attack.",
    "All speed and sharp elbows, never still for a moment.",
    "Soldier who fights by the book, and packs explosives.",
    "Desert wanderer who always comes back, like the boomerang.",
    "Crowned dark champion, humming with raw power.",
};

const std::array<std::string, kFighters> kWeapons = {
    "Shuriken",    "Tasselled dart", "Bottle",       "Spear staff", "Spiked knuckle ball",
    "Kunai",       "Jade disc",      "Brick",        "War hammer",  "Medicine ball",
    "Steel fan",   "Steel fan",      "Grenade",      "Boomerang",   "Energy orb",
};

// An out-of-range number becomes fighter 0, so the callers can index their tables with the result.
// Without this, -1 cast to `size_t` would turn into a huge index.
int checked(int fighter) {
    if (fighter >= 0 && fighter < kFighters) return fighter;
    engine::debugLogOnce("choice-art-range", "no fighter " + std::to_string(fighter) + " to describe; using 0");
    return 0;
}

// Draws art laid out for w x h pixels into a picture `scale` times that size.
Pixmap render(int w, int h, const std::function<void(VectorArt&)>& paint, float scale = 1.0f) {
    VectorArt art;
    paint(art);
    // The cast drops fractions: 2520x1080 at scale 0.5 gives exactly 1260x540, while an odd size
    // would lose half a pixel.
    Pixmap px(static_cast<int>(w * scale), static_cast<int>(h * scale));
    // The negative y scale and the offset `h * scale` flip the picture. With h = 1080 and scale
    // 0.5, y = 1080 lands on row 0 and y = 250 on row 415.
    art.render(px, Affine2{scale, 0, 0, -scale, 0, h * scale});
    return px;
}

// The card every description shares: the panel colour, a gold rule along the top.
void cardBase(VectorArt& a, float w, float h) {
    a.setOutline(UiPalette::outline, 6.0f * kArtUnitPx);
    a.shape(Path::roundRect({6, 6}, {w - 6, h - 6}, 34), UiPalette::panel, shadeOf(UiPalette::panel, 0.8f), 0.06f);
    // The rule starts at x 250, the same value as `kDescriptionTextLeft`, so it lies over the
    // words and stays clear of the emblem, which ends at x 238. Change the two together.
    a.fill(Path::roundRect({250, h - 30}, {w - 30, h - 20}, 5), withAlpha(UiPalette::gold, 170));
}

// The special weapon as the fight draws it, fitted into a circle of `radius` around `centre` (picture pixels,
// y down); long held weapons lie diagonally.
void blitWeapon(Pixmap& px, int fighter, Vec2 centre, float radius) {
    const std::string& name = fighterLook(fighter).name;
    // Fighters 3 and 8, the spear staff and the war hammer in `kWeapons`, use the held picture,
    // looked up by the look's name plus "Wep"; the others use their projectile.
    const bool held = fighter == 3 || fighter == 8;
    const WeaponPicture weapon = held ? heldWeaponPicture(name + "Wep") : projectilePicture(fighter);
    // An empty picture leaves the emblem bare, and the division below never sees a zero size.
    if (weapon.pixels.empty()) return;
    const float w = static_cast<float>(weapon.pixels.width), h = static_cast<float>(weapon.pixels.height);
    // -0.785398 radians is an eighth of a turn, which gives a long weapon more length inside the
    // same square.
    const float angle = held ? -0.785398f : 0.0f;
    const float c = std::cos(angle), s = std::sin(angle);
    // The picture's extent once turned, so it fits the circle's square.
    const float extentX = std::fabs(c) * w + std::fabs(s) * h, extentY = std::fabs(s) * w + std::fabs(c) * h;
    // For radius 54, a 200x40 picture turned by 45 degrees measures about 169.7 both ways and is
    // scaled by 108 / 169.7 = 0.64. Unturned, it would be scaled by 108 / 200 = 0.54.
    const float fit = 2.0f * radius / std::max(extentX, extentY);
    const Affine2 toCentre{1, 0, 0, 1, -w / 2, -h / 2};
    const Affine2 turn{c * fit, s * fit, -s * fit, c * fit, centre.x, centre.y};
    // `toCentre` has to act first: it puts the picture's middle on the origin, so that the turn
    // and scale happen about that middle and the final shift lands it on `centre`.
    blitAffine(px, weapon.pixels, turn * toCentre);
}

Pixmap descriptionPixels(int fighter) {
    const PuppetLook& look = fighterLook(fighter);
    const float w = ChoiceArt::kDescriptionWidth, h = ChoiceArt::kDescriptionHeight;
    Pixmap px = render(ChoiceArt::kDescriptionWidth, ChoiceArt::kDescriptionHeight, [&](VectorArt& a) {
        cardBase(a, w, h);
        // The fighter's colour pair: a band down the left side and the emblem's face.
        a.fill(Path::roundRect({18, 18}, {40, h - 18}, 10), look.primary);
        // The two bands end at x 52 and the emblem begins at 150 - 88 = 62, so they do not touch.
        a.fill(Path::roundRect({44, 30}, {52, h - 30}, 4), look.secondary);
        a.setOutline(UiPalette::outline, 5.0f * kArtUnitPx);
        a.shape(Path::circle({150, h / 2}, 88), look.primary, shadowTone(look.primary), 0.16f);
        a.fill(Path::circle({150, h / 2}, 72), withAlpha(UiPalette::ink, 120));
        // Both circles are in one path, and the even-odd rule cancels the inner one, leaving a
        // ring 6 pixels wide between radius 66 and 72.
        a.fill(Path::circle({150, h / 2}, 72).append(Path::circle({150, h / 2}, 66)), withAlpha(look.secondary, 200),
               FillRule::EvenOdd);
    });
    // The blit counts y downwards while the card was laid out upwards, but the middle `h / 2` is
    // the same in both, so the centre needs no flip. It must follow `render`, which creates the
    // pixmap it draws into.
    blitWeapon(px, fighter, {150, h / 2}, 54);
    return px;
}

// Walks round the centre in half-point steps, alternating the two radii and starting at the top.
// For the blank card's star the step is 36 degrees: the first corner is 50 above the centre, the
// next is 21 away at 126 degrees.
Path star(Vec2 c, int points, float outer, float inner) {
    std::vector<Vec2> pts;
    for (int i = 0; i < points * 2; ++i) {
        const float r = i % 2 ? inner : outer;
        const float t = 3.14159265f * (0.5f + static_cast<float>(i) / points);
        pts.push_back({c.x + r * std::cos(t), c.y + r * std::sin(t)});
    }
    return Path::polygon(pts);
}

}  // namespace

// The number is corrected before the name is built, so a bad number shares fighter 0's card. The
// painter holds its own copy of `f` and does not depend on this call's variables.
SpriteRef ChoiceArt::description(int fighter) {
    const int f = checked(fighter);
    return generated("description" + fighterLook(f).name, [f] { return descriptionPixels(f); });
}

// Keeps the emblem's place and size from the fighter cards, with a star for the weapon and no
// colour bands, so swapping the cards moves nothing.
SpriteRef ChoiceArt::blankDescription() {
    return generated("descriptionBlank", [] {
        const float w = kDescriptionWidth, h = kDescriptionHeight;
        return render(kDescriptionWidth, kDescriptionHeight, [&](VectorArt& a) {
            cardBase(a, w, h);
            a.setOutline(UiPalette::outline, 5.0f * kArtUnitPx);
            a.shape(Path::circle({150, h / 2}, 88), UiPalette::neutral, shadowTone(UiPalette::neutral), 0.16f);
            a.fill(Path::circle({150, h / 2}, 72), withAlpha(UiPalette::ink, 120));
            a.flat(star({150, h / 2}, 5, 50, 21), UiPalette::gold);
        });
    });
}

// The reference points into the static table, so callers may keep it; a bad number yields fighter
// 0's line.
const std::string& ChoiceArt::sketch(int fighter) { return kSketches[static_cast<size_t>(checked(fighter))]; }

const std::string& ChoiceArt::weaponName(int fighter) { return kWeapons[static_cast<size_t>(checked(fighter))]; }

SpriteRef ChoiceArt::backdrop() {
    return generated("choiceBackdrop", [] {
        // The coordinates below use this full layout with y up; `render` halves them, so the
        // pixmap itself is 1260x540.
        constexpr int W = 2520, H = 1080;
        // Soft and without outlines, so drawn at half size and shown stretched: a quarter of the work.
        return render(W, H, [](VectorArt& a) {
            const Color wall{24, 21, 38, 255}, far{32, 28, 50, 255}, floor{40, 35, 60, 255};
            a.fill(Path::roundRect({0, 0}, {W, H}, 0), wall);
            // Far wall: tall banners in the fighters' muted colours between pillars.
            const std::array<Color, 5> banners{Color{96, 40, 52, 255}, Color{40, 62, 104, 255}, Color{44, 92, 84, 255},
                                               Color{104, 82, 40, 255}, Color{72, 48, 104, 255}};
            // Pillars stand 180 apart and are 68 wide. Each banner is centred 90 to the right of
            // its pillar, halfway to the next, and the last one runs past the right edge.
            for (int i = 0; i < 14; ++i) {
                const float x = 90.0f + 180.0f * i;
                a.fill(Path::roundRect({x - 34, 250}, {x + 34, H}, 0), far);
                const Color b = mix(banners[static_cast<size_t>(i % 5)], wall, 0.62f);
                a.fill(Path::polygon({{x + 56, H - 40}, {x + 124, H - 40}, {x + 124, 470}, {x + 90, 430}, {x + 56, 470}}), b);
                a.fill(Path::roundRect({x + 50, H - 52}, {x + 130, H - 36}, 4), shadeOf(far, 1.3f));
            }
            // Beams of light from above, soft and faint.
            for (float x : {560.0f, 1260.0f, 1960.0f})
                a.fill(Path::polygon({{x - 60, H}, {x + 60, H}, {x + 300, 240}, {x - 300, 240}}),
                       withAlpha(UiPalette::paper, 12));
            // The floor and its front edge.
            a.fill(Path::roundRect({0, 0}, {W, 250}, 0), floor);
            // Painted after the floor, so the strip covers its front edge at y 250. The opaque
            // floor in turn has hidden the beams' lowest 10 pixels.
            a.fill(Path::roundRect({0, 244}, {W, 252}, 0), withAlpha(UiPalette::accent, 150));
            for (int i = 0; i < 12; ++i) {
                const float x = 210.0f * i;
                a.fill(Path::polygon({{x, 0}, {x + 8, 0}, {x + 108, 244}, {x + 100, 244}}), withAlpha(wall, 120));
            }
        }, 0.5f);
    });
}

SpriteRef ChoiceArt::pedestal() {
    return generated("choicePedestal", [] {
        constexpr int W = 600, H = 700;
        return render(W, H, [](VectorArt& a) {
            // The light cone comes first, so that the disc, which reaches up to y 118, covers the
            // cone's lower end at y 70.
            a.fill(Path::polygon({{230, H}, {370, H}, {560, 70}, {40, 70}}), withAlpha(UiPalette::paper, 20));
            a.setOutline(UiPalette::outline, 6.0f * kArtUnitPx);
            a.shape(Path::ellipse({300, 64}, 270, 54), UiPalette::neutral, shadeOf(UiPalette::neutral, 0.6f), 0.3f);
            // Two translucent ellipses, the smaller on top, build up a glow that is brightest in
            // the middle.
            a.fill(Path::ellipse({300, 74}, 228, 36), withAlpha(UiPalette::gold, 60));
            a.fill(Path::ellipse({300, 78}, 150, 22), withAlpha(UiPalette::paper, 50));
        });
    });
}

SpriteRef ChoiceArt::ownFighterMarker() {
    return generated("ownFighterMarker", [] {
        constexpr int S = 170;
        return render(S, S, [](VectorArt& a) {
            a.fill(Path::roundRect({6, 6}, {S - 6, S - 6}, 22), withAlpha(UiPalette::ink, 150));
            Path frame = Path::roundRect({4, 4}, {S - 4, S - 4}, 24);
            // Filled even-odd, the inner rectangle cuts a hole and leaves a frame 8 pixels wide.
            frame.append(Path::roundRect({12, 12}, {S - 12, S - 12}, 18));
            a.fill(frame, UiPalette::accent, FillRule::EvenOdd);
            a.setOutline(UiPalette::outline, 4.0f * kArtUnitPx);
            a.shape(Path::roundRect({14, S - 58}, {S - 14, S - 14}, 12), UiPalette::accent, shadowTone(UiPalette::accent), 0.2f);
        });
    });
}

SpriteRef ChoiceArt::chosenRing() {
    return generated("chosenRing", [] {
        constexpr int S = 200;
        return render(S, S, [](VectorArt& a) {
            Path ring = Path::roundRect({3, 3}, {S - 3, S - 3}, 30);
            // The hole is 170 pixels across, so the portrait stays visible inside a band 12 pixels
            // wide.
            ring.append(Path::roundRect({15, 15}, {S - 15, S - 15}, 22));
            a.setOutline(UiPalette::outline, 4.0f * kArtUnitPx);
            a.fill(ring, UiPalette::gold, FillRule::EvenOdd);
        });
    });
}

SpriteRef ChoiceArt::arrowButton(bool right) {
    // The two directions need separate names, since they are different pictures.
    return generated(right ? "arrowRight" : "arrowLeft", [right] {
        return render(200, 200, [right](VectorArt& a) {
            a.setOutline(UiPalette::outline, 5.0f * kArtUnitPx);
            a.shape(Path::circle({100, 100}, 92), UiPalette::accent, shadowTone(UiPalette::accent), 0.16f);
            a.fill(Path::circle({100, 100}, 78), withAlpha(shadeOf(UiPalette::accent, 1.18f), 90));
            const float s = right ? 1.0f : -1.0f;
            // With s = -1 the tip moves from x 144 to x 56. Mirroring also reverses the direction
            // in which the corners run, so the path goes through `oriented()`.
            a.flat(Path::polygon({{100 - s * 30, 52}, {100 + s * 44, 100}, {100 - s * 30, 148}}).oriented(), UiPalette::paper);
        });
    });
}

}  // namespace content
