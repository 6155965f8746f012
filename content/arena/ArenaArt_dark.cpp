// The special fighter's ladder, arenas 14..22: darker and stranger places, still muted next to the fighters.
#include <cmath>
#include <tuple>

#include "content/arena/ArenaCanvas.h"

namespace content::arena {

namespace {

// A flame of `h` rising from (x, y): an outer glow, the flame and a hot core.
void flame(VectorArt& art, float x, float y, float h, Color colour) {
    // The glow is centred above the base and larger than the flame: for h = 150 its radius is 135
    // around y + 60, so it reaches 75 below the base and 195 above it.
    art.fill(Path::circle({x, y + h * 0.4f}, h * 0.9f), withAlpha(colour, 34));
    Path f;
    // The control points push the sides outwards. For h = 100 the base is 64 wide and the flame is
    // still 56 wide at half height, where straight sides would leave 32.
    f.moveTo({x - h * 0.32f, y}).quadTo({x - h * 0.4f, y + h * 0.5f}, {x, y + h}).quadTo({x + h * 0.4f, y + h * 0.5f}, {x + h * 0.32f, y}).close();
    art.fill(f, colour);
    Path core;
    // The core shares the flame's base line but ends at 0.55 h and stays narrower throughout, so
    // it lies inside the flame without clipping. It has to be filled after the flame to show.
    core.moveTo({x - h * 0.14f, y}).quadTo({x - h * 0.16f, y + h * 0.3f}, {x, y + h * 0.55f}).quadTo({x + h * 0.16f, y + h * 0.3f}, {x + h * 0.14f, y}).close();
    art.fill(core, shadeOf(colour, 1.4f));
}

// A brazier bowl on a stem with a flame.
void brazier(VectorArt& art, float x, float h, Color metal, Color fire) {
    // The stem starts 6 below the floor line so that no gap opens at its foot, and ends at kFloor
    // + h, exactly where the bottom of the bowl is.
    art.shape(rect(x - 14, kFloor - 6, x + 14, kFloor + h), metal, shadowTone(metal), 0.5f);
    art.shape(rect(x - 50, kFloor - 6, x + 50, kFloor + 20), metal, shadowTone(metal), 0.3f);
    Path bowl;
    bowl.moveTo({x - 80, kFloor + h + 60}).lineTo({x + 80, kFloor + h + 60}).quadTo({x + 70, kFloor + h}, {x, kFloor + h}).quadTo({x - 70, kFloor + h}, {x - 80, kFloor + h + 60}).close();
    art.shape(bowl, metal, shadowTone(metal), 0.3f);
    // The flame comes last and starts 4 below the rim, so it joins the bowl. With h = 240 the rim
    // is at kFloor + 300, the flame base at + 296 and its tip at + 446.
    flame(art, x, kFloor + h + 56, 150, fire);
}

// A forked lightning bolt from `from` downwards.
Path bolt(ArenaRandom& r, Vec2 from, float length, float width) {
    std::vector<Vec2> pts{from};
    Vec2 p = from;
    Path out;
    for (int i = 0; i < 8; ++i) {
        // Eight equal steps down make the bolt end exactly `length` below its start, whatever the
        // sideways jitter does. A length of 440 from y = 1090 gives steps of 55 and an end at y =
        // 650.
        p = p + Vec2{r.range(-70, 70), -length / 8};
        pts.push_back(p);
        // The fork leaves after the fourth step, which is half way down. Its offsets are fixed, so
        // it goes to the right and ends 150 lower at any bolt length.
        if (i == 3) {
            std::vector<Vec2> fork{p, p + Vec2{90, -70}, p + Vec2{120, -150}};
            out.append(ribbon(fork, width * 0.7f, 0.3f));
        }
    }
    // The main stroke joins the fork in one path, so a caller colours the whole bolt with a single
    // fill.
    out.append(ribbon(pts, width, 0.35f));
    return out.oriented();
}

// ---------------------------------------------------------------------------------------------------
void obsidianThrone(ArenaCanvas& c, ArenaRandom& r) {
    // Apart from the specks at the end, nothing in this arena draws on the random generator, so
    // the architecture can be edited without moving other shapes.
    c.base = rgb(36, 30, 46);
    c.setOutlines(rgb(48, 40, 62), rgb(28, 22, 36), rgb(16, 12, 20));
    bands(c.sky, kFloor, kH + 10, {rgb(50, 42, 64), rgb(44, 36, 58), rgb(38, 32, 52), rgb(32, 28, 46), rgb(26, 22, 38)});
    // Vaulted ribs overhead.
    for (float x = -200; x < kW + 300; x += 420) {
        Path arch;
        // Each rib is 420 wide, the same as the loop step, so it starts where its neighbour ends.
        // The outer curve crests at y = 960 and the inner one at 940, which leaves a band 20 thick
        // at the crown.
        arch.moveTo({x, 760}).quadTo({x + 210, 1160}, {x + 420, 760}).lineTo({x + 400, 760}).quadTo({x + 210, 1120}, {x + 20, 760}).close();
        c.sky.fill(arch, rgb(92, 78, 120));
    }
    for (float x : {450.0f, 870.0f, 1290.0f, 1710.0f, 2130.0f}) {
        c.sky.fill(rect(x - 2, 900, x + 2, kH + 10), rgb(70, 60, 88));
        c.sky.fill(Path::polygon({{x - 30, 900}, {x + 30, 900}, {x + 14, 860}, {x - 14, 860}}), rgb(70, 60, 88));
        flame(c.sky, x, 868, 40, rgb(170, 110, 240));
    }
    // The throne, far and dim, on its steps.
    const Color obs = rgb(44, 38, 58), trim = rgb(106, 76, 150);
    // Each step is 40 narrower on both sides and 34 higher than the one below. The first spans 900
    // to 1620, the fourth 1020 to 1500, and the shade rises from 1.1 to 1.28.
    for (int s = 0; s < 4; ++s) c.far.flat(rect(900 + s * 40.0f, kFloor + s * 34.0f, 1620 - s * 40.0f, kFloor + (s + 1) * 34.0f), shadeOf(obs, 1.1f + s * 0.06f));
    Path back = Path::polygon({{1130, 350}, {1390, 350}, {1420, 640}, {1360, 720}, {1320, 680}, {1260, 760}, {1200, 680}, {1160, 720}, {1100, 640}});
    c.far.flat(back, obs);
    // The trim is a plain rectangle wider than the back at this height; clipping it to the back
    // makes its ends follow the slanted sides.
    c.far.fillClipped(rect(1100, 600, 1420, 614), back, trim);
    // The seat and then the two arm blocks are painted over the finished back. The arms end at
    // 460, 50 above the seat, and overlap its ends.
    c.far.flat(rect(1110, 350, 1410, 410), shadeOf(obs, 1.15f));
    c.far.flat(rect(1090, 350, 1140, 460), shadeOf(obs, 1.2f));
    c.far.flat(rect(1380, 350, 1430, 460), shadeOf(obs, 1.2f));
    c.far.fill(Path::polygon({{1260, 700}, {1280, 660}, {1260, 620}, {1240, 660}}), rgb(150, 110, 200));
    // Obsidian pillars with violet glints, braziers at the edge of the floor.
    const Color pillar = rgb(40, 34, 52);
    for (float x : {170.0f, 2350.0f}) {
        c.mid.shape(rect(x - 90, kFloor, x + 90, kH + 20), pillar, shadowTone(pillar), Vec2{-30, 0});
        // A glint is 120 tall and the step is 180, so 60 stays free between them. The last one may
        // run past the top of the picture.
        for (float y = 320; y < kH; y += 180)
            c.mid.fill(Path::polygon({{x - 60, y}, {x - 40, y + 70}, {x - 52, y + 120}}), rgb(110, 80, 150, 160));
    }
    ground(c, rgb(40, 36, 52), rgb(58, 50, 74), rgb(50, 44, 64), 4);
    // These faint wedges are reflections on the floor. Their x values repeat those of the two
    // pillars (170, 2350) and the two braziers (430, 2090), so moving one of those means changing
    // this list too.
    for (float x : {170.0f, 430.0f, 2090.0f, 2350.0f})
        c.nearLayer.fill(Path::polygon({{x - 30, kFloor - 18}, {x + 30, kFloor - 18}, {x + 8, 10}, {x - 8, 10}}), rgb(120, 90, 170, 40));
    brazier(c.nearLayer, 430, 240, rgb(70, 60, 86), rgb(160, 100, 230));
    brazier(c.nearLayer, 2090, 240, rgb(70, 60, 86), rgb(160, 100, 230));
    specks(c.sky, r, 30, 0, 600, kW, kH, rgb(170, 130, 230, 140), 2, 4, true);
}

// ---------------------------------------------------------------------------------------------------
void stormPeak(ArenaCanvas& c, ArenaRandom& r) {
    c.base = rgb(48, 54, 70);
    c.setOutlines(rgb(58, 64, 82), rgb(36, 40, 52), rgb(20, 22, 30));
    bands(c.sky, kFloor, kH + 10, {rgb(78, 86, 104), rgb(66, 74, 94), rgb(56, 62, 82), rgb(46, 52, 72), rgb(38, 42, 60)});
    halo(c.sky, {700, 900}, 80, rgb(200, 200, 255, 14), 4, 50);
    // Both bolts are built before the clouds and use up random numbers first, so changing the
    // number of steps in bolt() also changes the clouds and everything random after them.
    const Path b1 = bolt(r, {720, 1090}, 440, 16), b2 = bolt(r, {1880, 1090}, 330, 12);
    c.sky.fill(b1, rgb(170, 170, 240, 90));
    c.sky.fill(b1, rgb(236, 236, 255));
    c.sky.fill(b2, rgb(226, 228, 255));
    // Clouds are filled after the bolts and at the height of their upper ends, so lightning can
    // disappear into them. The x range extends past both edges, which lets clouds be cut off by
    // the frame.
    for (int i = 0; i < 9; ++i) c.sky.fill(cloud(r, r.range(-100, kW + 100), r.range(900, 1060), r.range(380, 600)), rgb(40, 44, 60, 230));
    // Jagged peaks behind the summit.
    c.far.fill(ridge(r, -20, kW + 20, kFloor, 420, 160, 30, 0.8f), rgb(66, 72, 90));
    // This second ridge is painted over the first. Both run 20 past each side of the picture, so
    // their ends are not seen.
    c.far.flat(ridge(r, -20, kW + 20, kFloor, 200, 110, 36, 0.9f), rgb(58, 62, 78));
    // Rain, faint and slanted.
    Path rain;
    for (int i = 0; i < 160; ++i) {
        // Starting at x = -100 lets streaks enter from the left edge: one that begins at -20 leans
        // right by 30 over its height of 80 and ends inside the picture.
        const float x = r.range(-100, kW), y = r.range(kFloor, kH);
        rain.append(Path::polygon({{x, y}, {x + 3, y}, {x + 33, y + 80}, {x + 30, y + 80}}));
    }
    // All 160 streaks are merged before the fill, so the translucent colour goes on in one coat
    // and not once per streak.
    c.mid.fill(rain.oriented(), rgb(150, 160, 190, 50));
    const Color stone = rgb(74, 76, 92);
    // The two rock masses run 40 past the sides and leave the stretch from x = 420 to 2120 open
    // for the fight.
    c.mid.flat(Path::polygon({{-40, kFloor}, {-40, 640}, {120, 700}, {210, 560}, {330, 430}, {420, kFloor}}), stone);
    c.mid.flat(Path::polygon({{2120, kFloor}, {2240, 500}, {2330, 520}, {2420, 740}, {kW + 40, 700}, {kW + 40, kFloor}}), stone);
    ground(c, rgb(72, 74, 88), rgb(92, 94, 110), rgb(62, 64, 78), 4);
    Path puddles;
    // Puddles are many times wider than high, 80 to 160 against 8 to 14, so that they look flat on
    // the ground.
    for (int i = 0; i < 8; ++i) puddles.append(lowEllipse({r.range(0, kW), r.range(20, 140)}, r.range(80, 160), r.range(8, 14)));
    c.nearLayer.fill(puddles.oriented(), rgb(110, 116, 140));
    // A leaning iron rod with a tattered flag, rocks.
    c.nearLayer.shape(Path::capsule({380, kFloor - 8}, {420, 840}, 8), rgb(60, 60, 72), rgb(40, 40, 50), 0.5f);
    // The flag's first corner is the top of the rod, (420, 840). The flag has its own fixed
    // points, so a change to the rod must be repeated here.
    c.nearLayer.shape(Path::polygon({{420, 840}, {600, 800}, {560, 770}, {610, 730}, {416, 720}}), rgb(96, 70, 80), rgb(76, 54, 64), 0.2f);
    for (float x : {260.0f, 2200.0f, 2360.0f}) {
        std::vector<Vec2> pts;
        for (int i = 0; i <= 7; ++i) {
            // The angle runs from 0 to pi in seven steps, giving eight points along an arch from
            // left to right. At both ends the sine is practically zero, so the closing edge forms
            // a flat base 12 below the floor line.
            const float a = engine::kPi * i / 7;
            // Each coordinate gets its own jitter, so no two rocks match. The half width at the
            // base varies between 88 and 121, and the highest points can reach about 105 above the
            // base.
            pts.push_back({x - std::cos(a) * 110 * r.range(0.8f, 1.1f), kFloor - 12 + std::sin(a) * 90 * r.range(0.7f, 1.2f)});
        }
        c.nearLayer.shape(Path::polygon(pts), stone, shadowTone(stone), 0.3f);
    }
}

// ---------------------------------------------------------------------------------------------------
void crimsonMoonShrine(ArenaCanvas& c, ArenaRandom& r) {
    c.base = rgb(58, 24, 32);
    c.setOutlines(rgb(70, 30, 38), rgb(40, 16, 22), rgb(22, 10, 14));
    bands(c.sky, kFloor, kH + 10, {rgb(90, 36, 44), rgb(76, 30, 40), rgb(62, 24, 34), rgb(48, 20, 30), rgb(36, 16, 26)});
    halo(c.sky, {1260, 880}, 150, rgb(200, 60, 60, 20), 4, 34);
    c.sky.fill(Path::circle({1260, 880}, 150), rgb(188, 66, 62));
    // The spots need no clipping because both lie well inside the disc of radius 150: this one
    // reaches about 85 from the disc's centre, the next about 98.
    c.sky.fill(Path::circle({1300, 900}, 40), rgb(172, 58, 58));
    c.sky.fill(Path::circle({1200, 840}, 26), rgb(172, 58, 58));
    for (int i = 0; i < 5; ++i) {
        // Here x is the centre of a cloud bar. The y range lies within the moon's height, 730 to
        // 1030, so bars that fall near x = 1260 cross its face.
        const float x = r.range(700, 1700), y = r.range(790, 1000), w = r.range(220, 420);
        // The corner radius is half the bar's height of 16, which makes the ends fully round.
        c.sky.fill(Path::roundRect({x - w * 0.5f, y}, {x + w * 0.5f, y + 16}, 8), rgb(40, 14, 24, 220));
    }
    birds(c.sky, r, 6, 200, 850, 900, 1050, rgb(20, 8, 14), 22);
    // Far shrine roofs on the hills.
    c.far.fill(ridge(r, -20, kW + 20, kFloor, 240, 60, 30, 0.2f), rgb(54, 24, 32));
    for (float x : {620.0f, 1900.0f}) {
        c.far.flat(rect(x - 90, 400, x + 90, 480), rgb(60, 28, 34));
        // The roof starts at 470, 10 below the top of the wall, and is painted after it to hide
        // the joint.
        c.far.flat(Path::polygon({{x - 160, 470}, {x + 160, 470}, {x + 90, 540}, {x - 90, 540}}), rgb(40, 20, 28));
    }
    // The torii gate framing the fight.
    const Color red = rgb(150, 44, 44), black = rgb(40, 20, 26);
    // Posts and beams are symmetrical about x = 1260, so the gate has to be moved or widened on
    // both sides at once.
    for (float x : {480.0f, 2040.0f}) c.mid.shape(rect(x - 36, kFloor, x + 36, 820), red, shadowTone(red), Vec2{-12, 0});
    c.mid.shape(rect(380, 740, 2140, 780), red, shadowTone(red), Vec2{0, 10});
    Path kasagi;
    kasagi.moveTo({300, 850}).quadTo({1260, 820}, {2220, 850}).lineTo({2240, 900}).quadTo({1260, 866}, {280, 900}).close();
    c.mid.flat(kasagi, black);
    // This strut fills the space between the two beams in the middle. The curved beam's lower edge
    // dips to y = 835 there, so ending at 840 lets the strut overlap it by 5.
    c.mid.flat(rect(1220, 780, 1300, 840), red);
    specks(c.mid, r, 60, 0, 300, kW, kH, rgb(220, 130, 140, 170), 4, 8, true);
    ground(c, rgb(66, 40, 44), rgb(86, 52, 56), rgb(56, 34, 38), 4);
    for (int i = 0; i < 12; ++i) {
        const float x = r.range(0, kW), y = r.range(20, 120);
        c.nearLayer.fill(lowEllipse({x, y}, r.range(50, 110), r.range(8, 14)), rgb(76, 48, 52));
    }
    // Stone lanterns with a red glow.
    for (float x : {240.0f, 2280.0f}) {
        const Color st = rgb(96, 76, 78);
        // The lantern is stacked from fixed heights: the shaft ends at 400, the lamp box at 480
        // and the roof at 530. Only the foot follows kFloor, so changing one upper height means
        // changing the part above it.
        c.nearLayer.shape(rect(x - 50, kFloor - 6, x + 50, kFloor + 24), st, shadowTone(st), 0.3f);
        c.nearLayer.shape(rect(x - 20, kFloor + 24, x + 20, 400), st, shadowTone(st), 0.3f);
        c.nearLayer.shape(rect(x - 60, 400, x + 60, 480), st, shadowTone(st), 0.3f);
        c.nearLayer.fill(rect(x - 30, 416, x + 30, 464), rgb(230, 110, 90));
        c.nearLayer.shape(Path::polygon({{x - 90, 480}, {x + 90, 480}, {x + 30, 530}, {x - 30, 530}}), st, shadowTone(st), 0.3f);
        // The glow is filled last so that it tints the stone as well. Its centre, y = 440, is the
        // middle of the lit window from 416 to 464.
        c.nearLayer.fill(Path::circle({x, 440}, 90), rgb(230, 90, 80, 30));
    }
}

// ---------------------------------------------------------------------------------------------------
void voidBridge(ArenaCanvas& c, ArenaRandom& r) {
    c.base = rgb(22, 18, 36);
    c.setOutlines(rgb(52, 44, 76), rgb(30, 24, 46), rgb(14, 10, 22));
    // The sky starts below the picture's bottom edge and not at the floor line, because open space
    // is visible under the bridge deck.
    bands(c.sky, -10, kH + 10, {rgb(30, 22, 48), rgb(36, 26, 56), rgb(30, 24, 50), rgb(24, 20, 42), rgb(18, 16, 34)});
    // Nebulae: clusters of soft, overlapping veils.
    for (int i = 0; i < 5; ++i) {
        const Vec2 c0{r.range(0, kW), r.range(640, 1020)};
        // Even clusters are blue and odd ones violet, so five clusters give three blue and two
        // violet.
        const Color tone = i % 2 ? rgb(130, 64, 160, 34) : rgb(56, 126, 156, 30);
        // Every veil is a fill of its own, so the translucent colour builds up where they overlap.
        // The size factor falls from 1 to 0.55 over the four, which keeps the later ones smaller
        // on average.
        for (int k = 0; k < 4; ++k)
            c.sky.fill(lowEllipse(c0 + Vec2{r.range(-160, 160), r.range(-50, 50)}, r.range(120, 300) * (1 - 0.15f * k),
                                  r.range(40, 90) * (1 - 0.15f * k), r.range(-25, 25), 28),
                       tone);
    }
    specks(c.sky, r, 120, 0, 0, kW, kH, rgb(220, 220, 255, 200), 2, 6);
    // This second pass covers only the part from y = 760 upwards, so the stars become denser
    // towards the top.
    specks(c.sky, r, 160, 0, 760, kW, kH, rgb(230, 230, 255, 220), 3, 7);
    // Floating islands, far and near.
    auto island = [&](VectorArt& art, float x, float y, float w, Color col) {
        // All offsets scale with w, and y is the flat top. For w = 260 at y = 700 the lowest point
        // is 143 down, at y = 557.
        Path p = Path::polygon({{x - w * 0.5f, y}, {x + w * 0.5f, y}, {x + w * 0.3f, y - w * 0.25f}, {x + w * 0.05f, y - w * 0.55f}, {x - w * 0.25f, y - w * 0.3f}});
        art.flat(p, col);
        // The lighter strip straddles the top edge, from 4 below to 8 above it, and so covers that
        // edge of the island.
        art.fill(rect(x - w * 0.5f, y - 4, x + w * 0.5f, y + 8), shadeOf(col, 1.3f));
    };
    island(c.far, 420, 700, 260, rgb(60, 50, 80));
    island(c.far, 2050, 760, 200, rgb(60, 50, 80));
    island(c.far, 1600, 640, 110, rgb(54, 46, 72));
    // The bridge: deck with arches under it, a low rail behind.
    const Color stone = rgb(74, 68, 94);
    for (float x = -20; x < kW; x += 160) c.mid.fill(rect(x, kFloor, x + 16, kFloor + 90), rgb(40, 34, 60));
    // The handrail is painted after its posts. They end at kFloor + 90, in the middle of the rail,
    // so their tops are hidden.
    c.mid.fill(rect(-20, kFloor + 80, kW + 20, kFloor + 100), rgb(46, 40, 66));
    // This arena does not call ground() but fills the ground bands itself. The deck comes first
    // because the lighter strip and the two outline bands lie on it or across its edges.
    c.groundBands.push_back({88, kFloor, stone});
    c.groundBands.push_back({kFloor - 14, kFloor, rgb(94, 88, 116)});
    c.groundBands.push_back({kFloor - 1.3f, kFloor + 1.3f, c.nearLayer.outlineColor()});
    c.groundBands.push_back({86, 90, c.nearLayer.outlineColor()});
    for (float x = 0; x < kW; x += 420) {
        Path arch;
        // The arches are painted onto the deck, not cut out of it; the fill colour repeats c.base
        // and should change with it. Each opening goes from x + 40 to x + 380, which leaves piers
        // 80 wide at a spacing of 420.
        arch.moveTo({x + 40, 90}).lineTo({x + 380, 90}).quadTo({x + 380, 140}, {x + 210, 146}).quadTo({x + 40, 140}, {x + 40, 90}).close();
        c.nearLayer.fill(arch, rgb(22, 18, 36));
    }
    // The joints begin at 150, just above the arch crowns, and stop where the lighter strip
    // starts, so they cross neither.
    for (float x = 0; x < kW; x += 90) c.nearLayer.fill(rect(x, 150, x + 3, kFloor - 14), rgb(70, 64, 90));
    // These stars belong to the space under the bridge. They stop at 86, the lower edge of the
    // deck's outline, to keep off the stone.
    specks(c.nearLayer, r, 40, 0, 0, kW, 86, rgb(200, 200, 255, 180), 2, 5);
    // The x values are the arch centres, x + 210 for each step of 420, so the hanging wedges must
    // follow any change in arch spacing.
    for (float x : {210.0f, 630.0f, 1050.0f, 1470.0f, 1890.0f, 2310.0f})
        c.nearLayer.fill(Path::polygon({{x - 30, 90}, {x + 30, 90}, {x + 6, 20}}), stone);
    // Glowing posts at the bridge ends.
    for (float x : {300.0f, 2220.0f}) {
        c.nearLayer.shape(rect(x - 28, kFloor - 6, x + 28, 520), stone, shadowTone(stone), 0.4f);
        c.nearLayer.fill(Path::circle({x, 560}, 80), rgb(120, 200, 230, 40));
        // The crystal hovers over its post: with a radius of 34 around y = 560 it gets no lower
        // than 526, while the post ends at 520.
        c.nearLayer.flat(regular({x, 560}, 34, 6, 90), rgb(140, 210, 230));
    }
}

// ---------------------------------------------------------------------------------------------------
void ashenCitadel(ArenaCanvas& c, ArenaRandom& r) {
    c.base = rgb(96, 90, 90);
    c.setOutlines(rgb(80, 76, 78), rgb(40, 36, 38), rgb(22, 18, 20));
    bands(c.sky, kFloor, kH + 10, {rgb(124, 112, 106), rgb(112, 102, 98), rgb(98, 92, 90), rgb(84, 80, 80), rgb(70, 66, 70)});
    for (int i = 0; i < 7; ++i) {
        const float x = r.range(0, kW), y = r.range(880, 1060), w = r.range(360, 560);
        // The cloud is built once and kept because another cloud() call would draw new random
        // numbers and give a different shape.
        const Path puff = cloud(r, x, y, w);
        // The same puff, 10 lower and in a warm tone, goes underneath; the grey one then covers
        // all but a rim along the bottom, as if lit from below.
        c.sky.fill(puff.translated({0, -10}), rgb(140, 104, 92, 150));
        c.sky.fill(puff, rgb(98, 90, 90));
    }
    birds(c.sky, r, 8, 300, 800, 2200, 1040, rgb(30, 26, 28), 24);
    // The burnt citadel: towers with ember windows.
    const Color wall = rgb(62, 56, 60), ember = rgb(210, 110, 60);
    Path keep = rect(-20, kFloor, kW + 20, 420);
    // In each triple h is the y of the tower's top and not its height above the floor. The middle
    // tower spans 1160 to 1360, ends at 840 and carries a roof that peaks at 1020.
    for (auto [x, w, h] : {std::tuple{300.0f, 150.0f, 760.0f}, std::tuple{760.0f, 120.0f, 640.0f}, std::tuple{1260.0f, 200.0f, 840.0f},
                           std::tuple{1760.0f, 120.0f, 620.0f}, std::tuple{2220.0f, 160.0f, 780.0f}}) {
        keep.append(rect(x - w * 0.5f, kFloor, x + w * 0.5f, h));
        keep.append(Path::polygon({{x - w * 0.65f, h}, {x + w * 0.65f, h}, {x, h + w * 0.9f}}));
    }
    // Blocks 30 wide at every 60 stand on the wall top at 420. Everything goes into one path, so
    // wall, towers, roofs and battlements form a single silhouette.
    for (float x = -20; x < kW; x += 60) keep.append(rect(x, 420, x + 30, 450));
    c.far.flat(keep.oriented(), wall);
    // Only the three towers that are tall enough get windows. The rows start at 520, 610 and 700,
    // so the highest window ends at 744, below the lowest of these tower tops at 760.
    for (float x : {300.0f, 1260.0f, 2220.0f})
        for (float y = 520; y < 720; y += 90) c.far.fill(rounded(x - 14, y, x + 14, y + 44, 12), withAlpha(ember, 150));
    // A translucent layer over the finished citadel fades its foot up to y = 300, as haze would.
    c.far.fill(rect(-20, kFloor, kW + 20, 300), rgb(110, 100, 98, 90));
    specks(c.sky, r, 120, 0, kFloor, kW, kH, rgb(170, 164, 160, 160), 2, 5, true);
    specks(c.sky, r, 30, 0, 400, kW, kH, rgb(230, 130, 70, 180), 2, 4, true);
    ground(c, rgb(90, 86, 86), rgb(110, 104, 102), rgb(78, 74, 76), 5);
    for (int i = 0; i < 8; ++i) {
        std::vector<Vec2> crack;
        float x = r.range(0, kW), y = r.range(20, 180);
        for (int k = 0; k < 4; ++k) {
            // The point is stored before the step, so the fourth step is not used. Cracks always
            // run to the right, for 90 to 180 in all, and drift up or down by at most 48.
            crack.push_back({x, y});
            x += r.range(30, 60);
            y += r.range(-16, 16);
        }
        c.nearLayer.fill(Path::strokePolyline(crack, 5), rgb(60, 56, 58));
    }
    // Charred banners on poles.
    for (float x : {300.0f, 2220.0f}) {
        const Color pole = rgb(50, 44, 44), cloth = rgb(110, 46, 44);
        c.nearLayer.shape(rect(x - 10, kFloor - 6, x + 10, 900), pole, shadowTone(pole), 0.5f);
        c.nearLayer.shape(rect(x - 80, 880, x + 80, 900), pole, shadowTone(pole), 0.5f);
        // The cloth hangs from 880, the underside of the crossbar, and is 10 narrower than the bar
        // on each side. The uneven lower points between 560 and 640 make the torn hem.
        c.nearLayer.shape(Path::polygon({{x - 70, 880}, {x + 70, 880}, {x + 66, 600}, {x + 30, 640}, {x + 10, 560}, {x - 20, 620}, {x - 66, 580}}),
                          cloth, shadowTone(cloth), 0.2f);
    }
}

// ---------------------------------------------------------------------------------------------------
void sunkenPalace(ArenaCanvas& c, ArenaRandom& r) {
    c.base = rgb(30, 70, 84);
    c.setOutlines(rgb(44, 88, 100), rgb(24, 52, 62), rgb(14, 30, 36));
    bands(c.sky, kFloor, kH + 10, {rgb(30, 70, 84), rgb(36, 82, 96), rgb(42, 94, 106), rgb(50, 106, 116), rgb(58, 118, 126)});
    for (int i = 0; i < 6; ++i) {
        const float x = r.range(0, kW), w = r.range(60, 140);
        // A shaft of light leans left on its way down and widens by 100: one that is 60 wide at
        // the surface is 160 wide at the floor.
        c.sky.fill(Path::polygon({{x, kH + 10}, {x + w, kH + 10}, {x + w - 260, kFloor}, {x - 360, kFloor}}), rgb(150, 210, 210, 22));
    }
    Path ripple;
    for (int i = 0; i < 40; ++i) {
        const float x = r.range(-40, kW), y = r.range(960, kH), w = r.range(60, 160);
        // Both edges of a ripple meet at its ends and rise in the middle, the upper by 8 and the
        // lower by 3, which leaves a thin crescent.
        ripple.append(Path::polygon({{x, y}, {x + w * 0.5f, y + 8}, {x + w, y}, {x + w * 0.5f, y + 3}}));
    }
    c.sky.fill(ripple.oriented(), rgb(180, 230, 226, 210));
    Path fish;
    for (int i = 0; i < 16; ++i) {
        const Vec2 p{r.range(100, 2400), r.range(790, 980)};
        const float s = r.range(14, 22);
        fish.append(lowEllipse(p, s, s * 0.45f));
        // The tail's tip starts at 0.8 s, inside the body, so the two join in the merged path. For
        // s = 20 the tail runs from 16 to 30 right of the centre; all fish face left.
        fish.append(Path::polygon({{p.x + s * 0.8f, p.y}, {p.x + s * 1.5f, p.y + s * 0.5f}, {p.x + s * 1.5f, p.y - s * 0.5f}}));
    }
    c.sky.fill(fish.oriented(), rgb(20, 50, 60));
    // Arches and columns of the drowned palace.
    const Color stone = rgb(52, 96, 104);
    Path colonnade = rect(-20, 620, kW + 20, 680);
    // The columns end at 640, 20 inside the beam that starts at 620, so no gap appears between
    // them.
    for (float x = 60; x < kW; x += 300) colonnade.append(rect(x, kFloor, x + 60, 640));
    c.far.flat(colonnade.oriented(), stone);
    // This loop stops one bay before the columns do, because each piece spans from the right side
    // of one column, x + 60, to the next column at x + 300.
    for (float x = 60; x < kW - 300; x += 300) {
        Path arch;
        arch.moveTo({x + 60, 620}).quadTo({x + 180, 560}, {x + 300, 620}).close();
        c.far.fill(arch, stone);
    }
    c.far.flat(Path::polygon({{900, 680}, {1620, 680}, {1260, 820}}), stone);
    specks(c.mid, r, 60, 0, kFloor, kW, kH, rgb(190, 230, 230, 120), 4, 10, true);
    // Seaweed at the sides, a fallen statue head.
    auto weed = [&](float x, float h) {
        std::vector<Vec2> pts;
        // One random phase per plant shifts its wave, so neighbouring strands do not sway alike.
        const float ph = r.range(0, 6);
        // Eleven points climb evenly from 10 below the floor line while the sine moves them up to
        // 26 sideways. At 0.8 radians per point the stem makes about one and a quarter waves.
        for (int k = 0; k <= 10; ++k) pts.push_back({x + 26 * std::sin(k * 0.8f + ph), kFloor - 10 + h * k / 10.0f});
        c.nearLayer.shape(ribbon(pts, 24, 0.5f), rgb(60, 120, 86), rgb(46, 96, 70), 0.3f);
    };
    // The height is an argument, so it is drawn before the phase inside weed(); swapping the two
    // draws would change every plant.
    for (float x : {140.0f, 220.0f, 330.0f, 2190.0f, 2300.0f, 2420.0f}) weed(x, r.range(300, 620));
    ground(c, rgb(120, 128, 106), rgb(140, 146, 120), rgb(104, 112, 94), 4);
    for (float x = 0; x < kW; x += 180) c.nearLayer.fill(rect(x, 20, x + 4, 140), rgb(108, 116, 98));
    const Color marble = rgb(150, 160, 150);
    c.nearLayer.shape(Path::ellipse({2030, 300}, 110, 90), marble, shadowTone(marble), 0.3f);
    // The neck reaches up to 250, inside the head, whose lower edge is at 210, and is painted over
    // it. Eye and mouth have fixed positions too, so head, neck and face must be moved together.
    c.nearLayer.shape(rect(1960, kFloor - 8, 2120, 250), marble, shadowTone(marble), 0.3f);
    c.nearLayer.fill(Path::ellipse({2000, 320}, 20, 10), rgb(100, 110, 104));
    c.nearLayer.line({{1990, 268}, {2030, 262}}, 6, rgb(100, 110, 104));
}

// ---------------------------------------------------------------------------------------------------
void crystalCavern(ArenaCanvas& c, ArenaRandom& r) {
    c.base = rgb(34, 32, 58);
    c.setOutlines(rgb(50, 48, 80), rgb(28, 26, 46), rgb(14, 12, 26));
    bands(c.sky, kFloor, kH + 10, {rgb(46, 44, 74), rgb(40, 40, 68), rgb(34, 34, 60), rgb(28, 28, 52), rgb(22, 22, 44)});
    // Stalactites from the ceiling: a paler row behind, a dark row in front.
    Path farDrips;
    // The step is random, so the number of stalactites, and with it the amount of random numbers
    // used, depends on the draws. Changing these ranges therefore alters every random shape that
    // follows in this arena.
    for (float x = -20; x < kW + 40; x += r.range(50, 110)) {
        const float w = r.range(30, 70), len = r.range(120, 320);
        // The roots lie 20 above the picture's top edge, so only the tapering part is seen. The
        // tip is moved by up to 8 to either side to avoid perfect symmetry.
        farDrips.append(Path::polygon({{x - w * 0.5f, kH + 20}, {x + w * 0.5f, kH + 20}, {x + r.range(-8, 8), kH - len}}));
    }
    c.sky.fill(farDrips.oriented(), rgb(56, 54, 88));
    // Stalagmites and rock columns at the sides, far off.
    Path mites;
    for (float x : {120.0f, 260.0f, 2240.0f, 2400.0f}) {
        // Here w is half the width of the base, unlike the stalactites, where it is the full
        // width; these bases are 140 to 240 wide.
        const float w = r.range(70, 120), h = r.range(260, 420);
        mites.append(Path::polygon({{x - w, kFloor}, {x + w, kFloor}, {x + r.range(-10, 10), kFloor + h}}));
    }
    // The rock column narrows to x = 90 at y = 700 and widens again to 130 at the top. The next
    // path is its counterpart on the right edge.
    mites.append(Path::polygon({{-20, kFloor}, {140, kFloor}, {90, 700}, {130, kH + 20}, {-20, kH + 20}}));
    mites.append(Path::polygon({{kW + 20, kFloor}, {2380, kFloor}, {2440, 700}, {2400, kH + 20}, {kW + 20, kH + 20}}));
    c.far.fill(mites.oriented(), rgb(30, 28, 50));
    Path drips;
    for (float x = -20; x < kW + 40; x += r.range(60, 140)) {
        const float w = r.range(40, 90), len = r.range(80, 260);
        drips.append(Path::polygon({{x - w * 0.5f, kH + 20}, {x + w * 0.5f, kH + 20}, {x + r.range(-8, 8), kH - len}}));
    }
    // A slab from y = 1020 up joins the roots of the front row into a closed ceiling.
    drips.append(rect(-20, 1020, kW + 20, kH + 20));
    // The front row is filled twice: first in a pale tone moved 6 left and 6 down, then dark in
    // place. What remains visible of the first is a thin light edge on the left and below.
    c.sky.fill(drips.oriented().translated({-6, -6}), rgb(80, 76, 120));
    c.sky.fill(drips.oriented(), rgb(20, 18, 34));
    specks(c.sky, r, 24, 0, 860, kW, 1000, rgb(130, 210, 240, 220), 5, 10);
    // The far cave wall with faint glints.
    c.far.fill(ridge(r, -20, kW + 20, kFloor, 300, 80, 30, 0.4f), rgb(44, 42, 70));
    specks(c.far, r, 40, 0, kFloor, kW, 600, rgb(120, 200, 230, 120), 3, 7);
    // Crystal clusters at the sides.
    auto crystal = [&](VectorArt& art, float x, float h, float w, float lean, Color col) {
        // Lean moves only the upper three points, so the base stays put. With x = 200, h = 560, w
        // = 120 and lean = 40 the base spans 140 to 260, the shoulders 180 to 300 at kFloor + 448,
        // and the tip is at x = 240.
        Path p = Path::polygon({{x - w * 0.5f, kFloor - 8}, {x + w * 0.5f, kFloor - 8}, {x + w * 0.5f + lean, kFloor + h * 0.8f}, {x + lean, kFloor + h}, {x - w * 0.5f + lean, kFloor + h * 0.8f}});
        art.fill(Path::circle({x + lean * 0.5f, kFloor + h * 0.5f}, h * 0.6f), withAlpha(col, 20));
        art.shape(p, col, shadowTone(col), 0.3f);
        // The lighter facet is a rectangle that starts 2 left of the leaning axis at mid height;
        // clipping keeps it within the crystal.
        art.fillClipped(rect(x + lean * 0.5f - 2, kFloor, x + w, kFloor + h), p, shadeOf(col, 1.25f));
    };
    const Color cyan = rgb(96, 170, 200), violet = rgb(140, 110, 200);
    crystal(c.mid, 620, 240, 60, -30, violet);
    crystal(c.mid, 1900, 200, 50, 20, cyan);
    // In each side group the tallest crystal is drawn first, so the shorter ones stand in front of
    // it.
    crystal(c.nearLayer, 200, 560, 120, 40, cyan);
    crystal(c.nearLayer, 330, 380, 90, 60, violet);
    crystal(c.nearLayer, 110, 300, 80, -50, violet);
    crystal(c.nearLayer, 2320, 600, 130, -40, violet);
    crystal(c.nearLayer, 2190, 360, 90, -70, cyan);
    crystal(c.nearLayer, 2440, 320, 80, 40, cyan);
    ground(c, rgb(54, 50, 72), rgb(70, 66, 92), rgb(46, 42, 62), 4);
    specks(c.nearLayer, r, 30, 0, 20, kW, kFloor - 30, rgb(110, 180, 210, 160), 4, 8);
}

// ---------------------------------------------------------------------------------------------------
void eclipsePlateau(ArenaCanvas& c, ArenaRandom& r) {
    c.base = rgb(120, 84, 82);
    c.setOutlines(rgb(90, 64, 70), rgb(50, 34, 42), rgb(24, 16, 22));
    bands(c.sky, kFloor, kH + 10, {rgb(150, 100, 80), rgb(130, 88, 82), rgb(106, 74, 84), rgb(84, 62, 84), rgb(62, 50, 78), rgb(44, 38, 66)});
    halo(c.sky, {1560, 860}, 110, rgb(250, 210, 140, 30), 4, 22);
    c.sky.fill(Path::circle({1560, 860}, 118), rgb(250, 220, 160));
    // The dark disc is 8 smaller in radius and sits 4 to the left and 2 up, so it stays inside the
    // bright one. The rim is 4 wide on the left and 12 on the right.
    c.sky.fill(Path::circle({1556, 862}, 110), rgb(26, 20, 30));
    specks(c.sky, r, 50, 0, 760, kW, kH, rgb(240, 220, 200, 160), 2, 4);
    // Standing stones on the plateau edge, mesas beyond.
    c.far.fill(ridge(r, -20, kW + 20, kFloor, 150, 30, 20, 0.1f), rgb(98, 70, 80));
    const Color stone = rgb(80, 60, 70);
    // In these pairs h counts from the floor line, not from y = 0 as in ashenCitadel. The left top
    // corner is 14 higher, which gives each stone a slanting top.
    for (auto [x, h] : {std::pair{640.0f, 300.0f}, std::pair{760.0f, 380.0f}, std::pair{1760.0f, 340.0f}, std::pair{1900.0f, 260.0f}}) {
        c.mid.flat(Path::polygon({{x - 40, kFloor}, {x + 40, kFloor}, {x + 34, kFloor + h}, {x - 30, kFloor + h + 14}}), stone);
    }
    c.mid.flat(rect(600, kFloor + 380, 800, kFloor + 420), stone);
    ground(c, rgb(112, 84, 72), rgb(132, 100, 84), rgb(96, 72, 62), 4);
    for (int i = 0; i < 14; ++i) {
        std::vector<Vec2> crack;
        float x = r.range(0, kW), y = r.range(10, 190);
        // The cracks are built as in ashenCitadel but with longer steps, so they run 90 to 210 to
        // the right.
        for (int k = 0; k < 4; ++k) {
            crack.push_back({x, y});
            x += r.range(30, 70);
            y += r.range(-20, 20);
        }
        c.nearLayer.fill(Path::strokePolyline(crack, 4), rgb(84, 62, 54));
    }
    // A monolith with a glowing rune on the left, a toppled one on the right.
    const Color mono = rgb(70, 54, 64);
    c.nearLayer.shape(Path::polygon({{220, kFloor - 8}, {400, kFloor - 8}, {380, 820}, {250, 860}}), mono, shadowTone(mono), 0.25f);
    // The rune's points stay between x = 290 and 330, well within the monolith's sides, so the
    // stroke needs no clipping. It is filled after the stone it lies on.
    c.nearLayer.fill(Path::strokePolyline({{310, 520}, {290, 600}, {330, 640}, {300, 720}}, 10), rgb(240, 190, 110));
    c.nearLayer.shape(Path::polygon({{2050, kFloor - 8}, {2470, kFloor - 8}, {2460, 330}, {2080, 300}}), mono, shadowTone(mono), 0.25f);
}

// ---------------------------------------------------------------------------------------------------
void finalGate(ArenaCanvas& c, ArenaRandom& r) {
    c.base = rgb(46, 28, 34);
    c.setOutlines(rgb(70, 48, 46), rgb(40, 24, 26), rgb(20, 12, 14));
    bands(c.sky, kFloor, kH + 10, {rgb(64, 36, 40), rgb(54, 32, 38), rgb(44, 26, 34), rgb(36, 22, 30), rgb(28, 18, 26)});
    specks(c.sky, r, 40, 0, 700, kW, kH, rgb(240, 190, 120, 150), 2, 4, true);
    // The gate: two bronze doors, a seam of light, an arch over them.
    const Color bronze = rgb(96, 70, 50), dark = rgb(60, 40, 36), gold = rgb(220, 170, 90);
    Path archFrame;
    archFrame.moveTo({760, kFloor}).lineTo({760, 700}).quadTo({1260, 1020}, {1760, 700}).lineTo({1760, kFloor}).close();
    c.far.flat(archFrame, dark);
    Path doors;
    // The doors repeat the frame's outline 80 further in on each side. At the centre the frame
    // crests at y = 860 and the doors at 805, so the arch is 55 thick there.
    doors.moveTo({840, kFloor}).lineTo({840, 680}).quadTo({1260, 930}, {1680, 680}).lineTo({1680, kFloor}).close();
    c.far.flat(doors, bronze);
    // The bars fall at 300, 410, 520 and 630, all below 680, where the doors begin to curve.
    for (float y = 300; y < 720; y += 110) c.far.fillClipped(rect(840, y, 1680, y + 10), doors, shadeOf(bronze, 0.8f));
    for (float x : {1050.0f, 1470.0f}) c.far.fill(ring({x, 470}, 50, 38), shadeOf(bronze, 1.25f));
    c.far.fill(rect(1240, kFloor, 1280, 860), withAlpha(gold, 60));
    // The bright seam lies in the middle of the wider glow filled just before it, 13 in from
    // either side. Both are centred on x = 1260, where the two doors meet.
    c.far.fill(rect(1253, kFloor, 1267, 840), gold);
    c.far.fill(Path::polygon({{1230, kFloor}, {1290, kFloor}, {1460, kFloor - 4}, {1060, kFloor - 4}}), withAlpha(gold, 90));
    // Pillars with flames, steps in front of the gate.
    const Color pillar = rgb(70, 48, 50);
    for (float x : {410.0f, 2110.0f}) {
        c.mid.shape(rect(x - 60, kFloor, x + 60, 700), pillar, shadowTone(pillar), Vec2{-20, 0});
        c.mid.flat(rect(x - 80, 700, x + 80, 740), pillar);
        // The flame's base is the top of the capital at 740; if the pillar's height changes, both
        // numbers have to follow.
        flame(c.mid, x, 740, 160, rgb(230, 140, 70));
    }
    // Each step begins 2 below the top of the previous one, so the overlap leaves no gap. The top
    // step spans 780 to 1740 and ends at kFloor + 66.
    for (int s = 0; s < 3; ++s) c.mid.flat(rect(700 + s * 40.0f, kFloor + s * 22.0f - 2, 1820 - s * 40.0f, kFloor + (s + 1) * 22.0f), shadeOf(pillar, 1.1f + s * 0.05f));
    ground(c, rgb(82, 66, 66), rgb(104, 84, 80), rgb(70, 56, 56), 5);
    // The lean grows with the distance from x = 1260: the joint there is upright, while the one at
    // x = 0 has its upper end about 101 further left.
    for (float x = 0; x < kW; x += 210) c.nearLayer.fill(Path::polygon({{x, 0}, {x + 6, 0}, {x + 6 + (x - 1260) * 0.08f, kFloor - 14}, {x + (x - 1260) * 0.08f, kFloor - 14}}), rgb(70, 56, 56));
    // The light on the ground is centred under the seam, 60 wide near the floor line and 200 wide
    // at the bottom of the picture.
    c.nearLayer.fill(Path::polygon({{1160, 0}, {1360, 0}, {1290, kFloor - 14}, {1230, kFloor - 14}}), withAlpha(gold, 30));
    // Chains and statues' feet at the sides.
    for (float x : {220.0f, 2300.0f}) {
        const Color st = rgb(96, 78, 74);
        c.nearLayer.shape(rect(x - 120, kFloor - 6, x + 120, 300), st, shadowTone(st), 0.3f);
        c.nearLayer.shape(rounded(x - 90, 300, x - 10, 380, 20), st, shadowTone(st), 0.3f);
        c.nearLayer.shape(rounded(x + 10, 300, x + 90, 380, 20), st, shadowTone(st), 0.3f);
        // The legs start at 380, on top of the feet, and run past the upper edge, so the statue
        // seems taller than the picture.
        c.nearLayer.shape(rect(x - 70, 380, x + 70, kH + 20), st, shadowTone(st), 0.15f);
    }
}

}  // namespace

// Picks the painter by position in the table and lets it draw on the caller's canvas with the
// caller's random generator. It keeps no state between calls.
void paintDarkArena(int index, ArenaCanvas& c, ArenaRandom& rng) {
    using Painter = void (*)(ArenaCanvas&, ArenaRandom&);
    // The order is the mapping: entry 0 paints arena 14 and entry 8 arena 22. It must match the
    // order of the names in ArenaArt.cpp, or a picture would appear under another arena's name.
    static constexpr Painter kPainters[] = {obsidianThrone, stormPeak,    crimsonMoonShrine, voidBridge,    ashenCitadel,
                                            sunkenPalace,   crystalCavern, eclipsePlateau,   finalGate};
    const int i = index - 14;
    // An index of 16 gives i = 2 and so crimsonMoonShrine. Anything outside 14 to 22 falls back to
    // the first entry, so the table is not read out of bounds.
    kPainters[i >= 0 && i < static_cast<int>(std::size(kPainters)) ? i : 0](c, rng);
}

}  // namespace content::arena
