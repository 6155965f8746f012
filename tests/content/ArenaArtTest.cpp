// Arena backgrounds and the full-screen UI pictures: sizes, the shared floor line, a calm middle,
// every arena its own place, determinism; with ZANFRAY_SHEET_DIR set, contact sheets to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "content/arena/ArenaArt.h"
#include "content/fighters/FighterLooks.h"
#include "content/fighters/Puppet.h"
#include "content/fighters/PuppetClip.h"
#include "content/fighters/PuppetSprites.h"
#include "content/raster/Blit.h"
#include "content/raster/VectorArt.h"
#include "content/ui/MatchArt.h"
#include "content/ui/UiPictures.h"

using namespace content;

namespace {

constexpr int kW = static_cast<int>(ArenaLayout::kArtWidthPx);
constexpr int kH = static_cast<int>(ArenaLayout::kArtHeightPx);
constexpr int kCount = ArenaLayout::kBackgroundCount;

float lum(const engine::Pixmap& pm, int x, int y) {
    const auto* p = pm.pixel(x, y);
    // The weights add up to 1, so the result stays within 0..255. Alpha is ignored, so a
    // translucent pixel counts by its stored colour.
    return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
}

// Share of pixels in a box where the luminance steps by more than `step` over two pixels across or down
// (two pixels so soft, upscaled edges count like sharp ones).
float edgeDensity(const engine::Pixmap& pm, int x0, int y0, int x1, int y1, float step = 40.0f) {
    // A pixel that steps both across and down still counts once. The loops stop two short of the
    // box so that the look-ahead stays inside it, and a box too small for that returns 0.
    int edges = 0, n = 0;
    for (int y = y0; y < y1 - 2; ++y)
        for (int x = x0; x < x1 - 2; ++x, ++n)
            if (std::fabs(lum(pm, x + 2, y) - lum(pm, x, y)) > step || std::fabs(lum(pm, x, y + 2) - lum(pm, x, y)) > step)
                ++edges;
    return n ? static_cast<float>(edges) / n : 0.0f;
}

// A coarse colour signature: mean RGB over a 24x8 grid.
std::vector<float> signature(const engine::Pixmap& pm) {
    const int gx = 24, gy = 8;
    std::vector<float> s(gx * gy * 3, 0.0f);
    for (int y = 0; y < pm.height; ++y)
        for (int x = 0; x < pm.width; ++x) {
            const auto* p = pm.pixel(x, y);
            // Integer scaling picks the grid cell: in a 240x80 picture, pixel (25, 10) is in
            // column 2 and row 1, so cell 1 * 24 + 2 = 26.
            const int cell = (y * gy / pm.height) * gx + x * gx / pm.width;
            for (int c = 0; c < 3; ++c) s[cell * 3 + c] += p[c];
        }
    // Every cell is divided by the average cell area. Where the size does not divide evenly, cells
    // are slightly off, but by the same amount in pictures of equal size, so signatures should be
    // compared only between those.
    const float per = static_cast<float>(pm.width) * pm.height / (gx * gy);
    for (float& v : s) v /= per;
    return s;
}

// Every background at full size, drawn once for the whole suite.
const std::vector<engine::Pixmap>& backgrounds() {
    // The static is filled on the first call, and the index in the vector is the arena number.
    // Tests share these pictures, so they are handed out as const.
    static const std::vector<engine::Pixmap> all = [] {
        std::vector<engine::Pixmap> v;
        for (int i = 0; i < kCount; ++i) v.push_back(arenaBackground(i, kW, kH));
        return v;
    }();
    return all;
}

const char* sheetDir() {
    const char* d = std::getenv("ZANFRAY_SHEET_DIR");
    // An empty variable counts as unset, so callers need only a null check.
    return d && *d ? d : nullptr;
}

}  // namespace

TEST(ArenaArt, EveryBackgroundIsFullSizeAndOpaque) {
    for (int i = 0; i < kCount; ++i) {
        const engine::Pixmap& pm = backgrounds()[i];
        ASSERT_EQ(pm.width, kW) << "arena " << i;
        ASSERT_EQ(pm.height, kH) << "arena " << i;
        int translucent = 0;
        // Alpha is every fourth byte starting at offset 3; each comparison adds 0 or 1 to the
        // count.
        for (size_t k = 3; k < pm.rgba.size(); k += 4) translucent += pm.rgba[k] != 255;
        EXPECT_EQ(translucent, 0) << "arena " << i;
    }
    // Any other size is honoured too (thumbnails on the background selection screen).
    const engine::Pixmap small = arenaBackground(3, 320, 180);
    EXPECT_EQ(small.width, 320);
    EXPECT_EQ(small.height, 180);
}

TEST(ArenaArt, EveryArenaLooksDifferentFromEveryOther) {
    std::vector<std::vector<float>> sig;
    for (const auto& pm : backgrounds()) sig.push_back(signature(pm));
    for (int a = 0; a < kCount; ++a)
        for (int b = a + 1; b < kCount; ++b) {
            float d = 0.0f;
            for (size_t k = 0; k < sig[a].size(); ++k) d += std::fabs(sig[a][k] - sig[b][k]);
            // Turns the sum into a mean difference per channel and cell on the 0..255 scale. Over
            // 24 * 8 * 3 = 576 values, the limit of 8 means a total above 4608.
            d /= sig[a].size();
            EXPECT_GT(d, 8.0f) << "arenas " << a << " and " << b << " look alike";
        }
}

TEST(ArenaArt, FloorLineIsTheSameRowInEveryArena) {
    // In the middle of the picture the strongest change between rows near the floor is the floor's edge.
    struct Case {
        int width, height;
    };
    for (const Case size : {Case{kW, kH}, Case{1260, 540}}) {
        // The floor line is defined for the full-size picture, so it scales with the height. The
        // second size shows that a smaller drawing keeps the floor in proportion.
        const float floorRow = ArenaLayout::kFloorLinePx * size.height / kH;
        for (int i = 0; i < kCount; ++i) {
            // The full size is copied from the shared set; the other size is drawn here.
            const engine::Pixmap pm = size.width == kW ? backgrounds()[i] : arenaBackground(i, size.width, size.height);
            const int x0 = pm.width * 3 / 10, x1 = pm.width * 7 / 10;
            std::vector<float> row(pm.height, 0.0f);
            for (int y = 0; y < pm.height; ++y) {
                // Averaging across the middle 40% of the width thins out small details, while an
                // edge running right across keeps its full step.
                for (int x = x0; x < x1; ++x) row[y] += lum(pm, x, y);
                row[y] /= (x1 - x0);
            }
            // The search covers 6% of the height on either side, about 32 rows at a height of 540.
            // A stronger horizontal line elsewhere in the picture cannot be mistaken for the
            // floor.
            const int lo = static_cast<int>(floorRow - pm.height * 0.06f), hi = static_cast<int>(floorRow + pm.height * 0.06f);
            int best = lo;
            float bestStep = 0.0f;
            for (int y = lo; y < hi; ++y) {
                const float step = std::fabs(row[y + 1] - row[y]);
                if (step > bestStep) bestStep = step, best = y;
            }
            // The step lies between rows best and best + 1, hence the half: a jump from row 400 to
            // 401 counts as 400.5.
            EXPECT_NEAR(best + 0.5f, floorRow, 2.0f) << "arena " << i << " at " << size.height;
            EXPECT_GT(bestStep, 12.0f) << "arena " << i << ": the floor edge is too faint";
        }
    }
}

TEST(ArenaArt, AreaBehindTheFightersIsCalmerThanTheSky) {
    // The box behind the fighters (middle 60%, 30%..86% of the height) without the floor edge itself.
    const int floorRow = static_cast<int>(ArenaLayout::kFloorLinePx);
    const int x0 = kW * 20 / 100, x1 = kW * 80 / 100, y0 = kH * 30 / 100, y1 = kH * 86 / 100;
    for (int i = 0; i < kCount; ++i) {
        const engine::Pixmap& pm = backgrounds()[i];
        // Splitting the box leaves out the eleven rows from floorRow - 5 to floorRow + 5, where
        // the floor edge itself would count as clutter.
        const float above = edgeDensity(pm, x0, y0, x1, floorRow - 5), below = edgeDensity(pm, x0, floorRow + 6, x1, y1);
        // Both parts have the same width, so their row counts serve as weights. The two weights
        // add up to y1 - y0 - 11, which makes this the density of the joined area.
        const float calm = (above * (floorRow - 5 - y0) + below * (y1 - floorRow - 6)) / (y1 - y0 - 11);
        const float sky = edgeDensity(pm, 0, 0, kW, y0);
        EXPECT_LT(calm, sky) << "arena " << i;
        EXPECT_LT(calm, 0.01f) << "arena " << i << " is busy behind the fighters";
    }
}

TEST(ArenaArt, DrawingIsDeterministicAndNamesAreDistinct) {
    // Compares a new drawing with the one kept from the first use, byte for byte.
    for (int i : {0, 8, 14, 22}) EXPECT_EQ(arenaBackground(i, kW, kH).rgba, backgrounds()[i].rgba) << "arena " << i;
    std::set<std::string> names;
    for (int i = 0; i < kCount; ++i) {
        EXPECT_FALSE(arenaName(i).empty());
        names.insert(arenaName(i));
    }
    // A set drops duplicates, so two arenas sharing a name would make it smaller than kCount.
    EXPECT_EQ(names.size(), static_cast<size_t>(kCount));
    // Out of range: arena 0, no crash.
    EXPECT_EQ(arenaName(-1), arenaName(0));
    EXPECT_EQ(arenaName(kCount), arenaName(0));
    EXPECT_EQ(arenaBackground(99, 252, 108).rgba, arenaBackground(0, 252, 108).rgba);
}

TEST(UiPictures, TutorialScreensAreVeiledWithACalmCaptionBand) {
    for (int i = 1; i <= 4; ++i) {
        const engine::Pixmap pm = tutorialPicture(i, 1920, 1080);
        ASSERT_EQ(pm.width, 1920);
        ASSERT_EQ(pm.height, 1080);
        // The arena shows through the veil...
        EXPECT_LT(pm.pixel(20, 1060)[3], 255) << "screen " << i;
        // Together with the line before, this holds the veil's alpha at one pixel near the bottom
        // left between 61 and 254: neither solid nor almost gone.
        EXPECT_GT(pm.pixel(20, 1060)[3], 60) << "screen " << i;
        // ...and the caption band stays plain.
        EXPECT_LT(edgeDensity(pm, 0, 1080 * 80 / 100, 1920, 1080, 20.0f), 0.001f) << "screen " << i;
        // The caption band starts at row 864. Both checks use a step of 20, half the default, so
        // fainter edges count as well; the upper part must have some, or an entirely blank screen
        // would pass the band check.
        EXPECT_GT(edgeDensity(pm, 0, 0, 1920, 1080 * 80 / 100, 20.0f), 0.005f) << "screen " << i << " is empty";
    }
    // Neighbouring screens teach different things, so they differ.
    EXPECT_NE(tutorialPicture(2, 480, 270).rgba, tutorialPicture(4, 480, 270).rgba);
}

TEST(UiPictures, EmblemsAndPosterAreDrawn) {
    engine::Pixmap pics[2];
    for (int k = 0; k < 2; ++k) {
        VectorArt art;
        drawResultEmblem(art, k == 0);
        ASSERT_FALSE(art.empty());
        pics[k] = engine::Pixmap(640, 360);
        // The art's y axis points up and the picture's points down, so y becomes 360 - y and the
        // art's zero line lands on the bottom edge.
        art.render(pics[k], {1, 0, 0, -1, 0, 360});
        int covered = 0;
        for (size_t i = 3; i < pics[k].rgba.size(); i += 4) covered += pics[k].rgba[i] > 0;
        // An eighth of the picture is 28800 of 230400 pixels; any alpha above zero counts as
        // covered.
        EXPECT_GT(covered, 640 * 360 / 8) << (k ? "defeat" : "victory");
    }
    EXPECT_NE(pics[0].rgba, pics[1].rgba);
    const engine::Pixmap poster = promotionPicture(1920, 1080);
    ASSERT_EQ(poster.width, 1920);
    // ASSERT stops at the first pixel that is not opaque; EXPECT could report some two million
    // failures.
    for (size_t i = 3; i < poster.rgba.size(); i += 4) ASSERT_EQ(poster.rgba[i], 255);
}

TEST(UiPictures, BadRequestsStillGiveAPicture) {
    // Out-of-range screens fall back to screen 1; degenerate sizes give a 1x1 picture, never a crash.
    EXPECT_EQ(tutorialPicture(0, 192, 108).rgba, tutorialPicture(1, 192, 108).rgba);
    EXPECT_EQ(tutorialPicture(9, 192, 108).rgba, tutorialPicture(1, 192, 108).rgba);
    struct Case {
        int w, h;
    };
    for (const Case c : {Case{0, 0}, Case{-5, 40}, Case{1, 1}}) {
        EXPECT_FALSE(arenaBackground(2, c.w, c.h).empty());
        EXPECT_FALSE(tutorialPicture(2, c.w, c.h).empty());
        EXPECT_FALSE(promotionPicture(c.w, c.h).empty());
    }
}

TEST(ArenaArtSheet, WritesBackgroundsAndUiPictures) {
    const char* dir = sheetDir();
    if (!dir) GTEST_SKIP() << "set ZANFRAY_SHEET_DIR to write the sheets";
    const std::string out(dir);
    // (a) all arenas, a quarter size each, 16:9 crop marked.
    const int cw = kW / 4, ch = kH / 4, cols = 4, rows = (kCount + cols - 1) / cols;
    engine::Pixmap sheet(cols * (cw + 8), rows * (ch + 8));
    clearPixmap(sheet, {20, 20, 24, 255});
    for (int i = 0; i < kCount; ++i) {
        // The integer division comes before the scaling: picture 5 goes to column 1, row 1. The
        // extra 4 centres each picture in a cell that is 8 pixels larger.
        const float x = (i % cols) * (cw + 8.0f) + 4, y = (i / cols) * (ch + 8.0f) + 4;
        blitAffine(sheet, backgrounds()[i], {0.25f, 0, 0, 0.25f, x, y});
        // 75 pixels at quarter size are 300 at full size, the same side crop that the fight shots
        // and tutorial sheets below use.
        strokeRect(sheet, x + 75, y, x + cw - 75, y + ch, 1, {255, 255, 255, 60});
    }
    EXPECT_TRUE(engine::savePng(sheet, out + "/arenas.png"));

    // (b) every arena with two fighters standing on the floor at phone size (16:9, 960x540), four a sheet.
    const PuppetClip* idle = findFighterClip(clipname::kIdle);
    ASSERT_NE(idle, nullptr);
    // The shots are drawn at half size, so the puppet scale, the floor line and the 300 pixel crop
    // are all halved. Changing one alone would lift the fighters off the floor or shift the view.
    const float ppu = ArenaLayout::kPixelsPerUnit * 0.5f;
    engine::Pixmap four(1920, 1080);
    for (int i = 0; i < kCount; ++i) {
        engine::Pixmap shot(960, 540);
        blitAffine(shot, backgrounds()[i], {0.5f, 0, 0, 0.5f, -150, 0});
        const PuppetLook& a = fighterLook(i % kFighterLookCount);
        const PuppetLook& b = fighterLook((i + 7) % kFighterLookCount);
        const PuppetSprites sa = buildPuppetSprites(a, ppu), sb = buildPuppetSprites(b, ppu);
        const float floorY = ArenaLayout::kFloorLinePx * 0.5f;
        // The negative x scale mirrors this fighter so that the two face each other, and the
        // negative y scale turns the puppet's upward axis into picture rows. Each stands 2.5 units
        // from the centre column, 480.
        drawPuppet(shot, sa, evaluate(a, idle->sample(0.3f)), {-ppu, 0, 0, -ppu, 480 - 2.5f * ppu, floorY});
        drawPuppet(shot, sb, evaluate(b, idle->sample(0.9f)), {ppu, 0, 0, -ppu, 480 + 2.5f * ppu, floorY});
        if (i % 4 == 0) clearPixmap(four, {20, 20, 24, 255});
        // Picks the quarter of the sheet: shot 6 gives column 0 and row 1, so it goes bottom left.
        blitAffine(four, shot, {1, 0, 0, 1, (i % 2) * 960.0f, (i % 4 / 2) * 540.0f});
        // Saves after every fourth shot and after the last one, so an incomplete group is written
        // too.
        if (i % 4 == 3 || i == kCount - 1) {
            EXPECT_TRUE(engine::savePng(four, out + "/arena_fight_" + std::to_string(i / 4) + ".png"));
        }
    }

    // (c) the emblems, the tutorial screens over an arena and the poster.
    engine::Pixmap emblems(1280, 360);
    clearPixmap(emblems, {58, 52, 82, 255});
    for (int k = 0; k < 2; ++k) {
        VectorArt art;
        drawResultEmblem(art, k == 0);
        art.render(emblems, {1, 0, 0, -1, 640.0f * k, 360});
    }
    EXPECT_TRUE(engine::savePng(emblems, out + "/emblems.png"));
    for (int i = 1; i <= 4; ++i) {
        engine::Pixmap screen(1920, 1080);
        blitAffine(screen, backgrounds()[0], {1, 0, 0, 1, -300, 0});
        // The arena has to be in place first, because the translucent tutorial screen is laid over
        // it.
        blitAffine(screen, tutorialPicture(i, 1920, 1080), {1, 0, 0, 1, 0, 0});
        EXPECT_TRUE(engine::savePng(screen, out + "/tutorial_" + std::to_string(i) + ".png"));
    }
    EXPECT_TRUE(engine::savePng(promotionPicture(1920, 1080), out + "/poster.png"));
}
