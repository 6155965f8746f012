// Draws the web page's app icons from the game's own art: a fighter's portrait in the gold portrait ring
// on the UI's ink, kept inside the middle 80% so a phone's round or squircle mask never cuts it.
//   make_web_icons OUTPUT_DIR      writes icon-192.png and icon-512.png
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "content/raster/Blit.h"
#include "content/raster/Path.h"
#include "content/raster/VectorArt.h"
#include "content/ui/MatchArt.h"
#include "content/ui/UiPalette.h"
#include "engine/Pixmap.h"

namespace {

engine::Pixmap icon(int size) {
    using content::UiPalette;
    engine::Pixmap px(size, size);
    content::clearPixmap(px, UiPalette::ink);
    const float s = static_cast<float>(size);
    const engine::Affine2 yDown{1, 0, 0, -1, 0, s};
    {
        content::VectorArt glow;
        glow.fill(content::Path::roundRect({s * 0.1f, s * 0.1f}, {s * 0.9f, s * 0.9f}, s * 0.16f), UiPalette::panel);
        glow.render(px, yDown);
    }
    // The portrait, cut to the ring's opening (soft by one pixel); the ring covers the cut.
    const engine::Pixmap& face = content::MatchArt::portrait(0)->pixels();
    const float faceSide = s * 0.70f;
    const float k = faceSide / static_cast<float>(face.width);
    engine::Pixmap cut(size, size);
    content::blitAffine(cut, face, engine::Affine2{k, 0, 0, k, (s - faceSide) * 0.5f, (s - faceSide) * 0.5f});
    // The face is cut to the frame's opening: a rounded square (the frame's hole, 136 of its 170 units,
    // corners of 22), so nothing shows past the ring.
    const float unit = s * 0.80f / 170.0f;
    const float half = 68.0f * unit + 1.0f, corner = 22.0f * unit;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = std::abs(static_cast<float>(x) + 0.5f - s * 0.5f) - (half - corner);
            const float dy = std::abs(static_cast<float>(y) + 0.5f - s * 0.5f) - (half - corner);
            const float outside = std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)) - corner;
            const float inside = std::clamp(0.5f - outside, 0.0f, 1.0f);
            unsigned char& alpha = cut.rgba[(static_cast<std::size_t>(y) * size + x) * 4 + 3];
            alpha = static_cast<unsigned char>(static_cast<float>(alpha) * inside);
        }
    }
    content::blitAffine(px, cut, engine::Affine2{});
    const engine::Pixmap& ring = content::MatchArt::portraitFrame()->pixels();
    const float ringSide = s * 0.80f;
    const float r = ringSide / static_cast<float>(ring.width);
    content::blitAffine(px, ring, engine::Affine2{r, 0, 0, r, (s - ringSide) * 0.5f, (s - ringSide) * 0.5f});
    return px;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_web_icons OUTPUT_DIR\n", stderr);
        return 2;
    }
    for (int size : {192, 512}) {
        const std::string path = std::string(argv[1]) + "/icon-" + std::to_string(size) + ".png";
        if (!engine::savePng(icon(size), path)) return 1;
    }
    return 0;
}
