// Writes contact sheets of the fighter art when ZANFRAY_SHEET_DIR names a directory; skips otherwise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "content/fighters/FighterGeometry.h"
#include "content/fighters/FighterLooks.h"
#include "content/fighters/Puppet.h"
#include "content/fighters/PuppetClip.h"
#include "content/fighters/PuppetSprites.h"
#include "content/fighters/Portrait.h"
#include "content/fighters/WeaponArt.h"
#include "content/raster/Blit.h"

using namespace content;

namespace {

// An unset variable and an empty one both come back as null, so callers need one check; an empty
// value would otherwise give a path such as /fighters_idle.png in the root directory.
const char* sheetDir() {
    const char* d = std::getenv("ZANFRAY_SHEET_DIR");
    return d && *d ? d : nullptr;
}

// World units to sheet pixels: ppu pixels a unit, the fighter's origin at (ox, oy), optionally mirrored.
engine::Affine2 place(float ppu, float ox, float oy, bool mirror = false) {
    // The y scale is negative because world y grows upward and sheet rows count downward. With ppu
    // 60 and origin (70, 280) the point (1, 2) lands at (130, 160), or at (10, 160) when mirrored.
    return {mirror ? -ppu : ppu, 0, 0, -ppu, ox, oy};
}

}  // namespace

TEST(FighterSheet, WritesContactSheets) {
    const char* dir = sheetDir();
    if (!dir) GTEST_SKIP() << "set ZANFRAY_SHEET_DIR to write the sheets";
    const float ppu = kPuppetPixelsPerUnit;

    // (a) all fighters in the idle pose.
    const int cols = 5, cellW = 360, cellH = 520;
    // Five columns by three rows give 15 cells in 1800 by 1560 pixels; looks beyond that would be
    // placed below the sheet unless the 3 grows too.
    engine::Pixmap sheet(cols * cellW, 3 * cellH);
    clearPixmap(sheet, {92, 100, 112, 255});
    const PuppetClip* idle = findFighterClip(clipname::kIdle);
    ASSERT_NE(idle, nullptr);
    for (int i = 0; i < kFighterLookCount; ++i) {
        const PuppetLook& look = fighterLook(i);
        const PuppetSprites sprites = buildPuppetSprites(look, ppu);
        // Centres the origin in its column and sets it 40 px above the cell's bottom edge: i = 7
        // is column 2, row 1, so the origin is at (900, 1000).
        const float ox = (i % cols) * cellW + cellW * 0.5f, oy = (i / cols) * cellH + cellH - 40.0f;
        drawPuppet(sheet, sprites, evaluate(look, idle->sample(0.4f)), place(ppu, ox, oy));
    }
    EXPECT_TRUE(engine::savePng(sheet, std::string(dir) + "/fighters_idle.png"));
}

TEST(FighterSheet, WritesAttackStrip) {
    const char* dir = sheetDir();
    if (!dir) GTEST_SKIP() << "set ZANFRAY_SHEET_DIR to write the sheets";
    const float ppu = 60.0f;
    const int fighter = 0;
    const PuppetLook& look = fighterLook(fighter);
    const PuppetLook& foe = fighterLook(10);  // the smallest build takes the blows
    const PuppetSprites sprites = buildPuppetSprites(look, ppu), foeSprites = buildPuppetSprites(foe, ppu);
    // The position here is the row in the strip, so a clip added or removed must also change the 6
    // in the strip's height and in the row loop.
    const PuppetClip* clips[] = {findFighterClip(clipname::kFistAttack), findFighterClip(clipname::kLegKick),
                                 findFighterClip(clipname::kThrow), findFighterClip(clipname::kHit),
                                 findFighterClip(clipname::kDie), findFighterClip(clipname::kJump)};
    const int frames = 6, cellW = 420, cellH = 300;
    engine::Pixmap strip(frames * cellW, 6 * cellH);
    clearPixmap(strip, {92, 100, 112, 255});
    const engine::Color mark{255, 240, 0, 255}, box{0, 255, 140, 255};
    for (int row = 0; row < 6; ++row) {
        const PuppetClip& clip = *clips[row];
        for (int k = 0; k < frames; ++k) {
            // Dividing by frames - 1 puts k = 0 at the start and k = 5 at the full length, so the
            // clip's last pose is shown too.
            const float t = clip.length * k / (frames - 1);
            const float ox = k * cellW + 70.0f, oy = (row + 1) * cellH - 20.0f;
            const float d = geometry::kCloseDistance;
            // Drawn before the fighter, so the fighter lies on top where the two overlap.
            drawPuppet(strip, foeSprites, evaluate(foe, findFighterClip(clipname::kIdle)->sample(0)), place(ppu, ox + d * ppu, oy));
            const PuppetFrame f = evaluate(look, clip.sample(t));
            drawPuppet(strip, sprites, f, place(ppu, ox, oy, true));
            const float bx = ox + d * ppu, hw = geometry::kBodyBoxSize.x * 0.5f * ppu;
            strokeRect(strip, bx - hw, oy - geometry::kBodyBoxSize.y * ppu, bx + hw, oy, 2, box);
            for (Vec2 p : {f.fist, f.foot}) {
                // The minus before p.x repeats the mirroring done by place() above; without it the
                // marks would fall on the other side of the fighter's origin. With r a quarter
                // unit the squares are 30 px wide here.
                const float px = ox - p.x * ppu, py = oy - p.y * ppu, r = 0.25f * ppu;
                strokeRect(strip, px - r, py - r, px + r, py + r, 2, mark);
            }
        }
    }
    EXPECT_TRUE(engine::savePng(strip, std::string(dir) + "/fighter_moves.png"));
}

TEST(FighterSheet, WritesWeaponsPortraitsAndEffects) {
    const char* dir = sheetDir();
    if (!dir) GTEST_SKIP() << "set ZANFRAY_SHEET_DIR to write the sheets";
    // Bands from the top: 420 px for weapons, two portrait rows of 270 px, then 200 px for
    // effects. The put() calls below repeat these sums, so a changed band height must be changed
    // there too.
    engine::Pixmap sheet(15 * 140, 3 * 140 + 2 * 270 + 200);
    clearPixmap(sheet, {92, 100, 112, 255});
    // Moves the picture so that its pivot falls on (cx, cy), with no scaling. The first portrait,
    // pivot (128, 128) put at (131, 555), gets its top left corner at (3, 427).
    auto put = [&](const engine::Pixmap& pm, Vec2 pivot, float cx, float cy) {
        blitAffine(sheet, pm, {1, 0, 0, 1, cx - pivot.x, cy - pivot.y});
    };
    for (int i = 0; i < kFighterLookCount; ++i) {
        const WeaponPicture w = projectilePicture(i, 200.0f);
        put(w.pixels, w.pivotPx, i * 140 + 70.0f, 70.0f);
        const engine::Pixmap portrait = fighterPortrait(fighterLook(i), 256);
        put(portrait, {128, 128}, (i % 8) * 262 + 131.0f, 3 * 140 + (i / 8) * 270 + 135.0f);
    }
    for (int k = 0; k < 2; ++k) {
        const WeaponPicture w = heldWeaponPicture(k ? "WilBroWep" : "NiaRoWep", 110.0f);
        put(w.pixels, w.pivotPx, 300.0f + k * 450.0f, 190.0f);
    }
    const EffectKind kinds[] = {EffectKind::HitSpark, EffectKind::BlockBurst, EffectKind::FexBurst};
    for (int e = 0; e < 3; ++e) {
        const auto frames = effectFrames(kinds[e], 110.0f);
        for (size_t f = 0; f < frames.size(); ++f)
            put(frames[f], {frames[f].width * 0.5f, frames[f].height * 0.5f}, 100.0f + (e * 5 + f) * 190.0f,
                3 * 140 + 2 * 270 + 100.0f);
    }
    EXPECT_TRUE(engine::savePng(sheet, std::string(dir) + "/fighter_extras.png"));
}
