/*
 * Puts a line's picture together from single-character pictures, and only where the result is
 * checked against SDL_ttf. glyph() draws and keeps each character, offset() proves how far apart a
 * pair sits, and positions() adds those distances up along a string. line() and redraw() paint
 * from these positions, while place() only reports them. layers(), place() and relayer() also
 * require SDL_ttf's measure of the whole line to agree, and return false otherwise so the caller
 * can draw the string another way. Each look has one shared cache, which lives until releaseAll().
 */
#include "engine/GlyphCache.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

namespace engine {

namespace {

// Held by pointer so that the references of() gives out stay good when the vector grows.
std::vector<std::unique_ptr<GlyphCache>>& caches() {
    static std::vector<std::unique_ptr<GlyphCache>> all;
    return all;
}

/// SDL_ttf built with HarfBuzz (only then does it take a direction) may carry kerning's fractions along a
/// line; without it every glyph sits a whole number of pixels from the one before, by that pair alone.
bool layoutCarriesFractions(TTF_Font* font) { return TTF_SetFontDirection(font, TTF_DIRECTION_LTR) == 0; }

/// ORs `from` into `to` at column `x` (both 32-bit, the same height), as SDL_ttf combines a line's glyphs:
/// the colour is the same everywhere, the coverages are OR-ed.
void orInto(SDL_Surface* to, const SDL_Surface* from, int x) {
    // Cut at the right edge only. The rows are not cut, so `from` must be no taller than `to`, and
    // `x` must not be negative.
    const int w = std::min(from->w, to->w - x);
    for (int y = 0; y < from->h; ++y) {
        const auto* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(from->pixels) + y * from->pitch);
        auto* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(to->pixels) + y * to->pitch) + x;
        for (int i = 0; i < w; ++i) dst[i] |= src[i];
    }
}

/// A clear surface of SDL_ttf's kind for a line `w` wide, coloured like `like`'s clear pixels.
SDL_Surface* blankLike(const SDL_Surface* like, int w) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, like->h, 32, like->format->format);
    if (!s) return nullptr;
    // The colour bits of the first pixel with the alpha taken out: 0x80FFCC00 with alpha in the
    // top byte gives 0x00FFCC00. Starting from the text's own colour lets the OR change coverage
    // alone.
    const Uint32 clear = *static_cast<const Uint32*>(like->pixels) & ~like->format->Amask;
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        std::fill(row, row + w, clear);
    }
    return s;
}

// Compares row by row over the width only, since the bytes between the width and the pitch are
// padding.
bool samePixels(const SDL_Surface* a, const SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch,
                        static_cast<const Uint8*>(b->pixels) + y * b->pitch, static_cast<size_t>(a->w) * 4) != 0)
            return false;
    return true;
}

}  // namespace

GlyphCache& GlyphCache::of(const TextLook& look) {
    for (const auto& c : caches())
        if (c->m_look == look) return *c;
    // The constructor is private, which std::make_unique could not reach.
    caches().push_back(std::unique_ptr<GlyphCache>(new GlyphCache(look)));
    return *caches().back();
}

// References handed out by of() are no longer valid after this; a later of() starts a fresh cache.
void GlyphCache::releaseAll() { caches().clear(); }

// The fonts are borrowed from TextRaster, so the destructor frees only the pictures. The fill is
// drawn opaque whatever alpha the look gives it, while the outline keeps its own. Without a fill
// font, layers(), place() and relayer() all return false.
GlyphCache::GlyphCache(const TextLook& look) : m_look(look) {
    m_fill.font = TextRaster::font(look.display, look.px, 0);
    m_fill.color = {look.fill.r, look.fill.g, look.fill.b, 255};
    if (look.outlinePx > 0) m_edge.font = TextRaster::font(look.display, look.px, look.outlinePx);
    m_edge.color = {look.edge.r, look.edge.g, look.edge.b, look.edge.a};
    if (m_fill.font) m_skip = std::max(TTF_FontLineSkip(m_fill.font), 1);
}

GlyphCache::~GlyphCache() {
    for (Layer* layer : {&m_fill, &m_edge})
        for (SDL_Surface* s : layer->glyphs)
            if (s) SDL_FreeSurface(s);
}

// Draws a character at most once: `drawn` is set before the attempt, so a failure is remembered as
// null and not tried again. The layer owns the picture.
SDL_Surface* GlyphCache::glyph(Layer& layer, char c) {
    const int i = c - kFirst;
    if (i < 0 || i >= kCount) return nullptr;
    if (!layer.drawn[i]) {
        layer.drawn[i] = true;
        const char s[2] = {c, 0};
        SDL_Surface* g = TTF_RenderUTF8_Blended(layer.font, s, layer.color);
        // The pixel loops here read whole 32-bit values, so another depth is refused.
        if (g && (g->format->BytesPerPixel != 4 || g->w <= 0)) {
            SDL_FreeSurface(g);
            g = nullptr;
        }
        layer.glyphs[i] = g;
    }
    return layer.glyphs[i];
}

// Distance from the start of a's picture to the start of b's, or -1 if the pair cannot be put
// together. The answer is kept at ia * 95 + ib, so 'A' (33) before 'B' (34) is entry 3169.
int GlyphCache::offset(Layer& layer, char a, char b) {
    const int ia = a - kFirst, ib = b - kFirst;
    if (ia < 0 || ia >= kCount || ib < 0 || ib >= kCount) return -1;
    int& result = layer.at[static_cast<size_t>(ia * kCount + ib)];
    if (result != -2) return result;
    // Recorded before the tests, so each early return below leaves the pair refused for good.
    result = -1;
    SDL_Surface* A = glyph(layer, a);
    SDL_Surface* B = glyph(layer, b);
    if (!A || !B || A->h != B->h) return result;
    const char s[3] = {a, b, 0};
    SDL_Surface* pair = TTF_RenderUTF8_Blended(layer.font, s, layer.color);
    if (!pair) return result;
    // Takes b's picture to end where the pair's does: a pair 21 wide with b 11 wide gives 10. This
    // is only a guess until the pixels are compared below.
    const int d = pair->w - B->w;
    bool same = pair->h == A->h && d > 0 && A->w <= pair->w && pair->format->format == A->format->format;
    // Where fractions may carry along a line, the pair must sit exactly one plain advance apart.
    // An advance of 10 with a distance of 9 means kerning is at work, and its rounding could
    // differ further along a line, so the pair is refused.
    if (same && layoutCarriesFractions(layer.font)) {
        int advance = 0;
        same = TTF_GlyphMetrics32(layer.font, static_cast<Uint32>(a), nullptr, nullptr, nullptr, nullptr, &advance) == 0 &&
               advance == d;
    }
    if (same) {
        // The proof: both pictures are combined at the guessed distance and must equal SDL_ttf's
        // own pair pixel for pixel.
        SDL_Surface* laid = blankLike(A, pair->w);
        if (laid) {
            orInto(laid, A, 0);
            orInto(laid, B, d);
            same = samePixels(laid, pair);
            SDL_FreeSurface(laid);
        } else {
            same = false;
        }
    }
    SDL_FreeSurface(pair);
    if (same) result = d;
    return result;
}

// Covers every ordered pair, a character with itself included, so the eleven characters of
// "0123456789:" cost 121 checks per layer.
void GlyphCache::prepare(const std::string& characters) {
    if (!m_fill.font) return;
    for (Layer* layer : {&m_fill, &m_edge}) {
        if (!layer->font) continue;
        for (char a : characters)
            for (char b : characters) offset(*layer, a, b);
    }
}

// Each start is the sum of the pair distances before it: distances 10 and 9 give 0, 10, 19. Empty
// text succeeds with no positions, so callers rule it out before reading the last one.
bool GlyphCache::positions(Layer& layer, const std::string& text, std::vector<int>& xs) {
    xs.clear();
    int x = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!glyph(layer, text[i])) return false;
        xs.push_back(x);
        if (i + 1 < text.size()) {
            const int d = offset(layer, text[i], text[i + 1]);
            if (d < 0) return false;
            x += d;
        }
    }
    return true;
}

// Needs non-empty text, and the caller owns the result. The pictures share one height because
// offset() refuses a pair whose heights differ, so orInto() stays within the rows.
SDL_Surface* GlyphCache::line(Layer& layer, const std::string& text) {
    std::vector<int> xs;
    if (!positions(layer, text, xs)) return nullptr;
    SDL_Surface* out = blankLike(glyph(layer, text[0]), xs.back() + glyph(layer, text.back())->w);
    if (!out) return nullptr;
    for (size_t i = 0; i < text.size(); ++i) orInto(out, glyph(layer, text[i]), xs[i]);
    return out;
}

void GlyphCache::redraw(Layer& layer, const std::string& text, const std::vector<int>& xs, SDL_Surface* surface,
                        int column) {
    // The same clear pixels and OR-ed coverages as line(), in those columns only.
    const SDL_Surface* first = glyph(layer, text[0]);
    const Uint32 clear = *static_cast<const Uint32*>(first->pixels) & ~first->format->Amask;
    for (int y = 0; y < surface->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        std::fill(row + column, row + surface->w, clear);
    }
    // Goes through the whole string, since a picture that starts before `column` may reach past
    // it. One at 20, 12 wide, with column 30 skips 10 of its columns and paints the last 2.
    for (size_t i = 0; i < text.size(); ++i) {
        const SDL_Surface* g = glyph(layer, text[i]);
        const int skip = std::max(0, column - xs[i]);
        const int w = std::min(g->w, surface->w - xs[i]) - skip;
        for (int y = 0; y < g->h && w > 0; ++y) {
            const auto* src =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(g->pixels) + y * g->pitch) + skip;
            auto* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch) +
                        xs[i] + skip;
            for (int k = 0; k < w; ++k) dst[k] |= src[k];
        }
    }
}

bool GlyphCache::relayer(const std::string& from, const std::string& to, TextRaster::Line& line, int& fillColumn,
                         int& edgeColumn) {
    // Each layer must be present in both the line and the cache, or in neither, as the surfaces
    // are reused in place.
    if (!m_fill.font || !line.fill || from.size() != to.size() || to.empty() || (m_edge.font != nullptr) != (line.edge != nullptr))
        return false;
    for (char c : to)
        if (c < 0x20 || c > 0x7e) return false;
    size_t k = 0;
    while (k < to.size() && from[k] == to[k]) ++k;
    if (k == to.size()) {
        // Equal strings: a first column equal to the width means nothing was redrawn.
        fillColumn = edgeColumn = line.fill->w;
        return true;
    }
    // Both strings' places in each layer; the columns before the first change hold the same pictures.
    struct Redo {
        Layer* layer;
        SDL_Surface* surface;
        std::vector<int> xs;
        int column;
    };
    Redo redo[2] = {{&m_fill, line.fill, {}, 0}, {&m_edge, line.edge, {}, 0}};
    // This pass only checks. Painting waits for the second loop, after both layers and the measure
    // have passed, so a false return leaves the line's pixels as they were.
    for (Redo& r : redo) {
        if (!r.surface) continue;
        if (!positions(*r.layer, to, r.xs)) return false;
        const SDL_Surface* last = glyph(*r.layer, to.back());
        // The surface is kept, so the new string must fill exactly the same size.
        if (r.xs.back() + last->w != r.surface->w || last->h != r.surface->h) return false;
        // `from`'s k-th picture started after the same k-1 as `to`'s, by its own pair.
        const int before = k == 0 ? 0 : r.xs[k - 1] + offset(*r.layer, from[k - 1], from[k]);
        // The earlier of the two starts, so the old picture is cleared as well. With the character
        // before at 10, a new distance of 9 and an old one of 8 give 19 and 18, and redrawing
        // begins at 18.
        r.column = std::min(r.xs[k], before);
    }
    // The whole line's measure agrees, as layers() asks.
    int measured = 0;
    if (TTF_SizeUTF8(m_fill.font, to.c_str(), &measured, nullptr) != 0 || measured != line.fill->w) return false;
    for (Redo& r : redo)
        if (r.surface) redraw(*r.layer, to, r.xs, r.surface, r.column);
    fillColumn = redo[0].column;
    edgeColumn = line.edge ? redo[1].column : line.fill->w;
    return true;
}

// Makes the same checks on the fill as layers() without painting a line. On failure `out` may hold
// positions for part of the string, so it is usable only after true.
bool GlyphCache::place(const std::string& text, Placement& out) {
    out.fill.clear();
    out.edge.clear();
    if (!m_fill.font || text.empty()) return false;
    for (char c : text)
        if (c < 0x20 || c > 0x7e) return false;
    if (!positions(m_fill, text, out.fill)) return false;
    const int lineWidth = out.fill.back() + glyph(m_fill, text.back())->w;
    int measured = 0;
    if (TTF_SizeUTF8(m_fill.font, text.c_str(), &measured, nullptr) != 0 || measured != lineWidth) return false;
    if (m_edge.font && !positions(m_edge, text, out.edge)) return false;
    out.width = lineWidth + 2 * m_look.outlinePx;
    out.height = m_skip + 2 * m_look.outlinePx;
    return true;
}

// The cache keeps ownership. The font is tested first because glyph() hands it to SDL_ttf
// unchecked.
SDL_Surface* GlyphCache::picture(char c, bool edge) {
    Layer& layer = edge ? m_edge : m_fill;
    return layer.font ? glyph(layer, c) : nullptr;
}

bool GlyphCache::layers(const std::string& text, TextRaster::Line& out) {
    // Resets the pointers without freeing them, so surfaces from an earlier call must already have
    // been released or taken over.
    out = {};
    if (!m_fill.font || text.empty()) return false;
    for (char c : text)
        if (c < 0x20 || c > 0x7e) return false;
    out.fill = line(m_fill, text);
    if (!out.fill) return false;
    // The whole line's measure agrees (SDL_ttf lays the line out the same way).
    int measured = 0;
    bool usable = TTF_SizeUTF8(m_fill.font, text.c_str(), &measured, nullptr) == 0 && measured == out.fill->w;
    if (usable && m_edge.font) {
        out.edge = line(m_edge, text);
        usable = out.edge != nullptr;
    }
    // A fill already made is freed when the measure or the outline fails, so the caller gets
    // either every layer it needs or nothing to free.
    if (!usable) {
        for (SDL_Surface* s : {out.fill, out.edge})
            if (s) SDL_FreeSurface(s);
        out = {};
    }
    return usable;
}

}  // namespace engine
