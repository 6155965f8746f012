/*
 * Packs one look's character pictures into a single texture and draws a laid-out string from it as
 * one batch of triangles. A caller first runs lay(), which keeps the string and its placement, and
 * then draw(), which works from those alone. draw() asks holds() whether the texture still serves,
 * and if not has build() pack a new sheet from the GlyphCache. The renderer's generation is kept
 * beside the texture, so that neither drawing nor releasing touches a texture whose renderer has
 * gone.
 */
#include "engine/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

#include <SDL2/SDL.h>

#include "engine/Pixmap.h"
#include "engine/SdlRenderContext.h"

namespace engine {

namespace {
// The widest a packed row may get. Being a power of two itself, it also bounds the sheet's width
// after rounding up.
constexpr int kRowWidth = 2048;
}  // namespace

GlyphAtlas::~GlyphAtlas() { drop(); }

// Destroying a renderer frees its textures too, so the texture is destroyed here only while its
// renderer's generation is alive. Clearing the pointer is enough to make holds() answer false.
void GlyphAtlas::drop() {
    if (m_texture && SdlRenderContext::textureAlive(m_renderer, m_generation)) SDL_DestroyTexture(m_texture);
    m_texture = nullptr;
    m_renderer = nullptr;
    m_held.fill(false);
}

// Accepts only characters 0x20 to 0x7e. Bytes above that range fail whether char is signed or not,
// since they come out either negative or too large.
bool GlyphAtlas::holds(const GlyphCache& cache, SDL_Renderer* renderer, const std::string& text) const {
    if (!m_texture || !(m_look == cache.look()) || m_renderer != renderer ||
        !SdlRenderContext::textureAlive(renderer, m_generation))
        return false;
    for (char c : text)
        if (c < kFirst || c >= kFirst + kCount || !m_held[c - kFirst]) return false;
    return true;
}

// Drops the old texture before anything can fail, so a false return leaves the atlas empty, and
// m_held is filled only at the very end. Characters out of range or repeated are skipped.
bool GlyphAtlas::build(SDL_Renderer* renderer, GlyphCache& cache, const std::string& characters) {
    drop();
    // Each picture in rows with its edge pixels repeated once around it, so filtering reads there what
    // the line's own texture would.
    struct Piece {
        // Borrowed from the cache, which keeps ownership, so it is not freed here.
        SDL_Surface* surface;
        // Points into m_fill or m_edge; the packing loop below writes the place through it.
        SDL_Rect* rect;
    };
    std::vector<Piece> pieces;
    std::array<bool, kCount> held{};
    for (char c : characters) {
        if (c < kFirst || c >= kFirst + kCount || held[c - kFirst]) continue;
        // Marked even when no picture comes back. The rectangle then stays at width 0 and draw()
        // skips it, where an unmarked character would make holds() fail and the sheet be built
        // again on each draw.
        held[c - kFirst] = true;
        for (bool edge : {false, true}) {
            SDL_Surface* s = cache.picture(c, edge);
            SDL_Rect& r = (edge ? m_edge : m_fill)[c - kFirst];
            r = {};
            if (s && s->w > 0 && s->h > 0 && s->format->BytesPerPixel == 4) pieces.push_back({s, &r});
        }
    }
    int x = 0, y = 0, rowHeight = 0, width = 0;
    for (Piece& p : pieces) {
        // Two more each way for the repeated edge. A 10x20 picture takes a 12x22 cell: the first
        // lands at (1, 1) and the next cell starts at x = 12, its picture at 13.
        const int w = p.surface->w + 2, h = p.surface->h + 2;
        if (w > kRowWidth) return false;
        if (x + w > kRowWidth) {
            // The next row starts below the tallest cell of the one just finished.
            y += rowHeight;
            x = 0;
            rowHeight = 0;
        }
        *p.rect = {x + 1, y + 1, p.surface->w, p.surface->h};
        x += w;
        rowHeight = std::max(rowHeight, h);
        width = std::max(width, x);
    }
    // Sides of powers of two keep a texel's coordinate exact as a fraction of the side.
    const auto powerOfTwo = [](int n) {
        // Starting from 1 gives a sheet of 1x1 when there is nothing to pack; 300 gives 512.
        int p = 1;
        while (p < n) p *= 2;
        return p;
    };
    width = powerOfTwo(width);
    const int height = powerOfTwo(y + rowHeight);
    // Zeroed first, so a query that fails leaves limits of 0, which the test below takes as no
    // limit.
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    if (width <= 0 || height <= 0 || (info.max_texture_width > 0 && width > info.max_texture_width) ||
        (info.max_texture_height > 0 && height > info.max_texture_height))
        return false;
    Pixmap sheet(width, height);
    for (const Piece& p : pieces) {
        // SDL_ttf's pictures are 32-bit ARGB; the sheet is RGBA bytes.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(p.surface, SDL_PIXELFORMAT_RGBA32, 0);
        if (!rgba) return false;
        const SDL_Rect& r = *p.rect;
        // Runs one row past each end: row -1 copies the first row and row h the last, through the
        // clamp. The two single-pixel copies below fill the left and right borders, corners
        // included.
        for (int sy = -1; sy <= rgba->h; ++sy) {
            const auto* from =
                static_cast<const std::uint8_t*>(rgba->pixels) + std::clamp(sy, 0, rgba->h - 1) * rgba->pitch;
            std::uint8_t* to = sheet.pixel(r.x, r.y + sy);
            std::memcpy(to, from, static_cast<size_t>(rgba->w) * 4);
            std::memcpy(to - 4, from, 4);
            std::memcpy(to + static_cast<size_t>(rgba->w) * 4, from + static_cast<size_t>(rgba->w - 1) * 4, 4);
        }
        SDL_FreeSurface(rgba);
    }
    m_texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!m_texture) return false;
    SDL_UpdateTexture(m_texture, nullptr, sheet.rgba.data(), width * 4);
    SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(m_texture, SDL_ScaleModeLinear);
    m_renderer = renderer;
    m_generation = SdlRenderContext::textureGeneration(renderer);
    m_look = cache.look();
    m_w = width;
    m_h = height;
    m_held = held;
    return true;
}

// On failure the kept text is emptied, which makes draw() refuse whatever placement m_at still
// holds.
bool GlyphAtlas::lay(GlyphCache& cache, const std::string& text) {
    m_text = text;
    const TextLook& look = cache.look();
    if ((look.outlinePx == 0 || look.edge.a == 255) && cache.place(text, m_at)) return true;
    m_text.clear();
    return false;
}

// The cache must be the one given to lay(), since the stored positions belong to its look. The
// size checks come first because the loops below index the positions by character.
bool GlyphAtlas::draw(SDL_Renderer* renderer, GlyphCache& cache, const std::string& characters, float x, float y) {
    const std::string& text = m_text;
    const GlyphCache::Placement& at = m_at;
    if (!renderer || text.empty() || at.fill.size() != text.size() ||
        (!at.edge.empty() && at.edge.size() != text.size()))
        return false;
    if (!holds(cache, renderer, text)) {
        // One that could not be made is not tried again on every frame: only for another look or renderer.
        if (m_failed && m_failedLook == cache.look() && m_failedRenderer == renderer &&
            SdlRenderContext::textureAlive(renderer, m_failedGeneration))
            return false;
        // What it held stays (a string that goes back and forth between characters is made once).
        std::string wanted = characters + text;
        // Gathered before build(), whose drop() clears m_held.
        if (m_texture && m_look == cache.look())
            for (int i = 0; i < kCount; ++i)
                if (m_held[i]) wanted.push_back(static_cast<char>(kFirst + i));
        m_failed = !build(renderer, cache, wanted);
        if (m_failed) {
            m_failedLook = cache.look();
            m_failedRenderer = renderer;
            m_failedGeneration = SdlRenderContext::textureGeneration(renderer);
            return false;
        }
    }
    // Clearing keeps the capacity, so later draws reuse the memory.
    m_vertices.clear();
    m_indices.clear();
    const float iw = 1.0f / static_cast<float>(m_w), ih = 1.0f / static_cast<float>(m_h);
    // A picture at (px, py) on the canvas, cut to the canvas.
    const auto quad = [&](const SDL_Rect& from, int px, int py) {
        // The texture coordinates are cut along with the rectangle. On a canvas 100 wide, a
        // picture 10 wide at px = 95 ends at x1 = 100, and u1 falls 5 texels into it, so it is
        // cropped and not squeezed.
        const int x0 = std::max(px, 0), y0 = std::max(py, 0);
        const int x1 = std::min(px + from.w, at.width), y1 = std::min(py + from.h, at.height);
        if (from.w <= 0 || x1 <= x0 || y1 <= y0) return;
        const float u0 = (from.x + x0 - px) * iw, v0 = (from.y + y0 - py) * ih;
        const float u1 = (from.x + x1 - px) * iw, v1 = (from.y + y1 - py) * ih;
        const float sx0 = x + x0, sy0 = y + y0, sx1 = x + x1, sy1 = y + y1;
        const SDL_Color white{255, 255, 255, 255};
        // Index of this quad's first corner. The second quad has base 4 and adds 4, 5, 6 and 4, 6,
        // 7, two triangles sharing a diagonal.
        const int base = static_cast<int>(m_vertices.size());
        m_vertices.push_back({{sx0, sy0}, white, {u0, v0}});
        m_vertices.push_back({{sx1, sy0}, white, {u1, v0}});
        m_vertices.push_back({{sx1, sy1}, white, {u1, v1}});
        m_vertices.push_back({{sx0, sy1}, white, {u0, v1}});
        m_indices.insert(m_indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    const int o = cache.look().outlinePx;
    // Triangles are drawn in index order, so adding every outline first puts the fills on top
    // within one call.
    for (size_t i = 0; i < at.edge.size(); ++i) quad(m_edge[text[i] - kFirst], at.edge[i], 0);
    for (size_t i = 0; i < text.size(); ++i) quad(m_fill[text[i] - kFirst], at.fill[i] + o, o);
    // Nothing falls on the canvas, which counts as drawn, not as a failure.
    if (m_indices.empty()) return true;
    SDL_SetTextureAlphaMod(m_texture, 255);
    SDL_SetTextureColorMod(m_texture, 255, 255, 255);
    return SDL_RenderGeometry(renderer, m_texture, m_vertices.data(), static_cast<int>(m_vertices.size()),
                              m_indices.data(), static_cast<int>(m_indices.size())) == 0;
}

}  // namespace engine
