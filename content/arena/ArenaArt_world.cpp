// The everyday arenas 0..13: each a place of its own, drawn muted so the fighters stand out.
#include <cmath>

#include "content/arena/ArenaCanvas.h"

namespace content::arena {

namespace {

// A skyline of boxes between x0 and x1 standing on baseY; windows lit in `lit` at random.
void skyline(VectorArt& art, ArenaRandom& r, float x0, float x1, float baseY, float hMin, float hMax, Color body,
             Color lit, float litChance) {
    // Bodies and windows are gathered in two separate paths, so the whole row takes one fill per
    // colour and each window lies above the bodies, also where two blocks overlap. Y grows upwards
    // here: baseY is the foot and baseY + h the roof.
    Path blocks, windows;
    // The header has no step, as the block's own width decides how far x moves at the end of the
    // body. The last block starts before x1 but may run past it by almost its full width.
    for (float x = x0; x < x1;) {
        const float w = r.range(90, 210), h = r.range(hMin, hMax);
        blocks.append(rect(x, baseY, x + w, baseY + h));
        // About three blocks in ten get a thin stack on the roof. With w = 100 it runs from 40 to
        // 48 units in from the left edge.
        if (r.next() < 0.3f) blocks.append(rect(x + w * 0.4f, baseY + h, x + w * 0.48f, baseY + h + r.range(30, 70)));
        // Rows keep 30 units clear at the foot and stop 30 below the roof, so a block 120 high
        // gets two rows, at 30 and 68. A block no higher than 60 gets none.
        for (float wy = baseY + 30; wy < baseY + h - 30; wy += 38)
            for (float wx = x + 16; wx < x + w - 22; wx += 30)
                if (r.next() < litChance) windows.append(rect(wx, wy, wx + 12, wy + 18));
        // A negative offset overlaps the next block with this one, a positive one leaves a slit of
        // sky. The smallest step is 90 - 20 = 70, so x keeps growing and the loop ends.
        x += w + r.range(-20, 16);
    }
    art.fill(blocks.oriented(), body);
    art.fill(windows.oriented(), lit);
}

// A flat wooden crate with two slats.
void crate(VectorArt& art, float x, float y, float s, Color wood) {
    // (x, y) is the lower left corner and s the side. The slats below are fractions of s, so a
    // crate keeps its look at any size; for s = 180 the diagonal runs from 21.6 to 158.4 and is
    // 10.8 thick.
    art.shape(rect(x, y, x + s, y + s), wood, shadowTone(wood), 0.25f);
    art.line({{x + s * 0.12f, y + s * 0.12f}, {x + s * 0.88f, y + s * 0.88f}}, s * 0.06f, shadeOf(wood, 0.7f));
    // Drawn after the diagonal, so the level slat passes over it where they cross at half height.
    art.line({{x + s * 0.1f, y + s * 0.5f}, {x + s * 0.9f, y + s * 0.5f}}, s * 0.05f, shadeOf(wood, 0.75f));
}

void rock(VectorArt& art, ArenaRandom& r, float x, float y, float w, float h, Color c) {
    // The outline is a jittered half ellipse over the base point: x is the middle, y the foot, w
    // the full width and h the height. Ten points run from the left end over the top to the right
    // end, and closing the polygon makes the base.
    std::vector<Vec2> pts;
    const int n = 9;
    for (int i = 0; i <= n; ++i) {
        // The cast keeps the division in floating point. In integers t would stay 0 until the last
        // point.
        const float t = static_cast<float>(i) / n;
        const float a = engine::kPi * t;
        // One factor scales both offsets of a point, moving it straight towards or away from the
        // base point. The two end points keep the height y because their sine is zero, so the rock
        // stands flat, though it can be up to 8 percent wider than w.
        const float k = r.range(0.82f, 1.08f);
        pts.push_back({x - std::cos(a) * w * 0.5f * k, y + std::sin(a) * h * k});
    }
    art.shape(Path::polygon(pts), c, shadowTone(c), 0.35f);
}

// ---------------------------------------------------------------------------------------------------
void dojo(ArenaCanvas& c, ArenaRandom& r) {
    // Only this painter fills the whole canvas with a plain wall; the outdoor ones paint bands of
    // sky from kFloor up. Random draws go to the floor marks alone, apart from what ground() may
    // use, so the furniture has fixed places.
    const Color wall = rgb(184, 163, 130), wood = rgb(104, 76, 58), woodLight = rgb(130, 98, 72);
    const Color paper = rgb(214, 202, 170);
    c.base = wall;
    c.setOutlines(shadeOf(wood, 0.85f), rgb(72, 52, 42), rgb(48, 34, 32));
    // Ten units of overlap on each side keep the wall from ending exactly on the canvas edge.
    c.sky.fill(rect(-10, -10, kW + 10, kH + 10), wall);
    // Shoji windows along the top: paper in a wooden lattice.
    for (int i = 0; i < 6; ++i) {
        // Windows are 340 wide at a pitch of 420, so the last one, i = 5, spans 2140 to 2480.
        const float x0 = 40 + i * 420.0f, x1 = x0 + 340, y0 = 800, y1 = 955;
        // The frame is simply a larger rectangle under the paper, leaving a border of 10 units.
        // The paper must therefore follow it.
        c.sky.fill(rect(x0 - 10, y0 - 10, x1 + 10, y1 + 10), woodLight);
        c.sky.fill(rect(x0, y0, x1, y1), paper);
        Path lattice;
        // The first window, from 40 to 380, gets bars at 96, 153, 210, 267 and 324. The limit of
        // x1 - 10 stops a sixth bar from landing against the frame.
        for (float x = x0 + 56; x < x1 - 10; x += 57) lattice.append(rect(x - 3, y0, x + 3, y1));
        for (float y = y0 + 50; y < y1 - 10; y += 52) lattice.append(rect(x0, y - 3, x1, y + 3));
        c.sky.fill(lattice.oriented(), woodLight);
    }
    c.far.shape(rect(-20, 960, kW + 20, kH + 20), shadeOf(wood, 0.85f), shadeOf(wood, 0.7f), Vec2{0, 14});
    // The rail reaches up to 798 and the beam above starts at 960, while the window frames span
    // 790 to 965. Both overlap the frames a little, so no strip of wall shows between them.
    c.far.shape(rect(-20, 760, kW + 20, 798), wood, shadowTone(wood), Vec2{0, 10});
    // The wainscot along the floor, and a faint brush circle in the middle of the wall.
    c.far.flat(rect(-20, kFloor - 4, kW + 20, 330), mix(wood, wall, 0.45f));
    for (float x = 105; x < kW; x += 210) c.far.fill(rect(x - 2, kFloor, x + 2, 322), mix(wood, wall, 0.25f));
    // The inner circle is shifted 14 left and 7 up, which makes the stroke uneven like a brush:
    // about 8 units thick at the upper left and about 40 at the lower right.
    Path ring = Path::circle({1260, 545}, 150);
    ring.append(Path::circle({1246, 552}, 126));
    // Even-odd filling turns the inner circle into a hole whichever way the two circles wind.
    c.far.fill(ring, mix(wall, wood, 0.13f), FillRule::EvenOdd);
    // Posts and hanging scrolls at the sides.
    for (float x : {150.0f, 450.0f, 2070.0f, 2370.0f})
        c.mid.shape(rect(x - 26, kFloor, x + 26, 962), woodLight, shadowTone(woodLight), Vec2{10, 0});
    // Each scroll hangs midway between a pair of posts: 300 lies between 150 and 450, and 2220
    // between 2070 and 2370.
    for (float x : {300.0f, 2220.0f}) {
        c.mid.flat(rect(x - 62, 440, x + 62, 700), paper);
        c.mid.flat(rounded(x - 76, 700, x + 76, 716, 6), wood);
        c.mid.flat(rounded(x - 76, 426, x + 76, 442, 6), wood);
        c.mid.line({{x - 8, 660}, {x + 6, 600}, {x - 4, 540}, {x + 10, 480}}, 14, rgb(70, 56, 52));
    }
    ground(c, rgb(142, 104, 72), rgb(172, 130, 90), rgb(118, 84, 60), 6);
    for (int i = 0; i < 14; ++i) {
        // The marks reach 14 below y and 10 above it, so with this range they stay inside the
        // floor, at least 6 above its bottom and 20 below kFloor.
        const float x = r.range(0, kW), y = r.range(20, kFloor - 30);
        c.nearLayer.fill(rect(x - 2, y - 14, x + 2, y + 10), rgb(118, 84, 60));
    }
    // A weapon rack on the left, a drum on its stand on the right.
    const Color rack = rgb(112, 78, 56);
    // One number sets both the foot and the lean of a pole, which fans the three out. For -12 the
    // foot is at 234 and the tip at 202; for 2 they are at 346 and 398. The rack is drawn after
    // them, so its rails pass in front.
    for (float a : {-12.0f, -6.0f, 2.0f}) {
        const float x = 330 + a * 8;
        c.nearLayer.shape(Path::capsule({x, kFloor + 6}, {x + a * 6 + 40, 640}, 10), rgb(150, 120, 86),
                          shadowTone(rgb(150, 120, 86)), 0.5f);
    }
    c.nearLayer.shape(rect(230, kFloor, 252, 560), rack, shadowTone(rack), 0.4f);
    c.nearLayer.shape(rect(440, kFloor, 462, 560), rack, shadowTone(rack), 0.4f);
    c.nearLayer.shape(rect(220, 520, 472, 544), rack, shadowTone(rack), 0.4f);
    c.nearLayer.shape(rect(220, 300, 472, 322), rack, shadowTone(rack), 0.4f);
    const Color drum = rgb(150, 72, 54), skin = rgb(206, 190, 156);
    // The two legs cross below the drum at x = 2290, which is also its centre. Their tips end at
    // 380, inside the drum's body, and the drum drawn afterwards hides them.
    c.nearLayer.shape(Path::capsule({2210, kFloor}, {2330, 380}, 11), rack, shadowTone(rack), 0.5f);
    c.nearLayer.shape(Path::capsule({2370, kFloor}, {2250, 380}, 11), rack, shadowTone(rack), 0.5f);
    c.nearLayer.shape(rounded(2170, 330, 2410, 520, 60), drum, shadowTone(drum), 0.25f);
    // The skin is centred on the drum's left end and has the drum's full height of 190. Move the
    // two together.
    c.nearLayer.flat(Path::ellipse({2170, 425}, 22, 95), skin);
    for (float y : {350.0f, 500.0f})
        c.nearLayer.fill(rect(2190, y - 4, 2390, y + 4), rgb(214, 176, 96));
}

// ---------------------------------------------------------------------------------------------------
void nightRooftop(ArenaCanvas& c, ArenaRandom& r) {
    c.base = rgb(30, 34, 60);
    c.setOutlines(rgb(36, 40, 66), rgb(30, 30, 50), rgb(24, 22, 34));
    // The first colour lies at the horizon and the last at the top, so the list is read from the
    // ground upwards. The range ends 10 above kH to cover the upper edge.
    bands(c.sky, kFloor, kH + 10,
          {rgb(78, 80, 118), rgb(66, 70, 108), rgb(54, 60, 98), rgb(44, 50, 86), rgb(36, 42, 74), rgb(28, 34, 62)});
    specks(c.sky, r, 130, 0, 640, kW, kH, rgb(214, 216, 236, 210), 2, 6);
    halo(c.sky, {1880, 905}, 72, rgb(200, 204, 230, 22), 4, 22);
    c.sky.fill(Path::circle({1880, 905}, 72), rgb(230, 226, 204));
    c.sky.fill(Path::circle({1908, 922}, 62), rgb(216, 212, 190));
    c.sky.fill(Path::circle({1856, 884}, 12), rgb(208, 204, 182));
    // Two skylines: the far one hazy, the nearer one darker with a few lit windows.
    skyline(c.far, r, -40, kW + 40, kFloor, 260, 560, rgb(58, 62, 96), rgb(96, 96, 118), 0.2f);
    // Both rows go into the same layer, so the nearer one must come second. It is also lower, at
    // most 360 against 560 apart from its stacks, which lets the hazy row show above it.
    skyline(c.far, r, -60, kW + 60, kFloor, 120, 360, rgb(42, 46, 76), rgb(120, 110, 96), 0.14f);
    // A water tank on stilts and an antenna on the roof.
    const Color steel = rgb(72, 74, 96);
    for (float x : {2090.0f, 2250.0f}) c.mid.flat(rect(x - 8, kFloor, x + 8, 520), steel);
    // The two braces join the stilts and cross at x = 2170, the middle of the tank. The tank
    // starts at 500 and covers the stilts' upper ends at 520.
    c.mid.line({{2090, 300}, {2250, 480}}, 8, steel);
    c.mid.line({{2250, 300}, {2090, 480}}, 8, steel);
    c.mid.shape(rounded(2050, 500, 2290, 720, 18), rgb(90, 80, 86), rgb(70, 62, 70), 0.25f);
    c.mid.flat(Path::polygon({{2040, 716}, {2300, 716}, {2170, 790}}), rgb(70, 64, 72));
    c.mid.flat(rect(380, kFloor, 392, 930), steel);
    for (float y : {700.0f, 790.0f, 870.0f}) c.mid.flat(rect(330, y, 442, y + 8), steel);
    c.mid.fill(Path::circle({386, 936}, 8), rgb(210, 80, 70));
    // The low parapet at the back of the roof, then the roof itself with its expansion joints.
    c.mid.fill(rect(-20, kFloor - 4, kW + 20, 252), rgb(64, 66, 90));
    c.mid.fill(rect(-20, 252, kW + 20, 262), rgb(82, 84, 108));
    ground(c, rgb(92, 94, 110), rgb(116, 118, 134), rgb(80, 82, 96), 5);
    // The joints stop at a height of 150 rather than running up to kFloor.
    for (float x = 90; x < kW; x += 330) c.nearLayer.fill(rect(x - 2, 0, x + 2, 150), rgb(80, 82, 96));
    // A parapet ledge at the front, an air conditioner and vent pipes.
    const Color box = rgb(120, 124, 138);
    c.nearLayer.shape(rounded(180, kFloor - 6, 470, 420, 8), box, shadowTone(box), 0.22f);
    c.nearLayer.flat(Path::circle({325, 318}, 74), rgb(84, 88, 104));
    // Four blades start from one hub about a quarter turn apart, 1.57 being close to half of pi.
    // The 0.4 tilts the cross, and a reach of 64 keeps the blades within the disc of radius 74.
    for (int i = 0; i < 4; ++i)
        c.nearLayer.line({{325, 318}, {325 + 64 * std::cos(i * 1.57f + 0.4f), 318 + 64 * std::sin(i * 1.57f + 0.4f)}}, 12,
                         box);
    c.nearLayer.shape(rect(2120, kFloor - 6, 2170, 470), box, shadowTone(box), 0.4f);
    c.nearLayer.shape(rounded(2096, 460, 2194, 500, 10), box, shadowTone(box), 0.3f);
    c.nearLayer.shape(rect(2250, kFloor - 6, 2290, 360), box, shadowTone(box), 0.4f);
}

// ---------------------------------------------------------------------------------------------------
void desertCanyon(ArenaCanvas& c, ArenaRandom& r) {
    const Color skyLow = rgb(224, 192, 150);
    c.base = skyLow;
    c.setOutlines(rgb(178, 132, 112), rgb(120, 74, 58), rgb(70, 42, 36));
    bands(c.sky, kFloor, kH + 10,
          {skyLow, rgb(216, 184, 148), rgb(200, 178, 152), rgb(178, 170, 162), rgb(156, 162, 174), rgb(134, 152, 178)});
    halo(c.sky, {760, 900}, 70, rgb(250, 236, 200, 34), 3, 26);
    c.sky.fill(Path::circle({760, 900}, 70), rgb(248, 232, 190));
    for (int i = 0; i < 5; ++i) {
        // x is the left end of the streak. The ellipse is placed by its middle, hence the half
        // width added in the next line.
        const float x = r.range(-100, kW), y = r.range(800, 1040), w = r.range(300, 700);
        c.sky.fill(lowEllipse({x + w * 0.5f, y}, w * 0.5f, r.range(6, 12), 0, 28), rgb(236, 214, 186, 170));
    }
    birds(c.sky, r, 6, 1300, 860, 2100, 1040, rgb(96, 80, 84), 22);
    // Mesas: flat-topped, striped, hazy with distance.
    const Color mesa = rgb(200, 156, 132), mesaNear = rgb(184, 128, 100);
    Path far;
    // The outline begins and ends on kFloor, 20 units beyond either side, so neither closing edge
    // can be seen within the canvas.
    far.moveTo({-20, kFloor}).lineTo({-20, 420}).lineTo({260, 430}).lineTo({300, 470}).lineTo({620, 470})
        .lineTo({680, 420}).lineTo({720, 330}).lineTo({1500, 320}).lineTo({1560, 380}).lineTo({1600, 520})
        .lineTo({1880, 526}).lineTo({1920, 470}).lineTo({1960, 400}).lineTo({kW + 20, 390}).lineTo({kW + 20, kFloor}).close();
    c.far.flat(far, mix(mesa, skyLow, 0.35f));
    // The stripes run across the full width and the clip cuts them to the mesas. Where the outline
    // dips to about 320 or 330 in the middle, even the lowest stripe at 360 falls away.
    for (float y : {360.0f, 420.0f, 480.0f}) c.far.fillClipped(rect(-20, y, kW + 20, y + 16), far, mix(mesa, skyLow, 0.2f));
    // Canyon walls framing the sides.
    Path left;
    left.moveTo({-40, kFloor}).lineTo({-40, 860}).lineTo({120, 860}).lineTo({170, 800}).lineTo({260, 790})
        .lineTo({300, 640}).lineTo({360, 600}).lineTo({420, 420}).lineTo({470, 300}).lineTo({540, kFloor}).close();
    Path right;
    right.moveTo({kW + 40, kFloor}).lineTo({kW + 40, 900}).lineTo({2400, 890}).lineTo({2350, 760})
        .lineTo({2260, 740}).lineTo({2200, 560}).lineTo({2120, 480}).lineTo({2060, 300}).lineTo({1990, kFloor}).close();
    // Both walls go through the same steps, so their strata lie at equal heights: seven bands from
    // 300 to 840. Each band is as wide as the canvas and depends on the clip to stay on its wall.
    for (const Path* p : {&left, &right}) {
        c.mid.shape(*p, mesaNear, shadowTone(mesaNear), 0.12f);
        for (float y = 300; y < 900; y += 90)
            c.mid.fillClipped(rect(-40, y, kW + 40, y + 20), *p, mix(mesaNear, rgb(150, 90, 70), 0.5f));
    }
    ground(c, rgb(206, 164, 116), rgb(224, 186, 136), rgb(190, 146, 102), 4);
    specks(c.nearLayer, r, 40, 0, 20, kW, kFloor - 30, rgb(170, 128, 92), 4, 9, true);
    // A saguaro on the left, rocks on the right.
    const Color cactus = rgb(108, 132, 86);
    // Trunk, arms and elbows are joined into one path before drawing, so the shade falls across
    // the whole plant and not on each limb by itself. The elbows run inwards from x = 300 and x =
    // 460 to meet the trunk.
    Path cac = Path::capsule({380, kFloor - 10}, {380, 620}, 34);
    cac.append(Path::capsule({300, 400}, {300, 520}, 24));
    cac.append(Path::capsule({300, 400}, {370, 400}, 24));
    cac.append(Path::capsule({460, 440}, {460, 560}, 22));
    cac.append(Path::capsule({460, 440}, {390, 440}, 22));
    c.nearLayer.shape(cac.oriented(), cactus, shadowTone(cactus), 0.2f);
    for (float x : {362.0f, 380.0f, 398.0f}) c.nearLayer.fill(rect(x - 2, 240, x + 2, 630), shadeOf(cactus, 0.85f));
    // The foot is set 12 below kFloor, so the rocks sit in the ground instead of balancing on its
    // edge.
    rock(c.nearLayer, r, 2200, kFloor - 12, 260, 150, rgb(176, 118, 92));
    rock(c.nearLayer, r, 2360, kFloor - 12, 170, 90, rgb(164, 110, 88));
}

// ---------------------------------------------------------------------------------------------------
void harbour(ArenaCanvas& c, ArenaRandom& r) {
    const Color skyLow = rgb(186, 204, 212), sea = rgb(96, 132, 154);
    c.base = skyLow;
    c.setOutlines(rgb(110, 126, 140), rgb(62, 70, 84), rgb(40, 34, 38));
    bands(c.sky, kFloor, kH + 10, {skyLow, rgb(174, 196, 210), rgb(158, 186, 206), rgb(142, 176, 202), rgb(126, 164, 198)});
    for (int i = 0; i < 5; ++i)
        c.sky.fill(cloud(r, r.range(0, kW), r.range(830, 1010), r.range(260, 420)), rgb(234, 238, 236, 200));
    birds(c.sky, r, 8, 600, 780, 1700, 1000, rgb(240, 244, 244), 20);
    // Far shore, the sea and a ship on the horizon.
    c.far.fill(ridge(r, -20, kW + 20, 420, 40, 30, 40, 0.1f), rgb(146, 164, 170));
    // The sea is painted after the shore, so its level top at 430 covers whatever land lies below
    // it and gives a straight waterline.
    c.far.fill(rect(-20, kFloor - 4, kW + 20, 430), sea);
    Path waves;
    for (int i = 0; i < 26; ++i) {
        // The upper limit of 410 plus the wave's height of 5 keeps the strokes below the waterline
        // at 430.
        const float x = r.range(0, kW), y = r.range(240, 410), w = r.range(40, 120);
        waves.append(Path::roundRect({x, y}, {x + w, y + 5}, 2.5f));
    }
    c.far.fill(waves.oriented(), rgb(130, 162, 178));
    const Color hull = rgb(104, 118, 134);
    // The hull starts exactly at the waterline and widens up to the deck at 470, where the cargo
    // and the bridge stand. A change to the sea's height has to move all of them.
    c.far.flat(Path::polygon({{1180, 430}, {1620, 430}, {1660, 470}, {1150, 470}}), hull);
    c.far.flat(rect(1220, 470, 1300, 505), rgb(150, 110, 100));
    c.far.flat(rect(1300, 470, 1400, 500), rgb(110, 130, 150));
    c.far.flat(rect(1400, 470, 1470, 510), rgb(150, 140, 110));
    c.far.flat(rect(1520, 470, 1570, 540), hull);
    // A container crane on the right reaching into the sky.
    const Color crane = rgb(150, 112, 84);
    c.mid.flat(rect(2050, kFloor, 2080, 820), crane);
    c.mid.flat(rect(2300, kFloor, 2330, 820), crane);
    c.mid.flat(rect(1860, 820, kW + 20, 860), crane);
    // The braces run between the middles of the two legs, 2065 and 2315.
    c.mid.line({{2065, 560}, {2315, 820}}, 10, crane);
    c.mid.line({{2315, 560}, {2065, 820}}, 10, crane);
    c.mid.flat(rect(2140, 860, 2260, 930), crane);
    c.mid.line({{2200, 930}, {1880, 860}}, 6, crane);
    c.mid.line({{1920, 820}, {1920, 700}}, 4, rgb(80, 80, 90));
    // Container stacks on the left.
    const Color boxes[] = {rgb(150, 84, 70), rgb(74, 108, 140), rgb(110, 130, 90), rgb(170, 132, 70)};
    for (int i = 0; i < 6; ++i) {
        // i % 2 is the column and i / 2, a whole division, the row. Box 3 lands in the second
        // column of the second row, at x = 220 and 110 above kFloor. The boxes are 240 by 106,
        // leaving gaps of 10 and 4.
        const float x = -30 + (i % 2) * 250.0f, y = kFloor + (i / 2) * 110.0f;
        // The six boxes take colours 1, 0, 3, 2, 1, 0, so no two that touch side by side or one
        // above the other look the same.
        const Color b = boxes[(i * 3 + 1) % 4];
        c.mid.shape(rect(x, y, x + 240, y + 106), b, shadowTone(b), 0.2f);
        // Ten ribs fit on a box, from 20 to 218 units in, and the last ends before the right edge.
        for (float sx = x + 20; sx < x + 230; sx += 22) c.mid.fill(rect(sx, y + 10, sx + 6, y + 96), shadeOf(b, 0.85f));
    }
    ground(c, rgb(140, 110, 84), rgb(166, 132, 100), rgb(112, 86, 66), 6);
    for (int i = 0; i < 18; ++i) {
        const float x = r.range(0, kW), y = r.range(20, kFloor - 30);
        c.nearLayer.fill(Path::circle({x, y}, 4), rgb(96, 76, 62));
    }
    // A bollard with a rope, crates on the right.
    const Color iron = rgb(64, 66, 74);
    c.nearLayer.shape(rounded(380, kFloor - 6, 460, 320, 16), iron, shadowTone(iron), 0.3f);
    c.nearLayer.shape(Path::ellipse({420, 330}, 70, 22), iron, shadowTone(iron), 0.3f);
    // The rope starts at the bollard's left side and sinks until it lies just above the planks at
    // the far left.
    c.nearLayer.line({{380, 280}, {300, 260}, {200, 240}, {60, 236}}, 14, rgb(196, 170, 120));
    crate(c.nearLayer, 2120, kFloor - 6, 180, rgb(170, 132, 88));
    crate(c.nearLayer, 2310, kFloor - 6, 150, rgb(150, 118, 80));
    // This crate stands on the first one, whose top is at kFloor - 6 + 180 = kFloor + 174.
    // Starting at 170 sinks it 4 units and closes the gap.
    crate(c.nearLayer, 2170, kFloor + 170, 120, rgb(160, 124, 84));
}

// ---------------------------------------------------------------------------------------------------
void snowfield(ArenaCanvas& c, ArenaRandom& r) {
    const Color skyLow = rgb(212, 216, 228);
    c.base = skyLow;
    c.setOutlines(rgb(150, 160, 186), rgb(70, 90, 100), rgb(40, 44, 60));
    bands(c.sky, kFloor, kH + 10, {skyLow, rgb(200, 208, 224), rgb(186, 198, 218), rgb(170, 186, 212), rgb(154, 174, 206)});
    // Two mountain ranges, the far one paler; the shaded side of each peak a second tone.
    const Path farRange = peaks({{300, 760}, {900, 820}, {1500, 720}, {2100, 800}, {2600, 700}},
                                {420, 460, 380, 440, 360}, kFloor);
    c.far.fill(farRange, rgb(196, 204, 222));
    // Below 600 the far range gets a second tone. The clip keeps the wide rectangle inside the
    // mountains, so the sky between them is untouched.
    c.far.fillClipped(rect(-40, kFloor, kW + 40, 600), farRange, rgb(186, 196, 218));
    // The first list gives each summit's place and height, and the second has one entry per
    // summit. Keep the two lists equally long when adding a peak.
    const Path nearRange = peaks({{0, 560}, {640, 620}, {1260, 540}, {1880, 640}, {2480, 560}},
                                 {400, 420, 380, 460, 380}, kFloor);
    c.far.flat(nearRange, rgb(216, 222, 236));
    // These are the x positions of the summits of nearRange and must be changed with them. Each
    // wedge starts at 700, above the highest summit at 640, and the clip trims it so that the
    // shade falls on the right of every peak.
    for (float x : {0.0f, 640.0f, 1260.0f, 1880.0f, 2480.0f})
        c.far.fillClipped(Path::polygon({{x + 4, 700}, {x + 480, kFloor}, {x + 4, kFloor}}), nearRange,
                          rgb(188, 198, 220));
    // A line of small snowy pines at the foot of the mountains.
    Path trees, caps;
    // The spacing is drawn anew after each tree, so the number of trees depends on the random
    // numbers. Changing the range also shifts everything drawn later from the same generator.
    for (float x = -20; x < kW + 40; x += r.range(40, 80)) {
        const float h = r.range(70, 150);
        trees.append(pine(x, kFloor - 4, h, h * 0.5f, 3));
        // The cap covers the top fifth of the pine. For h = 100 it runs from 78 to 98 above kFloor
        // and is 24 wide.
        caps.append(Path::polygon({{x - h * 0.12f, kFloor + h * 0.78f}, {x + h * 0.12f, kFloor + h * 0.78f}, {x, kFloor + h * 0.98f}}));
    }
    c.mid.fill(trees.oriented(), rgb(150, 168, 180));
    c.mid.fill(caps.oriented(), rgb(206, 214, 228));
    specks(c.sky, r, 120, 0, 700, kW, kH, rgb(250, 250, 255, 200), 3, 6, true);
    // The flakes in the near layer fall in two side strips, up to 500 and from 2020 on, which
    // leaves the middle free for the fighters.
    specks(c.nearLayer, r, 40, 0, 150, 500, kH, rgb(250, 250, 255, 170), 3, 6, true);
    specks(c.nearLayer, r, 40, 2020, 150, kW, kH, rgb(250, 250, 255, 170), 3, 6, true);
    ground(c, rgb(226, 232, 242), rgb(242, 246, 252), rgb(206, 214, 230), 3);
    for (int i = 0; i < 7; ++i)
        c.nearLayer.fill(lowEllipse({r.range(0, kW), r.range(20, 100)}, r.range(120, 260), r.range(12, 22)),
                         rgb(216, 222, 236));
    const Color green = rgb(62, 96, 94), snow = rgb(238, 242, 250);
    for (float x : {250.0f, 430.0f, 2110.0f, 2300.0f}) {
        // The two inner pines are shorter than the outer ones, 520 against 700. Comparing floats
        // for equality works because x takes exactly these literals from the list.
        const float h = x == 430.0f || x == 2110.0f ? 520 : 700;
        c.nearLayer.shape(pine(x, kFloor - 8, h, h * 0.48f, 4), green, shadowTone(green), 0.1f);
        for (int t = 0; t < 4; ++t) {
            // Snow lies on four tiers that shrink with height. For h = 700 the lowest is 105 above
            // the pine's foot with hw = 168, the highest 472.5 with hw about 99. The factor 0.24
            // is half of the width 0.48 given to pine(), so change them together.
            const float y = kFloor - 8 + h * (0.15f + 0.7f * t / 4.0f), hw = h * 0.24f * (1 - 0.55f * t / 4.0f);
            // The patch reaches 0.9 of hw to the left but 0.5 to the right, so the snow looks
            // blown to one side.
            c.nearLayer.fill(Path::polygon({{x - hw * 0.9f, y + 6}, {x + hw * 0.5f, y + 10}, {x - hw * 0.1f, y + h * 0.12f}}), snow);
        }
    }
    rock(c.nearLayer, r, 560, kFloor - 14, 120, 56, rgb(130, 136, 156));
}

// ---------------------------------------------------------------------------------------------------
void mountainTemple(ArenaCanvas& c, ArenaRandom& r) {
    const Color skyLow = rgb(228, 208, 182);
    c.base = skyLow;
    c.setOutlines(rgb(150, 150, 150), rgb(80, 64, 60), rgb(46, 36, 38));
    bands(c.sky, kFloor, kH + 10, {skyLow, rgb(218, 204, 186), rgb(198, 194, 190), rgb(176, 182, 192), rgb(156, 170, 190)});
    c.sky.fill(Path::circle({1500, 880}, 60), rgb(246, 230, 200));
    // Steep misty peaks, and a band of mist across them.
    const Color peakFar = rgb(172, 180, 176), peakNear = rgb(140, 156, 148);
    c.far.fill(peaks({{180, 860}, {640, 960}, {1180, 800}, {1760, 930}, {2300, 860}}, {200, 230, 180, 240, 210}, kFloor),
               peakFar);
    c.far.flat(peaks({{420, 700}, {950, 640}, {1560, 720}, {2100, 660}}, {220, 200, 240, 210}, kFloor), peakNear);
    // The mist is translucent and has to come after both ranges, or it would not veil them.
    c.far.fill(rect(-20, 380, kW + 20, 470), rgb(236, 230, 220, 120));
    for (int i = 0; i < 4; ++i)
        c.far.fill(cloud(r, r.range(200, 2300), r.range(560, 700), r.range(300, 500)), rgb(240, 236, 228, 150));
    // A balustrade along the courtyard edge.
    const Color stone = rgb(156, 150, 138);
    c.mid.fill(rect(-20, kFloor, kW + 20, 250), stone);
    c.mid.fill(rect(-20, 300, kW + 20, 318), shadeOf(stone, 1.08f));
    // The short posts fill the space from 250 to 300 between the solid base and the rail above.
    for (float x = 40; x < kW; x += 120) c.mid.fill(rect(x - 10, 250, x + 10, 300), shadeOf(stone, 0.95f));
    // Prayer flags strung across the top.
    const Color flags[] = {rgb(196, 90, 80), rgb(210, 180, 90), rgb(90, 140, 110), rgb(90, 120, 170), rgb(226, 220, 206)};
    for (int s = 0; s < 2; ++s) {
        std::vector<Vec2> cord;
        for (int i = 0; i <= 40; ++i) {
            const float t = i / 40.0f;
            // The term 4 * t * (1 - t) is 0 at both ends and 1 in the middle, so it draws a
            // sagging parabola. The first cord drops from 1010 to 940 at mid span, the second from
            // 940 to 870.
            cord.push_back({-20 + (kW + 40) * t, 1010 - s * 70 - 70 * 4 * t * (1 - t)});
        }
        c.mid.line(cord, 3, rgb(90, 80, 76));
        // Flags hang from the 39 inner points; the two end points lie outside the canvas. The
        // limit has to match the 41 points built above.
        for (int i = 1; i < 40; ++i) {
            const Vec2 p = cord[i];
            // The colour index moves on by 2 for the second cord, so flags hanging above each
            // other differ.
            c.mid.fill(Path::polygon({{p.x - 20, p.y}, {p.x + 20, p.y}, {p.x + 2, p.y - 46}}), flags[(i + s * 2) % 5]);
        }
    }
    // A pagoda on the right.
    const Color wall = rgb(160, 86, 70), roof = rgb(72, 72, 84);
    for (int t = 0; t < 4; ++t) {
        // Storeys start at 318, 448, 578 and 708, each 20 narrower per side than the one below.
        // The step of 130 equals the height at which an eave ends, so every storey stands on the
        // roof beneath it.
        const float y = 318 + t * 130.0f, hw = 124 - t * 20.0f;
        c.mid.shape(rect(2170 - hw * 0.7f, y, 2170 + hw * 0.7f, y + 92), wall, shadowTone(wall), Vec2{8, 0});
        Path eave;
        // The outline goes from the left tip up a curve to the flat top, down to the right tip and
        // back along the underside. The tips stand 30 beyond hw, and the underside at y + 84
        // overlaps the wall's top at y + 92.
        eave.moveTo({2170 - hw - 30, y + 106}).quadTo({2170 - hw * 0.6f, y + 92}, {2170 - hw * 0.5f, y + 130})
            .lineTo({2170 + hw * 0.5f, y + 130}).quadTo({2170 + hw * 0.6f, y + 92}, {2170 + hw + 30, y + 106})
            .lineTo({2170 + hw * 0.7f, y + 84}).lineTo({2170 - hw * 0.7f, y + 84}).close();
        c.mid.flat(eave, roof);
    }
    // The spire begins at 838, which is where the fourth roof ends: 708 + 130. Changing the number
    // or height of the storeys means moving it.
    c.mid.flat(rect(2162, 838, 2178, 930), roof);
    ground(c, rgb(160, 152, 138), rgb(182, 174, 158), rgb(136, 128, 118), 5);
    for (int i = 0; i < 16; ++i) {
        const float x = r.range(0, kW), y = r.range(20, kFloor - 34);
        c.nearLayer.fill(rect(x - 2, y - 16, x + 2, y + 12), rgb(136, 128, 118));
    }
    // A stone lantern on the left.
    const Color lant = rgb(150, 146, 136);
    // The lantern is a stack of pieces all centred on x = 360, each starting where the one below
    // ends, except the knob, which sinks 4 units into the roof. To change the height of one, shift
    // those above it.
    c.nearLayer.shape(rect(300, kFloor - 6, 420, kFloor + 30), lant, shadowTone(lant), 0.3f);
    c.nearLayer.shape(rect(336, kFloor + 30, 384, 420), lant, shadowTone(lant), 0.3f);
    c.nearLayer.shape(rect(290, 420, 430, 450), lant, shadowTone(lant), 0.3f);
    c.nearLayer.shape(rect(314, 450, 406, 540), lant, shadowTone(lant), 0.3f);
    c.nearLayer.fill(rect(336, 470, 384, 520), rgb(232, 190, 120));
    c.nearLayer.shape(Path::polygon({{270, 540}, {450, 540}, {390, 600}, {330, 600}}), lant, shadowTone(lant), 0.3f);
    c.nearLayer.shape(Path::circle({360, 618}, 22), lant, shadowTone(lant), 0.3f);
}

// ---------------------------------------------------------------------------------------------------
void nightMarket(ArenaCanvas& c, ArenaRandom& r) {
    c.base = rgb(40, 32, 54);
    c.setOutlines(rgb(50, 40, 62), rgb(40, 30, 46), rgb(30, 22, 30));
    bands(c.sky, kFloor, kH + 10, {rgb(74, 54, 82), rgb(62, 46, 74), rgb(50, 38, 66), rgb(40, 32, 58), rgb(30, 26, 48)});
    specks(c.sky, r, 40, 0, 900, kW, kH, rgb(200, 190, 220, 160), 2, 4);
    // Dark house fronts with warm windows.
    skyline(c.far, r, -40, kW + 40, kFloor, 340, 620, rgb(52, 42, 64), rgb(110, 86, 80), 0.16f);
    // Strings of lanterns across the top.
    for (int s = 0; s < 3; ++s) {
        const float y0 = 1020 - s * 50.0f, sag = 60;
        std::vector<Vec2> wire;
        for (int i = 0; i <= 40; ++i) {
            const float t = i / 40.0f;
            // The ends of the three wires are at 1020, 980 and 940, because the added s * 10 takes
            // back part of the 50 between them. Each wire sags by 60 in the middle.
            wire.push_back({-20 + (kW + 40) * t, y0 - sag * 4 * t * (1 - t) + s * 10});
        }
        c.mid.line(wire, 4, rgb(40, 30, 40));
        const Color lamps[] = {rgb(206, 102, 72), rgb(220, 160, 80), rgb(190, 80, 90)};
        // Every third point carries a lantern, from 2 to 38, which makes 13 on a wire.
        for (int i = 2; i < 40; i += 3) {
            const Vec2 p = wire[i];
            // i goes up in threes, so its remainder stays 2 and the colour depends on the wire
            // alone: entry 2 for the first, 0 for the second and 1 for the third.
            const Color lc = lamps[(i + s) % 3];
            // The order is glow, lantern, cord. The faint glow must lie underneath, and the cord
            // is drawn last so that it stays visible down to the lantern's middle.
            c.mid.fill(Path::circle({p.x, p.y - 34}, 46), withAlpha(lc, 40));
            c.mid.flat(lowEllipse({p.x, p.y - 34}, 20, 26), lc);
            c.mid.fill(rect(p.x - 2, p.y - 34, p.x + 2, p.y), rgb(40, 30, 40));
        }
    }
    // Stalls with striped awnings at both sides.
    auto stall = [&](float x0, float x1, Color stripe) {
        // A stall is given by its left and right edges and built from back to front: posts,
        // counter, awning, then the goods. It draws nothing at random, so both stalls look alike
        // apart from width and stripe.
        const Color post = rgb(90, 66, 56), counter = rgb(120, 86, 66);
        c.mid.flat(rect(x0 + 10, kFloor, x0 + 30, 560), post);
        c.mid.flat(rect(x1 - 30, kFloor, x1 - 10, 560), post);
        c.mid.shape(rect(x0, kFloor, x1, 330), counter, shadowTone(counter), 0.2f);
        Path awning = Path::polygon({{x0 - 30, 560}, {x1 + 30, 560}, {x1, 660}, {x0, 660}});
        c.mid.flat(awning, rgb(214, 200, 176));
        // The stripes are upright bars of 40 every 80 units, taller than the cloth at both ends.
        // Clipping to the awning gives them its slanted sides and trims the last one.
        for (float x = x0 - 30; x < x1 + 30; x += 80) c.mid.fillClipped(rect(x, 540, x + 40, 680), awning, stripe);
        for (float x = x0 + 30; x < x1 - 30; x += 56)
            c.mid.flat(Path::circle({x, 350}, 22), (static_cast<int>(x) / 56) % 2 ? rgb(200, 120, 60) : rgb(170, 60, 60));
    };
    stall(40, 470, rgb(170, 70, 70));
    stall(2050, 2480, rgb(60, 120, 120));
    ground(c, rgb(84, 76, 90), rgb(104, 96, 108), rgb(72, 64, 78), 5);
    Path cobbles;
    for (int i = 0; i < 60; ++i)
        cobbles.append(lowEllipse({r.range(0, kW), r.range(16, kFloor - 30)}, r.range(16, 30), r.range(6, 10), 0, 12));
    c.nearLayer.fill(cobbles.oriented(), rgb(96, 88, 102));
    // A cart wheel and baskets near the front.
    const Color wood = rgb(130, 94, 70);
    c.nearLayer.flat(ring({300, 300}, 96, 76), wood);
    // Each line is a full diameter, so four of them at steps of about 45 degrees make eight
    // spokes. Their reach of 80 takes the ends just into the rim, whose inner radius is 76.
    for (int i = 0; i < 4; ++i) {
        const float a = i * 0.785f;
        c.nearLayer.line({{300 - 80 * std::cos(a), 300 - 80 * std::sin(a)}, {300 + 80 * std::cos(a), 300 + 80 * std::sin(a)}}, 10, wood);
    }
    c.nearLayer.shape(rounded(2160, kFloor - 6, 2330, 330, 30), rgb(168, 132, 88), shadowTone(rgb(168, 132, 88)), 0.2f);
    // The fruit is centred above the basket's top at 330 and drawn after it, so it appears heaped
    // over the edge.
    for (float x : {2200.0f, 2250.0f, 2290.0f}) c.nearLayer.flat(Path::circle({x, 344}, 24), rgb(196, 140, 60));
}

// ---------------------------------------------------------------------------------------------------
void bambooForest(ArenaCanvas& c, ArenaRandom& r) {
    const Color skyLow = rgb(200, 212, 178);
    c.base = skyLow;
    c.setOutlines(rgb(150, 170, 130), rgb(76, 100, 64), rgb(36, 48, 34));
    bands(c.sky, kFloor, kH + 10, {skyLow, rgb(190, 206, 168), rgb(178, 198, 158), rgb(166, 190, 148), rgb(152, 180, 138)});
    // Pale stalks far off, darker ones nearer; leaf sprays at the top.
    auto stalk = [&](VectorArt& art, float x, float w, Color col, float lean, bool nodes) {
        // lean is how far the top is shifted sideways from the foot. Both ends lie outside the
        // visible stretch, below kFloor and above kH, so the cut edges do not show.
        const Vec2 a{x, kFloor - 10}, b{x + lean, kH + 20};
        art.flat(Path::polygon({{a.x - w * 0.5f, a.y}, {a.x + w * 0.5f, a.y}, {b.x + w * 0.5f, b.y}, {b.x - w * 0.5f, b.y}}), col);
        // Leaving here also skips the random draws below, so turning nodes on for the far stalks
        // would change the rest of the picture as well.
        if (!nodes) return;
        for (float y = kFloor + r.range(60, 140); y < kH; y += r.range(120, 170)) {
            // t is the node's share of the stalk's length, which puts it on the leaning axis:
            // halfway up, it is shifted by half of lean.
            const float t = (y - a.y) / (b.y - a.y), cx = a.x + lean * t;
            art.fill(rect(cx - w * 0.55f, y - 3, cx + w * 0.55f, y + 3), shadeOf(col, 0.82f));
        }
    };
    for (int i = 0; i < 34; ++i) stalk(c.sky, r.range(-20, kW + 20), r.range(14, 26), rgb(176, 196, 154), r.range(-30, 30), false);
    for (int i = 0; i < 16; ++i) {
        float x = r.range(-20, kW + 20);
        // A stalk in the middle is moved 520 towards the nearer side, so 1000 becomes 480 and 1500
        // becomes 2020. As 1250 becomes 730, the strip that stays empty runs from about 740 to
        // 1780.
        if (x > 700 && x < 1820) x = x < 1260 ? x - 520 : x + 520;  // keep the middle open
        stalk(c.mid, x, r.range(26, 40), rgb(128, 158, 104), r.range(-20, 20), true);
    }
    Path leaves;
    for (int i = 0; i < 60; ++i) {
        const Vec2 p{r.range(-40, kW + 40), r.range(800, kH + 30)};
        leaves.append(lowEllipse(p, r.range(50, 90), r.range(10, 16), r.range(-40, 40)));
    }
    c.mid.fill(leaves.oriented(), rgb(118, 150, 96));
    ground(c, rgb(120, 106, 76), rgb(140, 126, 88), rgb(104, 92, 66), 4);
    Path moss;
    for (int i = 0; i < 16; ++i) moss.append(lowEllipse({r.range(0, kW), r.range(30, kFloor - 30)}, r.range(60, 140), r.range(8, 14)));
    c.nearLayer.fill(moss.oriented(), rgb(112, 124, 80));
    const Color green = rgb(80, 116, 68);
    for (float x : {170.0f, 300.0f, 430.0f, 2090.0f, 2230.0f, 2390.0f}) {
        // The six near stalks have fixed places at the sides, and chance sets just their
        // thickness, lean and nodes, so they cannot wander into the middle.
        const float w = r.range(44, 58);
        const float top = x + r.range(-16, 16);
        c.nearLayer.shape(Path::polygon({{x - w * 0.5f, kFloor - 30}, {x + w * 0.5f, kFloor - 30}, {top + w * 0.5f, kH + 40},
                                         {top - w * 0.5f, kH + 40}}),
                          green, shadowTone(green), 0.6f);
        for (float y = kFloor + r.range(80, 160); y < kH; y += r.range(150, 200))
            c.nearLayer.fill(rect(x - w * 0.5f, y - 4, x + w * 0.5f, y + 4), shadeOf(green, 0.7f));
    }
    Path spray;
    for (int i = 0; i < 26; ++i) {
        // Odd leaves go to the left corner and even ones to the right, which gives each side
        // exactly 13.
        const float side = i % 2 ? r.range(0, 520) : r.range(2000, kW);
        spray.append(lowEllipse({side, r.range(880, kH)}, r.range(70, 110), r.range(14, 20), r.range(-30, 30)));
    }
    c.nearLayer.shape(spray.oriented(), rgb(96, 140, 76), shadowTone(rgb(96, 140, 76)), 0.3f);
}

// ---------------------------------------------------------------------------------------------------
void volcanoRim(ArenaCanvas& c, ArenaRandom& r) {
    const Color skyLow = rgb(132, 70, 56);
    c.base = skyLow;
    c.setOutlines(rgb(86, 54, 52), rgb(50, 34, 36), rgb(30, 20, 22));
    bands(c.sky, kFloor, kH + 10, {skyLow, rgb(112, 60, 54), rgb(94, 52, 52), rgb(76, 46, 50), rgb(60, 40, 46), rgb(46, 34, 42)});
    for (int i = 0; i < 7; ++i) {
        const float x = r.range(0, kW), y = r.range(860, 1060), w = r.range(320, 520);
        // The cloud is built once and drawn twice. A second call to cloud() would use new random
        // numbers, and the two outlines would no longer match.
        const Path puff = cloud(r, x, y, w);
        // This copy is shifted left and down and painted first, so a lit rim shows along the
        // underside of the dark puff, as if the glow came from below.
        c.sky.fill(puff.translated({-8, -12}), rgb(150, 80, 62, 200));
        c.sky.fill(puff, rgb(62, 44, 48));
    }
    // The cone with its glowing crater and a plume of ash.
    const Color cone = rgb(74, 52, 54), lava = rgb(214, 110, 60);
    c.far.fill(Path::polygon({{400, 720}, {560, 900}, {760, 1000}, {980, 1080}, {700, 1080}, {460, 960}}), rgb(84, 62, 64, 220));
    c.far.flat(Path::polygon({{-60, kFloor}, {300, 560}, {420, 700}, {600, 700}, {760, 520}, {1200, kFloor}}), cone);
    c.far.fill(Path::polygon({{420, 700}, {600, 700}, {560, 680}, {470, 680}}), lava);
    // The lava stream follows the cone's right slope from the crater to kFloor. The ridge drawn
    // further down covers the foot of both.
    c.far.fill(Path::strokePolyline({{520, 690}, {540, 600}, {600, 520}, {640, 400}, {720, 300}, {760, kFloor}}, 14),
               withAlpha(lava, 200));
    halo(c.far, {510, 720}, 60, rgb(230, 120, 60, 26), 3, 30);
    c.far.flat(ridge(r, -20, kW + 20, kFloor, 90, 50, 50, 0.3f), rgb(64, 46, 48));
    // Rock spires framing the sides.
    const Color spire = rgb(62, 46, 48);
    c.mid.flat(Path::polygon({{-40, kFloor}, {-40, 700}, {90, 760}, {170, 560}, {260, 520}, {330, 300}, {420, kFloor}}), spire);
    c.mid.flat(Path::polygon({{2100, kFloor}, {2200, 420}, {2280, 460}, {2380, 680}, {2450, 640}, {kW + 40, 780}, {kW + 40, kFloor}}), spire);
    // The embers belong to the sky layer although the spires are already drawn. Moving the call
    // would still alter the scene, as it would change the order in which random numbers are used.
    specks(c.sky, r, 90, 0, 600, kW, kH, rgb(244, 160, 90, 230), 3, 7, true);
    ground(c, rgb(74, 62, 64), rgb(96, 80, 78), rgb(64, 52, 56), 4);
    // Lava seams in the basalt.
    for (int i = 0; i < 5; ++i) {
        std::vector<Vec2> crack;
        float x = r.range(0, kW), y = r.range(20, 130);
        for (int k = 0; k < 6; ++k) {
            // A crack is a random walk to the right: each step adds 40 to 90 in x and at most 18
            // up or down, so six points span 200 to 450 units.
            crack.push_back({x, y});
            x += r.range(40, 90);
            y += r.range(-18, 18);
        }
        // The same line is drawn twice, first wide and faint as a glow, then narrow and bright as
        // the core. The other way round the glow would tint the core.
        c.nearLayer.fill(Path::strokePolyline(crack, 12), withAlpha(lava, 90));
        c.nearLayer.fill(Path::strokePolyline(crack, 5), rgb(236, 150, 80));
    }
    rock(c.nearLayer, r, 300, kFloor - 12, 280, 170, rgb(70, 56, 58));
    rock(c.nearLayer, r, 2260, kFloor - 12, 320, 130, rgb(66, 54, 56));
    // This seam runs across the left rock and has to be drawn after it.
    c.nearLayer.fill(Path::strokePolyline({{200, 240}, {260, 300}, {330, 290}}, 6), rgb(236, 150, 80));
}

// ---------------------------------------------------------------------------------------------------
void trainYard(ArenaCanvas& c, ArenaRandom& r) {
    const Color skyLow = rgb(210, 164, 124);
    c.base = skyLow;
    c.setOutlines(rgb(110, 96, 104), rgb(60, 48, 52), rgb(36, 28, 30));
    bands(c.sky, kFloor, kH + 10, {skyLow, rgb(196, 156, 126), rgb(172, 146, 132), rgb(146, 134, 138), rgb(120, 118, 140), rgb(98, 104, 136)});
    c.sky.fill(Path::circle({1700, 420}, 90), rgb(236, 196, 140));
    // Warehouses with saw-tooth roofs, a water tower and a chimney with smoke.
    const Color shed = rgb(118, 100, 106);
    Path saw;
    saw.moveTo({-20, kFloor});
    // Each tooth climbs from 470 to 560 over 120 units and drops straight down. The next starts
    // 160 further on, which leaves a flat stretch of 40 between teeth.
    for (float x = -20; x < kW + 20; x += 160) saw.lineTo({x, 470}).lineTo({x + 120, 560}).lineTo({x + 120, 470});
    saw.lineTo({kW + 20, 470}).lineTo({kW + 20, kFloor}).close();
    c.far.flat(saw, shed);
    c.far.flat(rect(880, 470, 940, 760), shed);
    for (int i = 0; i < 4; ++i)
        c.far.fill(Path::circle({930 + i * 60.0f, 790 + i * 40.0f}, 40 + i * 12.0f), rgb(180, 160, 160, 120));
    c.far.flat(rect(1500, 470, 1516, 600), shed);
    c.far.flat(rect(1604, 470, 1620, 600), shed);
    c.far.flat(rounded(1470, 600, 1650, 720, 12), shed);
    c.far.flat(Path::polygon({{1460, 716}, {1660, 716}, {1560, 770}}), shed);
    // A signal gantry across the top, a boxcar on the right.
    const Color steel = rgb(80, 74, 82);
    c.mid.flat(rect(540, kFloor, 566, 850), steel);
    c.mid.flat(rect(1954, kFloor, 1980, 850), steel);
    c.mid.flat(rect(520, 800, 2000, 830), steel);
    c.mid.flat(rect(520, 860, 2000, 880), steel);
    // The struts fill the space between the two beams, from the top of the lower at 830 to the
    // bottom of the upper at 860.
    for (float x = 540; x < 1990; x += 60) c.mid.line({{x, 830}, {x + 30, 860}}, 5, steel);
    for (float x : {900.0f, 1260.0f, 1620.0f}) {
        c.mid.flat(rounded(x - 30, 700, x + 30, 800, 10), rgb(50, 44, 50));
        c.mid.fill(Path::circle({x, 770}, 12), rgb(200, 90, 70));
        c.mid.fill(Path::circle({x, 730}, 12), rgb(80, 150, 100));
    }
    const Color rust = rgb(142, 80, 62);
    c.mid.shape(rect(2010, 280, kW + 40, 600), rust, shadowTone(rust), Vec2{0, 20});
    for (float x = 2040; x < kW; x += 60) c.mid.fill(rect(x, 296, x + 8, 584), shadeOf(rust, 0.85f));
    // The door comes after the ribs so that it covers those behind it.
    c.mid.flat(rect(2160, 300, 2320, 580), shadeOf(rust, 0.9f));
    // The wheels' tops reach 284, just over the car's lower edge at 280, so the car rests on them
    // without a gap.
    for (float x : {2090.0f, 2210.0f, 2420.0f}) c.mid.flat(Path::circle({x, 250}, 34), rgb(50, 44, 48));
    birds(c.sky, r, 5, 300, 900, 900, 1040, rgb(70, 64, 80), 20);
    ground(c, rgb(122, 112, 106), rgb(140, 128, 118), rgb(112, 102, 98), 2);
    // Sleepers and a rail just under the edge, gravel below.
    for (float x = 10; x < kW; x += 90) c.nearLayer.fill(rect(x, 60, x + 54, 96), rgb(92, 74, 62));
    // Both rails lie within the sleepers' height of 60 to 96 and must be drawn after them.
    for (float y : {74.0f, 86.0f}) c.nearLayer.flat(rect(-40, y, kW + 40, y + 8), rgb(150, 150, 158));
    specks(c.nearLayer, r, 90, 0, 10, kW, 140, rgb(140, 130, 122), 3, 7, true);
    specks(c.nearLayer, r, 40, 0, 140, kW, kFloor - 20, rgb(130, 120, 114), 3, 5, true);
    // A switch lever and a signal post on the left.
    c.nearLayer.shape(rect(320, kFloor - 6, 346, 720), steel, shadowTone(steel), 0.5f);
    // The post, the signal head and its two lamps share the middle line x = 333. The upper lamp is
    // lit and the lower one grey.
    c.nearLayer.shape(rounded(290, 620, 376, 780, 20), rgb(50, 46, 52), rgb(40, 36, 44), 0.2f);
    c.nearLayer.fill(Path::circle({333, 740}, 20), rgb(220, 120, 80));
    c.nearLayer.fill(Path::circle({333, 670}, 20), rgb(90, 90, 96));
    c.nearLayer.shape(rounded(160, kFloor - 6, 260, 290, 10), rgb(150, 120, 60), shadowTone(rgb(150, 120, 60)), 0.3f);
    c.nearLayer.shape(Path::capsule({210, 290}, {250, 420}, 8), steel, shadowTone(steel), 0.5f);
}

// ---------------------------------------------------------------------------------------------------
void lighthouseCliff(ArenaCanvas& c, ArenaRandom& r) {
    const Color skyLow = rgb(232, 182, 144);
    c.base = skyLow;
    c.setOutlines(rgb(130, 110, 130), rgb(70, 56, 66), rgb(40, 30, 36));
    bands(c.sky, kFloor, kH + 10, {skyLow, rgb(222, 170, 144), rgb(200, 150, 148), rgb(170, 134, 150), rgb(138, 120, 150), rgb(110, 106, 146)});
    c.sky.fill(Path::circle({420, 560}, 100), rgb(244, 206, 150));
    for (int i = 0; i < 6; ++i) {
        const float x = r.range(0, 1900), y = r.range(800, 1020), w = r.range(260, 440);
        const Path puff = cloud(r, x, y, w);
        // The light copy is shifted left and up, towards the side where the sun stands, and the
        // puff itself then covers all but a bright rim.
        c.sky.fill(puff.translated({-10, 10}), rgb(250, 210, 170));
        c.sky.fill(puff, rgb(196, 136, 146));
    }
    // The sea with glitter under the sun, a far island.
    c.far.fill(ridge(r, 1240, 1700, 400, 40, 30, 20, 0.2f), rgb(140, 116, 136));
    c.far.fill(rect(-20, kFloor - 4, kW + 20, 404), rgb(166, 138, 152));
    Path glitter;
    for (int i = 0; i < 30; ++i) {
        // Strokes grow with height on the water: the factor is 0.5 at y = 230 and about 1 at 396,
        // near the horizon.
        const float y = r.range(230, 396), w = r.range(30, 110) * (0.5f + (y - 230) / 330.0f);
        // 420 is the sun's x, so the reflection must move with it. The spread grows from 64 units
        // either side at y = 230 to nearly 200 at the top.
        const float x = 420 + r.range(-160, 160) * (0.4f + (y - 230) / 200.0f);
        glitter.append(Path::roundRect({x - w * 0.5f, y}, {x + w * 0.5f, y + 5}, 2.5f));
    }
    c.far.fill(glitter.oriented(), rgb(226, 180, 150, 150));
    // The cliff on the right with the lighthouse and its beam.
    const Color cliff = rgb(120, 104, 100), grass = rgb(104, 128, 88);
    Path cl = Path::polygon({{1990, kFloor}, {2030, 420}, {2070, 500}, {2090, 540}, {kW + 40, 560}, {kW + 40, kFloor}});
    c.mid.shape(cl, cliff, shadowTone(cliff), 0.1f);
    // The turf is a plain band whose lower edge is level at 520; the clip lets its top follow the
    // cliff's outline.
    c.mid.fillClipped(rect(2000, 520, kW + 40, 600), cl, grass);
    // The beam starts at (2160, 915), the centre of the lamp room drawn below, and widens to 90
    // units at its far end. It goes into the sky layer, apart from the tower in the middle one.
    c.sky.fill(Path::polygon({{2160, 915}, {1100, 1080}, {1100, 990}}), rgb(255, 240, 200, 50));
    birds(c.sky, r, 7, 1100, 820, 1800, 1000, rgb(90, 80, 100), 20);
    const Color white = rgb(226, 222, 214), red = rgb(176, 76, 70);
    Path tower = Path::polygon({{2100, 540}, {2220, 540}, {2195, 860}, {2125, 860}});
    c.mid.shape(tower, white, shadowTone(white), Vec2{-14, 0});
    // Clipping to the tower fits the red bands to its taper, so the rectangles can be wider than
    // it is.
    for (float y : {600.0f, 720.0f}) c.mid.fillClipped(rect(2000, y, 2300, y + 56), tower, red);
    c.mid.flat(rect(2105, 860, 2215, 880), rgb(70, 60, 70));
    c.mid.flat(rect(2128, 880, 2192, 950), rgb(246, 226, 160));
    c.mid.flat(Path::polygon({{2110, 950}, {2210, 950}, {2160, 1000}}), red);
    ground(c, rgb(104, 130, 86), rgb(124, 150, 100), rgb(94, 118, 78), 4);
    Path tufts;
    for (int i = 0; i < 30; ++i) {
        const float x = r.range(0, kW), y = r.range(30, kFloor - 24);
        tufts.append(Path::polygon({{x - 14, y}, {x - 4, y + 26}, {x, y}, {x + 6, y + 22}, {x + 14, y}}));
    }
    c.nearLayer.fill(tufts.oriented(), rgb(86, 112, 72));
    // Rope fence posts on the left, a rock on the right.
    const Color post = rgb(112, 86, 66);
    for (float x : {140.0f, 300.0f, 460.0f}) c.nearLayer.shape(rect(x - 14, kFloor - 8, x + 14, 390), post, shadowTone(post), 0.5f);
    // The rope is tied at 360 on each post and dips to 330 halfway between, at 220 and 380.
    c.nearLayer.line({{140, 360}, {220, 330}, {300, 360}, {380, 330}, {460, 360}}, 8, rgb(196, 170, 120));
    rock(c.nearLayer, r, 2300, kFloor - 14, 240, 110, rgb(130, 116, 112));
}

// ---------------------------------------------------------------------------------------------------
void arenaRuins(ArenaCanvas& c, ArenaRandom& r) {
    const Color skyLow = rgb(230, 212, 176);
    c.base = skyLow;
    c.setOutlines(rgb(176, 150, 120), rgb(110, 86, 66), rgb(56, 40, 34));
    bands(c.sky, kFloor, kH + 10, {skyLow, rgb(216, 206, 180), rgb(198, 198, 190), rgb(178, 190, 200), rgb(160, 180, 204)});
    for (int i = 0; i < 4; ++i) c.sky.fill(cloud(r, r.range(0, kW), r.range(860, 1020), r.range(260, 400)), rgb(240, 236, 226, 190));
    birds(c.sky, r, 6, 400, 860, 1400, 1040, rgb(110, 100, 100), 20);
    // The old amphitheatre wall: two tiers of arches, broken along the top.
    const Color wall = rgb(204, 180, 144), shadow = rgb(172, 148, 116);
    std::vector<Vec2> top{{-20, kFloor}};
    // The wall's top is a slow wave with up to 30 units of random damage at each point. Between
    // 900 and 1500 it drops by a further 160, which makes the breach: near x = 1180 the height is
    // about 410 instead of 570.
    for (float x = -20; x <= kW + 20; x += 60) top.push_back({x, 640 + 70 * std::sin(x * 0.004f) + r.range(-30, 30) - (x > 900 && x < 1500 ? 160 : 0)});
    top.push_back({kW + 20, kFloor});
    const Path wallPath = Path::polygon(top);
    c.far.flat(wallPath, wall);
    for (int tier = 0; tier < 2; ++tier) {
        const float y0 = kFloor + 30 + tier * 200.0f;
        for (float x = 40; x < kW; x += 170) {
            Path arch;
            // An arch has straight sides for 110 units and then two curves meeting at 162 in the
            // middle. It is 100 wide at a pitch of 170, leaving piers of 70.
            arch.moveTo({x, y0}).lineTo({x + 100, y0}).lineTo({x + 100, y0 + 110}).quadTo({x + 100, y0 + 160}, {x + 50, y0 + 162})
                .quadTo({x, y0 + 160}, {x, y0 + 110}).close();
            // Clipping to the wall matters most at the breach, where arches above the broken edge
            // must not be painted on the sky.
            c.far.fillClipped(arch, wallPath, shadow);
        }
        c.far.fillClipped(rect(-20, y0 + 176, kW + 20, y0 + 190), wallPath, shadeOf(wall, 1.05f));
    }
    // Broken columns at the sides.
    const Color col = rgb(212, 192, 160);
    // Each pair holds a column's middle and its height above kFloor. The top edge is cut unevenly
    // at h - 10, h + 30 and h, so no column looks finished.
    for (auto [x, h] : {std::pair{180.0f, 760.0f}, std::pair{420.0f, 520.0f}, std::pair{2120.0f, 600.0f}, std::pair{2360.0f, 820.0f}}) {
        Path shaft = Path::polygon({{x - 46, kFloor}, {x + 46, kFloor}, {x + 44, kFloor + h}, {x + 10, kFloor + h + 30}, {x - 44, kFloor + h - 10}});
        c.mid.shape(shaft, col, shadowTone(col), Vec2{-12, 0});
        // The four flutes go up to h + 40, above the highest point of the break, and the clip ends
        // them along the broken edge.
        for (float fx = x - 30; fx < x + 40; fx += 22) c.mid.fillClipped(rect(fx - 3, kFloor, fx + 3, kFloor + h + 40), shaft, shadeOf(col, 0.88f));
        c.mid.flat(rect(x - 62, kFloor, x + 62, kFloor + 36), col);
    }
    ground(c, rgb(194, 164, 124), rgb(214, 186, 142), rgb(170, 142, 106), 5);
    for (int i = 0; i < 10; ++i) {
        std::vector<Vec2> crack;
        float x = r.range(0, kW), y = r.range(20, 180);
        for (int k = 0; k < 4; ++k) {
            crack.push_back({x, y});
            x += r.range(20, 50);
            y += r.range(-14, 14);
        }
        c.nearLayer.fill(Path::strokePolyline(crack, 4), rgb(160, 130, 98));
    }
    // A fallen drum of a column on the left, a capital on the right.
    c.nearLayer.shape(rounded(160, kFloor - 8, 480, 340, 20), col, shadowTone(col), 0.2f);
    for (float y : {250.0f, 290.0f}) c.nearLayer.fill(rect(176, y - 3, 464, y + 3), shadeOf(col, 0.85f));
    c.nearLayer.shape(Path::polygon({{2080, kFloor - 8}, {2320, kFloor - 8}, {2280, 300}, {2120, 300}}), col, shadowTone(col), 0.2f);
    c.nearLayer.shape(rect(2060, 300, 2340, 336), col, shadowTone(col), 0.3f);
}

// ---------------------------------------------------------------------------------------------------
void neonStreet(ArenaCanvas& c, ArenaRandom& r) {
    c.base = rgb(30, 28, 50);
    c.setOutlines(rgb(48, 44, 70), rgb(30, 26, 44), rgb(22, 18, 30));
    bands(c.sky, kFloor, kH + 10, {rgb(62, 48, 84), rgb(52, 42, 76), rgb(42, 36, 66), rgb(34, 30, 56), rgb(26, 24, 46)});
    skyline(c.far, r, -40, kW + 40, kFloor, 380, 700, rgb(46, 42, 70), rgb(86, 96, 120), 0.12f);
    Path towers, lights;
    for (float x : {700.0f, 1180.0f, 1640.0f}) {
        const float h = r.range(880, 980), w = r.range(110, 160);
        towers.append(rect(x - w * 0.5f, kFloor, x + w * 0.5f, h));
        towers.append(rect(x - 4, h, x + 4, h + 60));
        lights.append(Path::circle({x, h + 64}, 7));
        // Windows fill just the upper part of a tower, from 780 to 20 below its roof. A height of
        // 880 gives two rows, one of 980 gives five.
        for (float y = 780; y < h - 20; y += 40)
            for (float wx = x - w * 0.5f + 16; wx < x + w * 0.5f - 16; wx += 28)
                if (r.next() < 0.35f) lights.append(rect(wx, y, wx + 10, y + 16));
    }
    c.far.fill(towers.oriented(), rgb(40, 38, 64));
    // The roof beacons were added to the same path as the windows, so they share one colour.
    c.far.fill(lights.oriented(), rgb(150, 150, 170));
    // Overhead cables.
    for (int k = 0; k < 3; ++k) {
        std::vector<Vec2> cable;
        for (int i = 0; i <= 30; ++i) {
            const float t = i / 30.0f;
            cable.push_back({-20 + (kW + 40) * t, 960 - k * 40 - 80 * 4 * t * (1 - t)});
        }
        c.mid.line(cable, 4, rgb(24, 20, 34));
    }
    // Close buildings at both sides with neon signs.
    auto block = [&](float x0, float x1, Color sign, Color sign2) {
        const Color body = rgb(54, 48, 74);
        c.mid.flat(rect(x0, kFloor, x1, kH + 20), body);
        for (float y = kFloor + 320; y < kH; y += 90)
            for (float x = x0 + 30; x < x1 - 40; x += 80)
                c.mid.fill(rect(x, y, x + 44, y + 50), r.next() < 0.4f ? rgb(120, 110, 100) : rgb(40, 36, 58));
        // The sign hangs on the side facing the middle. For the left building it starts at 440 and
        // sticks out 80 beyond the wall at 480; for the right one it starts at 1960, 80 before the
        // wall at 2040.
        const float sx = x0 < 1000 ? x1 - 40 : x0 - 80;
        // The glow is 30 larger than the board on every side and is painted first, so the board
        // covers its centre.
        c.mid.fill(rounded(sx - 30, 420, sx + 150, 900, 20), withAlpha(sign, 40));
        c.mid.flat(rounded(sx, 450, sx + 120, 870, 14), rgb(30, 26, 40));
        // Five plates stack upwards from 490: the lower three take the first colour, the upper two
        // the second.
        for (float y = 490; y < 840; y += 84) c.mid.fill(rounded(sx + 22, y, sx + 98, y + 56, 10), y < 700 ? sign : sign2);
        c.mid.fill(rounded(x0 + 30, kFloor + 40, x1 - 40, kFloor + 230, 10), rgb(70, 60, 80));
        c.mid.fill(rect(x0 + 30, kFloor + 230, x1 - 40, kFloor + 250), withAlpha(sign2, 200));
    };
    block(-20, 480, rgb(220, 90, 170), rgb(90, 200, 220));
    block(2040, kW + 20, rgb(90, 200, 220), rgb(230, 180, 90));
    ground(c, rgb(50, 50, 64), rgb(74, 72, 88), rgb(44, 44, 58), 3);
    // Neon reflections on the wet street.
    const Color refl[] = {rgb(220, 90, 170, 60), rgb(90, 200, 220, 60), rgb(230, 180, 90, 50)};
    for (int i = 0; i < 14; ++i) {
        // The first seven streaks lie on the left and the rest on the right, in ranges that cover
        // the places of the two signs. If a sign moves, its range must follow.
        const float x = i < 7 ? r.range(380, 560) : r.range(1960, 2140), w = r.range(10, 30);
        c.nearLayer.fill(rounded(x, r.range(20, 80), x + w, kFloor - 20, w * 0.5f), refl[i % 3]);
    }
    c.nearLayer.fill(rect(-40, 60, kW + 40, 66), rgb(64, 64, 80));
    // A street lamp on the left, a vending machine on the right.
    const Color pole = rgb(70, 70, 86);
    c.nearLayer.shape(rect(580, kFloor - 8, 600, 860), pole, shadowTone(pole), 0.5f);
    c.nearLayer.shape(ribbon({{590, 850}, {604, 886}, {630, 904}, {700, 910}}, 16), pole, shadowTone(pole), 0.5f);
    // The cone of light widens from the lamp to the ground and is nearly transparent. The lamp
    // head comes after it and so keeps its full colour.
    c.nearLayer.fill(Path::polygon({{690, 900}, {730, 900}, {800, kFloor}, {620, kFloor}}), rgb(230, 210, 160, 22));
    c.nearLayer.flat(rounded(680, 880, 740, 904, 8), rgb(240, 226, 180));
    const Color vend = rgb(80, 110, 150);
    c.nearLayer.shape(rounded(2140, kFloor - 8, 2330, 560, 12), vend, shadowTone(vend), 0.2f);
    c.nearLayer.flat(rect(2160, 330, 2310, 530), rgb(170, 200, 210));
    for (float y = 360; y < 520; y += 50)
        for (float x = 2176; x < 2300; x += 36) c.nearLayer.fill(rect(x, y, x + 22, y + 34), rgb(200, 110, 100));
}

// ---------------------------------------------------------------------------------------------------
void jungleRiver(ArenaCanvas& c, ArenaRandom& r) {
    const Color skyLow = rgb(204, 216, 190);
    c.base = skyLow;
    c.setOutlines(rgb(110, 140, 110), rgb(56, 84, 58), rgb(30, 42, 30));
    bands(c.sky, kFloor, kH + 10, {skyLow, rgb(192, 210, 186), rgb(176, 202, 182), rgb(160, 194, 180), rgb(146, 186, 178)});
    // Canopy far off, a waterfall on the left, the river across.
    Path canopy;
    for (float x = -40; x < kW + 80; x += r.range(70, 120)) canopy.append(Path::circle({x, r.range(520, 620)}, r.range(70, 120)));
    // The circles make just the bumpy top of the canopy; this rectangle closes the space beneath
    // them.
    canopy.append(rect(-40, kFloor, kW + 40, 560));
    c.far.fill(canopy.oriented(), rgb(134, 166, 128));
    // The waterfall is painted between the two canopies: over the far one, while the nearer one
    // hides its lower part.
    c.far.fill(rect(260, 330, 380, 660), rgb(214, 226, 224));
    for (float x : {282.0f, 316.0f, 350.0f}) c.far.fill(rect(x, 330, x + 6, 640), rgb(190, 212, 214));
    c.far.fill(Path::ellipse({320, 330}, 110, 26), rgb(226, 234, 232));
    Path canopy2;
    for (float x = -40; x < kW + 80; x += r.range(90, 150)) canopy2.append(Path::circle({x, r.range(400, 460)}, r.range(60, 100)));
    canopy2.append(rect(-40, kFloor, kW + 40, 420));
    c.far.fill(canopy2.oriented(), rgb(108, 146, 106));
    const Color river = rgb(104, 150, 150);
    c.mid.fill(rect(-20, kFloor - 4, kW + 20, 330), river);
    Path ripples;
    for (int i = 0; i < 24; ++i) {
        const float x = r.range(0, kW), y = r.range(236, 320), w = r.range(50, 140);
        ripples.append(Path::roundRect({x, y}, {x + w, y + 5}, 2.5f));
    }
    c.mid.fill(ripples.oriented(), rgb(140, 182, 176));
    // Palms at the sides.
    auto palm = [&](float x, float h, float lean) {
        const Color trunk = rgb(120, 100, 76), frond = rgb(84, 130, 76);
        // The trunk's middle point has moved by 0.3 of lean instead of half, so the trunk rises
        // steeply and bends more towards its top.
        c.mid.shape(ribbon({{x, kFloor}, {x + lean * 0.3f, kFloor + h * 0.5f}, {x + lean, kFloor + h}}, 30, 0.7f), trunk,
                    shadowTone(trunk), 0.4f);
        Path fr;
        for (int i = 0; i < 6; ++i) {
            const float a = -2.8f + i * 0.95f;
            const Vec2 top{x + lean, kFloor + h};
            // The six fronds are spread round the crown on a flattened circle, 110 wide but 40
            // high, and each is tilted by half its angle, which keeps them drooping rather than
            // standing like spokes.
            fr.append(lowEllipse({top.x + std::cos(a) * 110, top.y + std::sin(a) * 40 + 10}, 130, 24, engine::radToDeg(a) * 0.5f, 20));
        }
        c.mid.shape(fr.oriented(), frond, shadowTone(frond), 0.2f);
    };
    palm(120, 640, 40);
    // The negative lean bends the right palm towards the middle, as the positive one does for the
    // left.
    palm(2380, 700, -50);
    ground(c, rgb(124, 100, 72), rgb(96, 126, 70), rgb(108, 88, 64), 4);
    // Ferns and big leaves at the front corners; vines from the top.
    auto leaf = [&](Vec2 base, float len, float angleDeg, Color col) {
        const float a = engine::degToRad(angleDeg);
        // d points along the leaf and n is d turned a quarter circle to the left, so the two
        // curves bulge equally to both sides.
        const Vec2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
        const Vec2 tip = base + d * len, mid = base + d * (len * 0.5f);
        Path p;
        // A quadratic curve gets halfway to its control point, so an offset of 0.32 of the length
        // gives a half width of 0.16. A leaf 300 long is about 96 wide.
        p.moveTo(base).quadTo(mid + n * (len * 0.32f), tip).quadTo(mid - n * (len * 0.32f), base).close();
        c.nearLayer.shape(p, col, shadowTone(col), 0.25f);
        c.nearLayer.line({base, tip}, 5, shadeOf(col, 0.75f));
    };
    const Color leafA = rgb(72, 124, 70), leafB = rgb(90, 140, 80);
    // The five leaves share one base and fan out at 40, 62, 84, 106 and 128 degrees, with colours
    // taking turns. The right corner swaps the colours and uses steps of 20.
    for (int i = 0; i < 5; ++i) leaf({260, kFloor - 20}, r.range(220, 320), 40 + i * 22.0f, i % 2 ? leafA : leafB);
    for (int i = 0; i < 5; ++i) leaf({2280, kFloor - 20}, r.range(220, 320), 50 + i * 20.0f, i % 2 ? leafB : leafA);
    for (float x : {80.0f, 200.0f, 2320.0f, 2440.0f}) {
        std::vector<Vec2> vine;
        const float len = r.range(220, 420);
        // Nine points hang from above the canvas down to len, swaying up to 16 to either side. The
        // leaves below pick points 2 to 8 from this list, so its size and their limit belong
        // together.
        for (int k = 0; k <= 8; ++k) vine.push_back({x + 16 * std::sin(k * 1.1f), kH + 20 - len * k / 8.0f});
        c.nearLayer.shape(ribbon(vine, 12), rgb(84, 110, 64), rgb(70, 92, 54), 0.3f);
        for (int k = 2; k <= 8; k += 2)
            c.nearLayer.flat(lowEllipse(vine[k] + Vec2{16, 0}, 22, 10, -30), leafB);
    }
}

}  // namespace

// Sole entry point to the painters above. It draws into the canvas it is given, and the picture
// depends on the state of rng, because the painters share that one generator by reference and use
// it in call order.
void paintWorldArena(int index, ArenaCanvas& c, ArenaRandom& rng) {
    using Painter = void (*)(ArenaCanvas&, ArenaRandom&);
    // The position in this table is the arena's number: dojo is 0, nightRooftop 1 and jungleRiver
    // 13. Add new painters at the end, since an insertion would give later arenas another number.
    static constexpr Painter kPainters[] = {dojo,         nightRooftop, desertCanyon, harbour,        snowfield,
                                            mountainTemple, nightMarket, bambooForest, volcanoRim,    trainYard,
                                            lighthouseCliff, arenaRuins, neonStreet,   jungleRiver};
    // An index below 0 or above 13 falls back to the dojo. The size is cast to int because
    // comparing a negative index with an unsigned size would turn it into a huge number.
    if (index < 0 || index >= static_cast<int>(std::size(kPainters))) index = 0;
    kPainters[index](c, rng);
}

}  // namespace content::arena
