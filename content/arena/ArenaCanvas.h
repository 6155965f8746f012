#pragma once

#include <vector>

#include "content/arena/ArenaRandom.h"
#include "content/raster/VectorArt.h"
#include "engine/Pixmap.h"

namespace content::arena {

/// Design space of every arena: 2520 x 1080 units, y up, the floor's top edge at kFloor.
inline constexpr float kW = 2520.0f;
inline constexpr float kH = 1080.0f;
inline constexpr float kFloor = 216.0f;  ///< 864 px from the top of a 1080 px picture

/// A colour from 0..255 channels.
constexpr Color rgb(int r, int g, int b, int a = 255) {
    return {static_cast<unsigned char>(r), static_cast<unsigned char>(g), static_cast<unsigned char>(b),
            static_cast<unsigned char>(a)};
}

/// A rounded rectangle from its corners.
inline Path rounded(float x0, float y0, float x1, float y1, float r) {
    return Path::roundRect({x0, y0}, {x1, y1}, r);
}
// Behind the fighters (x 504..2016, y 151..756) every arena keeps to a few low-contrast shapes;
// detail goes to the sky and to the sides.

/// One arena being drawn as depth layers, back to front. The back layers (sky, far, mid) are soft
/// and are rasterized at half resolution; the near layer carries the dark outlines at full resolution.
struct ArenaCanvas {
    /// A full-width run of rows in one colour (the ground's courses), y0 < y1 in design units.
    struct Band {
        float y0, y1;
        Color colour;
    };

    VectorArt sky;   ///< flat bands, sun or moon, stars, clouds: no outlines
    VectorArt far;   ///< distant scenery: thin outlines close to the fill
    VectorArt mid;   ///< middle distance: medium outlines
    VectorArt nearLayer;  ///< ground and framing props: the house outline
    Color base{90, 90, 100, 255};  ///< what shows where nothing is drawn
    /// Ground courses painted row by row under the near layer (cheap and exact at any size).
    std::vector<Band> groundBands;

    /// Sets the outline colours; widths are fixed per layer (thin far, full near).
    void setOutlines(Color farLine, Color midLine, Color nearLine);
    /// The finished picture, fully opaque.
    engine::Pixmap render(int width, int height) const;
};

// Shape helpers, all in design units.
/// An axis-aligned rectangle.
Path rect(float x0, float y0, float x1, float y1);
/// Full-width horizontal bands from y0 to y1, colours listed bottom to top.
void bands(VectorArt& art, float y0, float y1, const std::vector<Color>& colours);
/// A ridge line from x0 to x1 at about `height` above `baseY`, with `amplitude` of roughness, closed to baseY.
Path ridge(ArenaRandom& rng, float x0, float x1, float baseY, float height, float amplitude, int points,
           float jaggedness = 0.3f);
/// Pointed peaks: each (x, top height, half width) from `baseY`.
Path peaks(const std::vector<Vec2>& xAndTop, const std::vector<float>& halfWidths, float baseY);
/// A flat-bottomed cloud of about `width` centred at (x, y).
Path cloud(ArenaRandom& rng, float x, float y, float width);
/// A tiered pine standing at (x, baseY).
Path pine(float x, float baseY, float height, float width, int tiers = 3);
/// Small four-pointed stars or specks scattered in a box.
void specks(VectorArt& art, ArenaRandom& rng, int count, float x0, float y0, float x1, float y1, Color colour,
            float rMin, float rMax, bool round = false);
/// A regular polygon (cheap small discs, gems).
Path regular(Vec2 c, float r, int sides, float rotationDeg = 0.0f);
/// A ring between two radii that fills correctly under the nonzero rule (outlines included).
Path ring(Vec2 c, float outer, float inner);
/// A cheap ellipse (leaves, pebbles, cobbles): a polygon of `sides` corners.
Path lowEllipse(Vec2 c, float rx, float ry, float rotationDeg = 0.0f, int sides = 18);
/// Distant birds: small open V strokes scattered in a box.
void birds(VectorArt& art, ArenaRandom& rng, int count, float x0, float y0, float x1, float y1, Color colour,
           float size);
/// A thick polyline as one outline-friendly polygon (a stem, a trunk, seaweed); `taper` thins the end.
Path ribbon(const std::vector<Vec2>& points, float width, float taper = 1.0f);
/// The ground the fighters stand on: `body` below the floor line with the house outline along its top,
/// a lit `lip` just under the edge and `courses` seams in `seam` that close up towards the edge.
void ground(ArenaCanvas& c, Color body, Color lip, Color seam, int courses);
/// Translucent rings around a disc (a glow or halo without a banding gradient).
void halo(VectorArt& art, Vec2 c, float r, Color colour, int rings, float step);

/// Paints arena 0..13 (the everyday places).
void paintWorldArena(int index, ArenaCanvas& c, ArenaRandom& rng);
/// Paints arena 14..22 (the special fighter's darker ladder).
void paintDarkArena(int index, ArenaCanvas& c, ArenaRandom& rng);

}  // namespace content::arena
