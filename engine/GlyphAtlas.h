#pragma once

#include <array>
#include <string>
#include <vector>

#include <SDL2/SDL_rect.h>
#include <SDL2/SDL_render.h>

#include "engine/GlyphCache.h"

namespace engine {

/// One look's character pictures (fill and outline, from its GlyphCache) in one texture of one renderer,
/// so a line that changes every frame (a clock) is drawn as a single batch of quads instead of a picture
/// put together and sent to the renderer again: every outline first, then every fill over them, which is
/// the line's picture (the outline copied, the fill blended over) blended in two steps. Where two
/// characters' outlines overlap their coverages blend instead of being OR-ed: a shade at most on an
/// opaque outline's rim, but a see-through outline would show darker there, so such a look is not drawn so.
class GlyphAtlas {
public:
    GlyphAtlas() = default;
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    /// Lays `text` out as `cache.place` does (false where it cannot, or the look's outline is see-through);
    /// width() and height() are then its canvas's.
    bool lay(GlyphCache& cache, const std::string& text);
    int width() const { return m_at.width; }
    int height() const { return m_at.height; }
    /// Draws the text last laid out, opaque, with its canvas's top-left corner at (x, y) and clipped to the
    /// canvas. The texture holds `characters` and the text's own; it is made (again) on the first draw for
    /// a renderer or a look, or of a character it lacks. False, with nothing drawn, when it cannot be made.
    bool draw(SDL_Renderer* renderer, GlyphCache& cache, const std::string& characters, float x, float y);

private:
    static constexpr int kFirst = 0x20, kCount = 0x7f - 0x20;
    bool holds(const GlyphCache& cache, SDL_Renderer* renderer, const std::string& text) const;
    bool build(SDL_Renderer* renderer, GlyphCache& cache, const std::string& characters);
    void drop();

    SDL_Renderer* m_renderer = nullptr;
    unsigned m_generation = 0;
    SDL_Texture* m_texture = nullptr;
    TextLook m_look{};  ///< the look whose pictures it holds
    int m_w = 0, m_h = 0;
    std::array<SDL_Rect, kCount> m_fill{}, m_edge{};  ///< w 0: not held
    std::array<bool, kCount> m_held{};
    bool m_failed = false;  ///< could not be made for this look and renderer
    TextLook m_failedLook{};
    SDL_Renderer* m_failedRenderer = nullptr;
    unsigned m_failedGeneration = 0;
    std::string m_text;
    GlyphCache::Placement m_at;
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
};

}  // namespace engine
