#include <gtest/gtest.h>

#include <cmath>

#include "content/raster/CoverageMask.h"
#include "content/raster/Path.h"
#include "content/raster/VectorArt.h"

using namespace content;

TEST(Raster, CircleAreaMatchesPiRSquared) {
    for (float r : {3.0f, 10.5f, 40.0f}) {
        const auto m = CoverageMask::rasterize(Path::circle({50.3f, 49.7f}, r), FillRule::NonZero, 100, 100);
        const double want = engine::kPi * r * r;
        EXPECT_NEAR(m.area(), want, want * 0.01 + 1.0) << "radius " << r;
    }
}

TEST(Raster, EdgeCoverageIsFractional) {
    // A square from x = 10.25 to 20.75 covers a quarter of its left and right edge pixels' missing parts.
    const auto m = CoverageMask::rasterize(Path::polygon({{10.25f, 5}, {20.75f, 5}, {20.75f, 15}, {10.25f, 15}}),
                                           FillRule::NonZero, 32, 32);
    EXPECT_NEAR(m.at(10, 8), 0.75f, 0.02f);
    EXPECT_NEAR(m.at(15, 8), 1.0f, 0.001f);
    EXPECT_NEAR(m.at(20, 8), 0.75f, 0.02f);
    EXPECT_NEAR(m.at(21, 8), 0.0f, 0.001f);
    EXPECT_NEAR(m.at(15, 4), 0.0f, 0.001f);
    // A horizontal edge halfway through a pixel row.
    const auto h = CoverageMask::rasterize(Path::polygon({{0, 2.5f}, {8, 2.5f}, {8, 6}, {0, 6}}), FillRule::NonZero, 8, 8);
    EXPECT_NEAR(h.at(4, 2), 0.5f, 0.04f);
}

TEST(Raster, FillRulesDifferOnOverlap) {
    Path p = Path::polygon({{0, 0}, {20, 0}, {20, 20}, {0, 20}});
    p.append(Path::polygon({{5, 5}, {15, 5}, {15, 15}, {5, 15}}));  // same orientation, inside
    const auto nz = CoverageMask::rasterize(p, FillRule::NonZero, 20, 20);
    const auto eo = CoverageMask::rasterize(p, FillRule::EvenOdd, 20, 20);
    EXPECT_NEAR(nz.at(10, 10), 1.0f, 1e-3f);
    EXPECT_NEAR(eo.at(10, 10), 0.0f, 1e-3f);
    EXPECT_NEAR(eo.at(2, 2), 1.0f, 1e-3f);
}

TEST(Raster, ShapesClipAtImageBounds) {
    // A circle hanging over every edge: no write out of range, and only the visible part counts.
    const auto m = CoverageMask::rasterize(Path::circle({0, 0}, 12), FillRule::NonZero, 8, 8);
    EXPECT_NEAR(m.area(), 64.0, 0.5);
    engine::Pixmap pm(8, 8);
    m.composite(pm, {255, 0, 0, 255});
    EXPECT_EQ(pm.pixel(7, 7)[3], 255);
    const auto off = CoverageMask::rasterize(Path::circle({-50, -50}, 10), FillRule::NonZero, 8, 8);
    EXPECT_TRUE(off.empty());
}

TEST(Raster, OutlinedShapeHasDarkRimAndFlatInside) {
    // Outline widths are given at 110 px a unit: 16.5 there is 3 px at the 20 px a unit drawn here.
    VectorArt thick;
    thick.setOutline({20, 20, 20, 255}, 16.5f);
    thick.flat(Path::circle({0, 0}, 1.0f), {240, 200, 40, 255});
    engine::Pixmap pt(60, 60);
    thick.render(pt, {20, 0, 0, -20, 30, 30});
    const std::uint8_t* centre = pt.pixel(30, 30);
    EXPECT_EQ(centre[0], 240);
    const std::uint8_t* rim = pt.pixel(30 + 21, 30);  // just outside the fill, inside the 3 px outline
    EXPECT_LT(rim[0], 40);
    EXPECT_GT(rim[3], 200);
    EXPECT_EQ(pt.pixel(30 + 25, 30)[3], 0);
}

TEST(Raster, SourceOverBlendsHalfAlpha) {
    engine::Pixmap pm(4, 4);
    const auto m = CoverageMask::rasterize(Path::polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}), FillRule::NonZero, 4, 4);
    m.composite(pm, {0, 0, 255, 255});
    m.composite(pm, {255, 0, 0, 128});
    const std::uint8_t* p = pm.pixel(1, 1);
    EXPECT_NEAR(p[0], 128, 2);
    EXPECT_NEAR(p[2], 127, 2);
    EXPECT_EQ(p[3], 255);
}
